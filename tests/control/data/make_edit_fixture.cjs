// Writes edit_fixture.txt: edit sequences replayed on a chess.js board, which
// places the men, says which castling rights the placement allows and
// writes the position. Only the rule that a full set of back ranks other
// than the initial array gives no rights is ours; chess.js knows nothing of
// edit mode.
//
// chess.js is not a dependency of the engine; install it outside the tree:
//   mkdir -p /work/scratch-sanjs && cd /work/scratch-sanjs && npm install chess.js
//   NODE_PATH=/work/scratch-sanjs/node_modules node tests/control/data/make_edit_fixture.cjs \
//     > tests/control/data/edit_fixture.txt
//
// Each line: start FEN | edit lines, one per field | the position after the
// edit as chess.js writes it (four fields), or the initial position where
// chess.js finds the edited one invalid.
'use strict';

const { Chess, validateFen, WHITE, BLACK, KING, QUEEN } = require('chess.js');

const kStart = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const kEmptyBlack = '4k3/8/8/8/8/8/8/4K3 b - - 0 1';

const cases = [
  [kStart, ['#', 'Ke1', 'Pe2', 'c', 'Ke8', '.']],
  [kStart, ['#', 'Ra1', 'Ke1', 'Rh1', 'c', 'ke8', 'end']],
  [kStart, ['#', 'Ke1', 'Rh1', 'c', 'ke8', 'ra8', 'end']],
  [kStart, ['#', 'Kd1', 'Ra1', 'Rh1', 'c', 'ke8', 'rh8', '.']],
  [kStart, ['#', 'Ke1', 'Nh1', 'black', 'ke8', 'ra8', 'rh8', '.']],
  // The king and the rook on a1 exchanged: full ranks, no right at all.
  [kStart, ['xa1', 'xe1', 'Ka1', 'Re1', '.']],
  // The initial array with its ranks full keeps every right.
  [kStart, ['#', 'Ra1', 'Nb1', 'Bc1', 'Qd1', 'Ke1', 'Bf1', 'Ng1', 'Rh1',
    'a2', 'b2', 'c2', 'd2', 'e2', 'f2', 'g2', 'h2', 'c', 'Ra8', 'Nb8', 'Bc8', 'Qd8', 'Ke8',
    'Bf8', 'Ng8', 'Rh8', 'a7', 'b7', 'c7', 'd7', 'e7', 'f7', 'g7', 'h7', '.']],
  // Ranks full with a piece off the array, but the rooks and kings at home.
  [kStart, ['Qb1', '.']],
  // A gap in the ranks lets the inference look at kings and rooks alone.
  [kStart, ['xb1', 'Nc3', '.']],
  [kStart, ['xe2', 'e4', 'c', 'xe7', 'e5', '.']],
  // The case of the letter does not choose the colour.
  [kStart, ['#', 'kh1', 'Bg2', 'c', 'Kh8', 'qd8', '.']],
  [kStart, ['xe2', 'e9', 'Ke0', 'Ki1', 'K`2', 'e4 d4', 'zz1', '.']],
  [kEmptyBlack, ['Qd4', 'c', 'pa6', '.']],
  // Two White kings: the initial position.
  [kEmptyBlack, ['white', 'Ke4', '.']],
];

// The edit lines' own rules: the first token of a line, by its length.
const kPieces = { x: null, p: 'p', n: 'n', k: 'k', b: 'b', r: 'r', q: 'q' };

function SquareName(file, rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return null;
  return file + rank;
}

function Replay(start, lines) {
  const board = new Chess(start, { skipValidation: true });
  let colour = WHITE;
  for (const line of lines) {
    const token = line.split(/[ \t;]+/).filter((t) => t !== '')[0];
    if (token === undefined) continue;
    if (token === 'white') colour = WHITE;
    else if (token === 'black') colour = BLACK;
    else if (token === '#') board.clear();
    else if (token === 'c') colour = colour === WHITE ? BLACK : WHITE;
    else if (token === 'end' || token === '.') break;
    else if (token.length === 3 || token.length === 2) {
      const letter = token.length === 3 ? token[0].toLowerCase() : 'p';
      if (token.length === 3 && !(letter in kPieces)) continue;
      const square = SquareName(token[token.length - 2], token[token.length - 1]);
      if (square === null) continue;
      board.remove(square);
      // chess.js refuses a second king where the engine places it and
      // its legality test refuses the position afterwards.
      if (kPieces[letter] !== null && !board.put({ type: kPieces[letter], color: colour }, square)) {
        board.invalid = true;
      }
    }
  }
  return board;
}

function BackRanksAreInitial(board) {
  const array = ['r', 'n', 'b', 'q', 'k', 'b', 'n', 'r'];
  return array.every((type, i) => {
    const file = 'abcdefgh'[i];
    const white = board.get(file + '1');
    const black = board.get(file + '8');
    return white && white.type === type && white.color === WHITE && black &&
      black.type === type && black.color === BLACK;
  });
}

function RanksAreFull(board) {
  for (const rank of ['1', '2', '7', '8']) {
    for (const file of 'abcdefgh') {
      if (!board.get(file + rank)) return false;
    }
  }
  return true;
}

// An illegal result sets up the initial position, as the engine's message
// says, whatever position the case starts from.
const kInitial = kStart.split(' ').slice(0, 4).join(' ');

function Complete(board) {
  if (board.invalid) return kInitial;
  // No rights and no en-passant square before the inference.
  const fields = board.fen().split(' ');
  const bare = new Chess(`${fields[0]} ${fields[1]} - - 0 1`, { skipValidation: true });
  if (!RanksAreFull(bare) || BackRanksAreInitial(bare)) {
    for (const colour of [WHITE, BLACK]) {
      for (const side of [KING, QUEEN]) {
        const before = bare.getCastlingRights(colour);
        if (!bare.setCastlingRights(colour, { [side]: true })) {
          bare.setCastlingRights(colour, before);
        }
      }
    }
  }
  const fen = bare.fen();
  if (!validateFen(fen).ok) return kInitial;
  return fen.split(' ').slice(0, 4).join(' ');
}

for (const [start, lines] of cases) {
  process.stdout.write(`${start}|${lines.join('|')}|${Complete(Replay(start, lines))}\n`);
}
