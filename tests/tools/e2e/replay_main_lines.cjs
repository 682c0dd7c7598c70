// Replays the main line of every game of two PGN files with chess.js and
// fails unless both files hold the same games, move for move:
//   node replay_main_lines.cjs WANT.pgn GOT.pgn   (chess.js on NODE_PATH)
// The tags are kept as written; comments, variations and NAGs are dropped
// first, since chess.js refuses some comment layouts that PGN allows.
'use strict';

const fs = require('fs');
const { Chess } = require('chess.js');

// The text without {comments}, (variations, nested) and $NAGs.
function MainLineOnly(text) {
  let out = '';
  let depth = 0;
  let comment = false;
  for (const c of text) {
    if (comment) {
      comment = c !== '}';
    } else if (c === '{') {
      comment = true;
    } else if (c === '(') {
      depth++;
    } else if (c === ')') {
      depth = Math.max(0, depth - 1);
    } else if (depth === 0) {
      out += c;
    }
  }
  return out.replace(/\$\d+/g, '');
}

function Games(path) {
  const text = fs.readFileSync(path, 'utf8');
  return text
    .split(/\n(?=\[Event )/)
    .filter((game) => game.trim() !== '')
    .map((game) => {
      const chess = new Chess();
      const lines = game.split('\n');
      let first = 0;
      while (first < lines.length && /^\s*\[/.test(lines[first])) first++;
      const tags = lines.slice(0, first).join('\n');
      chess.loadPgn(tags + '\n\n' + MainLineOnly(lines.slice(first).join('\n')));
      return { fen: chess.header().FEN || '', moves: chess.history() };
    });
}

let want, got;
try {
  want = Games(process.argv[2]);
  got = Games(process.argv[3]);
} catch (error) {
  console.log('chess.js refused a game: ' + error.message);
  process.exit(1);
}
if (JSON.stringify(want) !== JSON.stringify(got)) {
  console.log('main lines differ:\n' + JSON.stringify(want) + '\n' + JSON.stringify(got));
  process.exit(1);
}
console.log('replayed ' + got.length + ' games, ' +
            got.map((game) => game.moves.length).join(' and ') + ' moves');
