// Writes san_fixture.txt: positions with the SAN of every legal move, as the
// chess.js library writes them, for the notation test to compare against.
//
// chess.js is not a dependency of the engine; install it outside the tree:
//   mkdir -p /work/scratch-sanjs && cd /work/scratch-sanjs && npm install chess.js
//   NODE_PATH=/work/scratch-sanjs/node_modules \
//     node tests/board/data/make_san_fixture.cjs /work/shared/data/perft.epd \
//     > tests/board/data/san_fixture.txt
//
// Positions come from seeded random games, from the start position and from
// every position of the given EPD file, and are picked so that each kind of
// move the notation must handle appears many times: promotions with and
// without capture, castling, en passant, checks, mates, disambiguation by
// file, by rank and by square, and positions with no legal move.
'use strict';

const fs = require('fs');
const { Chess } = require('chess.js');

const kSeed = 20240611;
const kQuota = 70;  // positions kept per feature
const kFillers = 150;  // further positions of no special kind
const kMaxPlies = 120;

// mulberry32: small, seeded, the same on every run.
function MakeRandom(seed) {
  let a = seed >>> 0;
  return function () {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function Features(chess, moves) {
  const f = new Set();
  if (moves.length === 0) f.add('no-moves');
  if (chess.isCheck()) f.add('in-check');
  for (const m of moves) {
    if (m.promotion) f.add(m.captured ? 'promotion-capture' : 'promotion');
    if (m.flags.includes('k') || m.flags.includes('q')) f.add('castling');
    if (m.flags.includes('e')) f.add('en-passant');
    if (m.san.endsWith('#')) f.add('mate');
    else if (m.san.endsWith('+')) f.add('check');
    const body = m.san.replace(/[+#]$/, '').replace('x', '');
    if (/^[NBRQK][a-h][1-8][a-h][1-8]$/.test(body)) f.add('disambiguation-square');
    else if (/^[NBRQK][a-h][a-h][1-8]$/.test(body)) f.add('disambiguation-file');
    else if (/^[NBRQK][1-8][a-h][1-8]$/.test(body)) f.add('disambiguation-rank');
  }
  return f;
}

function Line(chess, moves) {
  const entries = moves.map((m) => `${m.from}${m.to}${m.promotion || ''}:${m.san}`);
  return `${chess.fen()};${entries.join(' ')}`;
}

// Random games favour en-passant captures, double pawn steps, captures and
// promotions, so that games reach endings with promotions and en-passant
// chances instead of shuffling in the middle game.
function PickMove(moves, random) {
  const pools = [
    [moves.filter((m) => m.flags.includes('e')), 0.8],
    [moves.filter((m) => m.flags.includes('b')), 0.3],
    [moves.filter((m) => m.captured || m.promotion), 0.4],
  ];
  for (const [pool, chance] of pools) {
    if (pool.length > 0 && random() < chance) return pool[Math.floor(random() * pool.length)];
  }
  return moves[Math.floor(random() * moves.length)];
}

// Starts that random games from the start position and the EPD file seldom
// reach: three like pieces on one square's lines, pawns about to promote
// with captures, pawns beside enemy pawns on their start ranks.
const kExtraStarts = [
  '5k2/8/8/8/Q7/8/8/Q1Q1K3 w - - 0 1',
  '1n1k1n2/8/8/8/8/8/8/N1NK1N2 w - - 0 1',
  '3k4/8/8/8/8/3N1N2/8/3N1N1K w - - 0 1',
  'r1r3kr/1P1P4/8/8/8/8/1p1p4/R1R3KR w - - 0 1',
  'r1r3kr/1P1P4/8/8/8/8/1p1p4/R1R3KR b - - 0 1',
  '4k3/p1p1p1p1/8/1P1P1P1P/p1p1p1p1/8/1P1P1P1P/4K3 w - - 0 1',
  '4k3/p1p1p1p1/8/1P1P1P1P/p1p1p1p1/8/1P1P1P1P/4K3 b - - 0 1',
  'r3k2r/pppqbppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQBPPP/R3K2R w KQkq - 0 1',
  'R6R/3k4/8/8/8/8/3K4/R6R w - - 0 1',
  'B1B5/8/B1B5/7k/8/8/8/4K3 w - - 0 1',
];

function CollectCandidates(starts, random) {
  const candidates = [];
  for (const start of starts) {
    for (let game = 0; game < 3; ++game) {
      let chess;
      try {
        chess = new Chess(start);
      } catch (e) {
        break;
      }
      for (let ply = 0; ply < kMaxPlies; ++ply) {
        const moves = chess.moves({ verbose: true });
        candidates.push({ line: Line(chess, moves), features: Features(chess, moves) });
        if (moves.length === 0 || chess.isDraw()) break;
        chess.move(PickMove(moves, random));
      }
    }
  }
  return candidates;
}

function Shuffle(list, random) {
  for (let i = list.length - 1; i > 0; --i) {
    const j = Math.floor(random() * (i + 1));
    [list[i], list[j]] = [list[j], list[i]];
  }
}

function Main() {
  const epdPath = process.argv[2];
  const starts = [new Chess().fen(), ...kExtraStarts];
  for (const row of fs.readFileSync(epdPath, 'utf8').split('\n')) {
    const fen = row.split(';')[0].trim();
    if (fen) starts.push(fen);
  }
  const random = MakeRandom(kSeed);
  const candidates = CollectCandidates(starts, random);
  Shuffle(candidates, random);

  const kinds = ['promotion', 'promotion-capture', 'castling', 'en-passant', 'in-check', 'check',
                 'mate', 'no-moves', 'disambiguation-file', 'disambiguation-rank',
                 'disambiguation-square'];
  const chosen = new Map();
  for (const kind of kinds) {
    let taken = 0;
    for (const c of candidates) {
      if (taken >= kQuota) break;
      if (!c.features.has(kind)) continue;
      if (!chosen.has(c.line)) chosen.set(c.line, c);
      ++taken;
    }
  }
  let fillers = 0;
  for (const c of candidates) {
    if (fillers >= kFillers) break;
    if (!chosen.has(c.line)) {
      chosen.set(c.line, c);
      ++fillers;
    }
  }

  const counts = {};
  for (const c of chosen.values()) {
    for (const k of c.features) counts[k] = (counts[k] || 0) + 1;
  }
  const out = [];
  out.push('# SAN of every legal move, written by chess.js (make_san_fixture.cjs).');
  out.push('# Each line: FEN;from-to[promotion]:SAN ... (no moves: checkmate or stalemate).');
  out.push(`# ${chosen.size} positions; positions per feature: ${JSON.stringify(counts)}`);
  for (const c of chosen.values()) out.push(c.line);
  process.stdout.write(out.join('\n') + '\n');
}

Main();
