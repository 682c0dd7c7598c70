// Writes the PGN fixtures of the record tests and checks them against two
// programs we did not write: pgn-extract must find no error in what the
// engine saves, and chess.js must load every saved game to the final
// position of the game it was read from.
//
// real_games.pgn holds games stockfish played against fairymax and against
// itself at a low skill level, some from set-up positions, made with
//   node /work/shared/tools/match/match.mjs --engine 'name=stockfish ...' \
//     --engine 'name=fairymax cmd=fairymax proto=xboard' --games 12 \
//     --tc 2+0.05 --pgn a.pgn      (and --openings fens.epd for FEN starts)
// The engine reads each game with "read" and writes it with "savegame";
// the results go to real_games_saved.pgn, the final positions (chess.js) to
// real_games_fens.txt and those of eco.pgn's lines to eco_fens.txt.
// annotated.pgn (typed: comments, variations, NAGs, "{play N}", every
// result, CRLF line ends, a FEN start) is checked by both programs and its
// final positions go to annotated_fens.txt.
//
//   apt-get install pgn-extract
//   NODE_PATH=/work/scratch-sanjs/node_modules \
//     node tests/control/data/make_pgn_fixtures.cjs build/olvane
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { Chess } = require('chess.js');

const here = __dirname;
const olvane = path.resolve(process.argv[2] || 'build/olvane');
const pgnExtract = fs.existsSync('/usr/games/pgn-extract') ? '/usr/games/pgn-extract' : 'pgn-extract';

// Games of a PGN file: a tag line after move text starts the next one.
function SplitGames(text) {
  const games = [];
  let current = [];
  let inMoves = false;
  for (const line of text.split(/\r?\n/)) {
    const isTag = line.trimStart().startsWith('[');
    if (isTag && inMoves) {
      games.push(current.join('\n') + '\n');
      current = [];
      inMoves = false;
    }
    if (!isTag && line.trim() !== '') inMoves = true;
    current.push(line);
  }
  if (current.some((l) => l.trim() !== '')) games.push(current.join('\n') + '\n');
  return games.filter((g) => /\[/.test(g));
}

function FinalFen(pgn) {
  const chess = new Chess();
  chess.loadPgn(pgn);
  return chess.fen();
}

// Reads one game into the engine and answers what "savegame" wrote.
function SaveThroughEngine(game, dir) {
  fs.writeFileSync(path.join(dir, 'game.pgn'), game);
  const run = spawnSync(olvane, [], {
    cwd: dir,
    input: 'read game.pgn\nsavegame saved.pgn\nquit\n',
    encoding: 'utf8',
  });
  if (run.status !== 0) throw new Error(`olvane exit ${run.status}: ${run.stdout}`);
  return fs.readFileSync(path.join(dir, 'saved.pgn'), 'utf8');
}

function CheckWithPgnExtract(file, count) {
  const run = spawnSync(pgnExtract, ['-r', file], { encoding: 'utf8' });
  const report = (run.stdout || '') + (run.stderr || '');
  const matched = report.match(/(\d+) games? matched out of (\d+)/);
  const clean = matched && +matched[1] === count && +matched[2] === count &&
    !/Line number|Failed|Unknown|Missing|rror|arning/.test(report);
  if (!clean) throw new Error(`pgn-extract found faults in ${file}:\n${report}`);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'olvane-pgn-'));
const sources = SplitGames(fs.readFileSync(path.join(here, 'real_games.pgn'), 'utf8'));
const saved = [];
const fens = ['# final position of each game of real_games.pgn, as chess.js plays it'];
sources.forEach((game, i) => {
  const text = SaveThroughEngine(game, dir);
  // The match runner ends its move text with "* 1-0"; chess.js wants one.
  const want = FinalFen(game.replace(/\*\s+(1-0|0-1|1\/2-1\/2)\s*$/, '$1\n'));
  const got = FinalFen(text);
  // Move counters restart with the saved FEN; the position must not.
  const position = (fen) => fen.split(' ').slice(0, 4).join(' ');
  if (position(got) !== position(want)) throw new Error(`game ${i + 1}: saved game ends in ${got}, not ${want}`);
  saved.push(text);
  fens.push(want);
});
const savedFile = path.join(here, 'real_games_saved.pgn');
fs.writeFileSync(savedFile, saved.join('\n'));
CheckWithPgnExtract(savedFile, saved.length);
fs.writeFileSync(path.join(here, 'real_games_fens.txt'), fens.join('\n') + '\n');

// Names with a quote and a backslash: pgn-extract must read the escapes
// back to the same names (chess.js reads no escapes, so it is not asked).
fs.writeFileSync(path.join(dir, 'game.pgn'), sources[0]);
spawnSync(olvane, [], {
  cwd: dir,
  input: 'read game.pgn\npgn White Anna "the rook" Smit\npgn Black B\\C\nsavegame saved.pgn\nquit\n',
});
CheckWithPgnExtract(path.join(dir, 'saved.pgn'), 1);
const echoed = spawnSync(pgnExtract, [path.join(dir, 'saved.pgn')], { encoding: 'utf8' }).stdout;
if (!echoed.includes('[White "Anna \\"the rook\\" Smit "]') || !echoed.includes('[Black "B\\\\C "]')) {
  throw new Error(`pgn-extract read other names:\n${echoed}`);
}

const annotated = fs.readFileSync(path.join(here, 'annotated.pgn'), 'utf8');
const annotatedFens = ['# final position of each game of annotated.pgn, as chess.js plays it'];
for (const game of SplitGames(annotated)) annotatedFens.push(FinalFen(game));
CheckWithPgnExtract(path.join(here, 'annotated.pgn'), annotatedFens.length - 1);
fs.writeFileSync(path.join(here, 'annotated_fens.txt'), annotatedFens.join('\n') + '\n');

const eco = SplitGames(fs.readFileSync(path.join(here, 'eco.pgn'), 'utf8'));
const ecoFens = ['# final position of each line of eco.pgn, as chess.js plays it'];
for (const line of eco) ecoFens.push(FinalFen(line));
fs.writeFileSync(path.join(here, 'eco_fens.txt'), ecoFens.join('\n') + '\n');
fs.rmSync(dir, { recursive: true, force: true });
console.log(`${saved.length} saved games agree with chess.js and pass pgn-extract; ` +
  `${eco.length} eco lines`);
