// Writes mate.epd: the Stockfish-checked mates of
// tests/search/data/mate_fixture.txt as an EPD test suite, whose "bm" field
// lists every first move that mates as fast as the fixture says (Stockfish
// asked about each legal move alone), in SAN as chess.js writes it.
//
// Neither program is a dependency of the engine; chess.js lives outside the
// tree, Stockfish is the Debian package:
//   NODE_PATH=/work/scratch-sanjs/node_modules node \
//     tests/tools/data/make_mate_epd.cjs tests/search/data/mate_fixture.txt \
//     /usr/games/stockfish > tests/tools/data/mate.epd
'use strict';

const fs = require('fs');
const readline = require('readline');
const { spawn } = require('child_process');
const { Chess } = require('chess.js');

function StartEngine(binary) {
  const engine = spawn(binary, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: engine.stdout });
  let waiting = null;
  const buffered = [];
  lines.on('line', (line) => {
    if (waiting) waiting(line);
    else buffered.push(line);
  });
  const next = () =>
    new Promise((resolve) => {
      if (buffered.length) return resolve(buffered.shift());
      waiting = (line) => {
        waiting = null;
        resolve(line);
      };
    });
  const send = (text) => engine.stdin.write(text + '\n');
  const until = async (prefix) => {
    const seen = [];
    for (;;) {
      const line = await next();
      seen.push(line);
      if (line.startsWith(prefix)) return seen;
    }
  };
  return { send, until, quit: () => send('quit') };
}

// The mate distance Stockfish gives move (UCI) alone, or null.
async function MateAfter(engine, fen, uci, moves) {
  engine.send(`position fen ${fen}`);
  engine.send(`go depth ${2 * moves + 8} searchmoves ${uci}`);
  let mate = null;
  for (const line of await engine.until('bestmove')) {
    const m = line.match(/ score mate (-?\d+)/);
    if (m) mate = Number(m[1]);
    else if (/ score cp /.test(line)) mate = null;
  }
  return mate;
}

async function Main() {
  const [fixture, binary] = process.argv.slice(2);
  const engine = StartEngine(binary);
  engine.send('uci');
  await engine.until('uciok');
  engine.send('setoption name Threads value 2');
  engine.send('isready');
  await engine.until('readyok');
  console.log('# Stockfish-checked mates (tests/search/data/mate_fixture.txt): bm lists every');
  console.log('# first move that mates in dm moves; made by make_mate_epd.cjs.');
  let number = 0;
  for (const line of fs.readFileSync(fixture, 'utf8').split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const [fields, distance, best] = line.split(';').map((s) => s.trim());
    const moves = Number(distance);
    const fen = `${fields} 0 1`;
    const chess = new Chess(fen);
    const mating = [];
    for (const move of chess.moves({ verbose: true })) {
      const uci = move.from + move.to + (move.promotion || '');
      if ((await MateAfter(engine, fen, uci, moves)) === moves) mating.push(move.san);
    }
    const bestSan = chess.moves({ verbose: true }).find(
      (m) => m.from + m.to + (m.promotion || '') === best).san;
    if (!mating.includes(bestSan)) throw new Error(`${fields}: ${best} not found mating`);
    number++;
    const id = `mate.${String(number).padStart(3, '0')}`;
    console.log(`${fields} bm ${mating.join(' ')}; id "${id}"; dm ${moves};`);
  }
  engine.quit();
}

Main();
