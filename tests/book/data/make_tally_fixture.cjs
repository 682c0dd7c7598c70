// Writes tally_fixture.txt: an independent count of the moves of
// eco.pgn (tests/control/data) and match_games.pgn, made with chess.js, for
// checking the book that the engine builds from the same two files.
//
// match_games.pgn holds 300 games fairymax played against itself, made with
//   node /work/shared/tools/match/match.mjs \
//     --engine 'name=fairymaxA cmd=/usr/games/fairymax proto=xboard' \
//     --engine 'name=fairymaxB cmd=/usr/games/fairymax proto=xboard' \
//     --games 300 --st 0.05 --concurrency 3 --plies 6 --pgn match_games.pgn
//
// Each line: a position (FEN placement, side, castling, en passant; the en
// passant square only when a capture there is legal), a tab, then every move
// played there within the first MAX_PLY plies of a game as SAN:count.
//
//   NODE_PATH=/work/scratch-sanjs/node_modules node make_tally_fixture.cjs
const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');

const MAX_PLY = 16;
const here = __dirname;
const inputs = [path.join(here, '../../control/data/eco.pgn'), path.join(here, 'match_games.pgn')];

// The move texts of a file, one per game.
function gameTexts(text) {
  const games = [];
  let moves = null;
  for (const line of text.split(/\r?\n/)) {
    if (line.startsWith('[')) {
      if (moves === null || moves.trim() !== '') {
        if (moves !== null) games.push(moves);
        moves = '';
      }
    } else if (moves !== null) {
      moves += ' ' + line;
    }
  }
  if (moves !== null) games.push(moves);
  return games;
}

function sanTokens(moveText) {
  let text = moveText;
  while (/\{[^{}]*\}/.test(text)) text = text.replace(/\{[^{}]*\}/g, ' ');
  while (/\([^()]*\)/.test(text)) text = text.replace(/\([^()]*\)/g, ' ');
  return text
    .split(/\s+/)
    .map((t) => t.replace(/^\d+\.+/, '').replace(/[?!]+$/, ''))
    .filter((t) => t !== '' && !/^\$\d+$/.test(t) && !['1-0', '0-1', '1/2-1/2', '*'].includes(t));
}

function positionKey(chess) {
  const fields = chess.fen().split(' ');
  const epUsable = chess.moves({ verbose: true }).some((m) => m.flags.includes('e'));
  return [fields[0], fields[1], fields[2], epUsable ? fields[3] : '-'].join(' ');
}

const tally = new Map();
let games = 0;
for (const file of inputs) {
  for (const moveText of gameTexts(fs.readFileSync(file, 'utf8'))) {
    const chess = new Chess();
    const tokens = sanTokens(moveText);
    if (tokens.length === 0) continue;
    games++;
    for (const san of tokens.slice(0, MAX_PLY)) {
      const key = positionKey(chess);
      const move = chess.move(san);
      if (!tally.has(key)) tally.set(key, new Map());
      const moves = tally.get(key);
      moves.set(move.san, (moves.get(move.san) || 0) + 1);
    }
  }
}

const lines = [...tally.keys()].sort().map((key) => {
  const moves = [...tally.get(key).entries()].sort().map(([san, n]) => `${san}:${n}`);
  return `${key}\t${moves.join(' ')}`;
});
fs.writeFileSync(path.join(here, 'tally_fixture.txt'), lines.join('\n') + '\n');
console.log(`${games} games, ${lines.length} positions`);
