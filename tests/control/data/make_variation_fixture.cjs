// Writes variation_fixture.txt: principal variations the engine found, as
// chess.js writes them in SAN with move numbers, for the line printer's test.
//
// Input lines (from olvane-dev search, see below): FEN|coordinate moves.
// Output lines: FEN|coordinate moves|text, the text in the engine's layout
// (" 1. e4 e5 2. Nf3", " 1. ... e5 2. Nf3" with Black to move at move 1).
//
//   mkdir -p /work/scratch-sanjs && cd /work/scratch-sanjs && npm install chess.js
//   head -60 tests/data/wac.epd | while read -r l; do
//     f=$(echo "$l" | cut -d' ' -f1-4)
//     m=$(./build/bench/olvane-dev search depth 7 "$f" | sed -n 's/^line: //p')
//     echo "$f|$m"; done > /tmp/lines.txt
//   NODE_PATH=/work/scratch-sanjs/node_modules \
//     node tests/control/data/make_variation_fixture.cjs < /tmp/lines.txt \
//     > tests/control/data/variation_fixture.txt
'use strict';

const fs = require('fs');
const { Chess } = require('chess.js');

const lines = fs.readFileSync(0, 'utf8').split('\n').filter((l) => l.includes('|'));
console.log('# FEN|coordinate moves|the line in SAN as chess.js writes it');
for (const line of lines) {
  const [fen, moves] = line.split('|');
  const game = new Chess(fen + ' 0 1');
  let text = '';
  let number = 1;
  if (game.turn() === 'b') text += ' 1. ...';
  for (const coord of moves.trim().split(/\s+/).filter((m) => m)) {
    const white = game.turn() === 'w';
    if (white && text !== '') text += ` ${number}.`;
    if (white && text === '') text += ` ${number}.`;
    const move = game.move({ from: coord.slice(0, 2), to: coord.slice(2, 4), promotion: coord[4] });
    text += ' ' + move.san;
    if (!white) number++;
  }
  console.log(`${fen}|${moves.trim()}|${text}`);
}
