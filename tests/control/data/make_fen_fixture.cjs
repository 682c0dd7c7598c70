// Writes fen_fixture.txt: every position of the given EPD files set up with
// "setboard" and written back with "savepos" by the olvane program, each
// written line read back by the chess.js library, which must find the
// position it reads in the EPD file.
//
// chess.js is not a dependency of the engine; install it outside the tree:
//   mkdir -p /work/scratch-sanjs && cd /work/scratch-sanjs && npm install chess.js
//   NODE_PATH=/work/scratch-sanjs/node_modules node tests/control/data/make_fen_fixture.cjs \
//     build/olvane tests/data/perft.epd tests/data/bratko-kopec.epd \
//     > tests/control/data/fen_fixture.txt
//
// Each line: the EPD position (four fields) | the line savepos wrote, without
// "setboard " | the position as chess.js writes it after reading that line
// (four fields).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Chess } = require('chess.js');

const [olvane, ...epdFiles] = process.argv.slice(2);
if (!olvane || epdFiles.length === 0) {
  process.stderr.write('usage: make_fen_fixture.cjs OLVANE EPD...\n');
  process.exit(2);
}

function FourFields(fen) {
  return fen.trim().split(/\s+/).slice(0, 4).join(' ');
}

const positions = [];
for (const file of epdFiles) {
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line.trim() === '') continue;
    positions.push(FourFields(line.split(';')[0]));
  }
}

// One run of the engine for all positions, in a directory of its own so
// that its log files go nowhere.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fen-fixture-'));
const input = positions.map((p) => `setboard ${p}\nsavepos\n`).join('') + 'quit\n';
const output = execFileSync(path.resolve(olvane), [], { cwd: work, input, encoding: 'utf8' });
fs.rmSync(work, { recursive: true, force: true });
const written = output.split('\n').filter((l) => l.includes('setboard '))
  .map((l) => l.slice(l.indexOf('setboard ') + 'setboard '.length));
if (written.length !== positions.length) {
  process.stderr.write(`expected ${positions.length} savepos lines, got ${written.length}\n`);
  process.exit(1);
}

let failures = 0;
positions.forEach((position, i) => {
  const ours = written[i];
  const expected = FourFields(new Chess(`${position} 0 1`).fen());
  let readBack;
  try {
    // The line has no clocks and no en-passant field when there is no
    // square; chess.js wants all six fields.
    const fields = ours.trim().split(/ +/);
    if (fields.length === 3) fields.push('-');
    readBack = FourFields(new Chess(`${fields.join(' ')} 0 1`).fen());
  } catch (error) {
    readBack = `unreadable: ${error.message}`;
  }
  if (readBack !== expected) {
    process.stderr.write(`${position}: savepos wrote "${ours}", chess.js read ${readBack}\n`);
    failures++;
  }
  process.stdout.write(`${position}|${ours}|${readBack}\n`);
});
process.exit(failures ? 1 : 0);
