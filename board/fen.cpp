#include "board/fen.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "common/shared_state.h"
#include "output/output.h"

namespace {

void DoNothing() {}

}  // namespace

char start_fen[kStartFenSize] = "";
void (*new_position_action)() = DoNothing;

namespace {

// A letter at index i is piece code i - 7; '*' only pads the table.
constexpr char kPlacementCharacters[] = "qrb*knp*PNK*BRQ*12345678/";
constexpr int kFirstDigitIndex = 16;

constexpr int8_t kBackRank[8] = {kRook, kKnight, kBishop, kQueen, kKing, kBishop, kKnight, kRook};

// Set-up messages go straight to standard output, never to the log.
void PrintSetupMessage(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// Fills board from a placement field; false for a rank of more than eight
// squares, found before the square beyond the rank is written.
bool ReadPlacement(const char* placement, int8_t board[64]) {
  int rank = 7;
  int count = 0;
  for (const char* c = placement; *c != '\0'; ++c) {
    const char* hit = std::strchr(kPlacementCharacters, *c);
    if (hit == nullptr || *c == '*') break;
    if (*c == '/') {
      if (rank == 0) break;
      --rank;
      count = 0;
      continue;
    }
    const int index = static_cast<int>(hit - kPlacementCharacters);
    const int squares = index >= kFirstDigitIndex ? index - kFirstDigitIndex + 1 : 1;
    if (count + squares > 8) return false;
    if (index < kFirstDigitIndex) board[rank * 8 + count] = static_cast<int8_t>(index - 7);
    count += squares;
  }
  return true;
}

bool IsEmptyField(const char* field) {
  return field[0] == '\0' || std::strcmp(field, "-") == 0;
}

// Adds the castling letters to the two statuses; false when a character is
// bad or the letters add up to more than both rights.
bool ReadCastling(const char* field, int* white_status, int* black_status) {
  bool good = true;
  for (const char* c = field; *c != '\0'; ++c) {
    if (*c == 'K') {
      *white_status += 1;
    } else if (*c == 'Q') {
      *white_status += 2;
    } else if (*c == 'k') {
      *black_status += 1;
    } else if (*c == 'q') {
      *black_status += 2;
    } else if ((*c < 'a' || *c > 'h') && *c != ' ' && field[0] != '-') {
      PrintSetupMessage("castling status is bad.\n");
      good = false;
    }
  }
  // A repeated letter adds again; beyond 3 the status would mean nothing
  // (and a long run of letters would overflow it).
  if (*white_status > 3 || *black_status > 3) {
    if (good) PrintSetupMessage("castling status is bad.\n");
    good = false;
  }
  return good;
}

// The pawn that just advanced must stand beyond the square, with the square
// and the one it came from empty.
bool EnPassantFitsBoard(const int8_t board[64], int square) {
  if (RankOf(square) == 5) {
    return board[square - 8] == -kPawn && board[square] == 0 && board[square + 8] == 0;
  }
  if (RankOf(square) == 2) {
    return board[square + 8] == kPawn && board[square] == 0 && board[square - 8] == 0;
  }
  return false;
}

// Whether a pawn of the side to move can take on the square; a square on the
// wrong side's rank can never be taken.
bool EnPassantCapturable(const int8_t board[64], int square, int side) {
  const int file = FileOf(square);
  if (side) {
    return RankOf(square) == 5 &&
           ((file > 0 && board[square - 9] == kPawn) || (file < 7 && board[square - 7] == kPawn));
  }
  return RankOf(square) == 2 &&
         ((file > 0 && board[square + 7] == -kPawn) || (file < 7 && board[square + 9] == -kPawn));
}

// A right needs its rook in the corner and the king on its home square.
bool CastlingFitsBoard(const int8_t board[64], int white_status, int black_status) {
  if (white_status != 0 && board[E1] != kKing) return false;
  if ((white_status & 2) && board[A1] != kRook) return false;
  if ((white_status & 1) && board[H1] != kRook) return false;
  if (black_status != 0 && board[E8] != -kKing) return false;
  if ((black_status & 2) && board[A8] != -kRook) return false;
  if ((black_status & 1) && board[H8] != -kRook) return false;
  return true;
}

// The search memory of the old game means nothing in a new position.
void ClearSearchMemory(SearchBlock* block) {
  std::memset(block->white_history, 0, sizeof block->white_history);
  std::memset(block->black_history, 0, sizeof block->black_history);
  std::memset(block->killer_pair, 0, sizeof block->killer_pair);
  block->best_line[0].pathl = 0;
  block->best_line[0].depth_found = 0;
  shared->estimate_margin = 200;
  shared->positional_margin = 300;
  new_position_action();
}

Bitboard* SetOfCode(Position& p, int code) {
  switch (code) {
    case kPawn:
      return &p.w_pawn;
    case kKnight:
      return &p.w_knight;
    case kBishop:
      return &p.w_bishop;
    case kRook:
      return &p.w_rook;
    case kQueen:
      return &p.w_queen;
    case -kPawn:
      return &p.b_pawn;
    case -kKnight:
      return &p.b_knight;
    case -kBishop:
      return &p.b_bishop;
    case -kRook:
      return &p.b_rook;
    case -kQueen:
      return &p.b_queen;
    default:
      return nullptr;
  }
}

// Prints the per-side count and rank tests; answers 1 when any failed.
int CheckSideMen(Bitboard pawns, Bitboard knights, Bitboard bishops, Bitboard rooks,
                 Bitboard queens, const char* colour) {
  const int p = CountSetBits(pawns);
  const int n = CountSetBits(knights);
  const int b = CountSetBits(bishops);
  const int r = CountSetBits(rooks);
  const int q = CountSetBits(queens);
  int illegal = 0;
  auto fail = [&](const char* what) {
    PrintMasked(kDisplayAlways, "illegal position, too many %s %s\n", colour, what);
    illegal = 1;
  };
  if (p > 8) fail("pawns");
  if (p + n > 10) fail("knights");
  if (p + b > 10) fail("bishops");
  if (p + r > 10) fail("rooks");
  if (p + q > 10) fail("queens");
  if (p + n + b + r + q > 15) fail("pieces");
  if (pawns & (rank_bits[0] | rank_bits[7])) {
    PrintMasked(kDisplayAlways, "illegal position, %s pawns on first/eighth rank(s)\n", colour);
    illegal = 1;
  }
  return illegal;
}

}  // namespace

void SetStandardInitialPosition(PlyState* state) {
  Position& p = shared->block_table[0]->position;
  wtm = 1;
  std::memset(p.board, 0, sizeof p.board);
  for (int file = 0; file < 8; ++file) {
    p.board[SquareAt(file, 0)] = kBackRank[file];
    p.board[SquareAt(file, 1)] = kPawn;
    p.board[SquareAt(file, 6)] = -kPawn;
    p.board[SquareAt(file, 7)] = static_cast<int8_t>(-kBackRank[file]);
  }
  state->ep_square = 0;
  state->white_castle_status = 3;
  state->black_castle_status = 3;
  state->reversible_plies = 0;
  shared->estimate_margin = 200;
  shared->positional_margin = 300;
  DeriveBitboards(state);
  // The game starts here: a repetition of it counts like any other.
  SearchBlock* block = shared->block_table[0];
  if (state == &block->ply_state[0]) {
    block->key_history_top = 0;
    block->key_history[0] = p.hash_key;
  }
}

int CheckSetupLegality(const Position* position) {
  const Position& p = *position;
  int illegal = CheckSideMen(p.w_pawn, p.w_knight, p.w_bishop, p.w_rook, p.w_queen, "white");
  illegal |= CheckSideMen(p.b_pawn, p.b_knight, p.b_bishop, p.b_rook, p.b_queen, "black");
  // Everything else assumes exactly one king a side; without that the check
  // test below would look at a stale square.
  int white_kings = 0, black_kings = 0;
  for (int square = 0; square < 64; ++square) {
    white_kings += p.board[square] == kKing;
    black_kings += p.board[square] == -kKing;
  }
  if (white_kings != 1) {
    PrintMasked(kDisplayAlways, "illegal position, white must have exactly one king\n");
    illegal = 1;
  }
  if (black_kings != 1) {
    PrintMasked(kDisplayAlways, "illegal position, black must have exactly one king\n");
    illegal = 1;
  }
  if (white_kings == 1 && black_kings == 1) {
    // The Position is the first field of its SearchBlock, which the attack
    // test takes; it reads the Position alone.
    static_assert(offsetof(SearchBlock, position) == 0);
    const auto* block = reinterpret_cast<const SearchBlock*>(position);
    const int king = wtm ? p.black_king : p.white_king;
    if (IsAttackedBySide(block, king, wtm)) {
      PrintMasked(kDisplayAlways, "ERROR side not on move is in check!\n");
      illegal = 1;
    }
  }
  return illegal;
}

void DeriveBitboards(PlyState* state) {
  SearchBlock* block = shared->block_table[0];
  Position& p = block->position;
  Bitboard* sets[10] = {&p.w_pawn, &p.w_knight, &p.w_bishop, &p.w_rook, &p.w_queen,
                        &p.b_pawn, &p.b_knight, &p.b_bishop, &p.b_rook, &p.b_queen};
  for (Bitboard* set : sets) *set = 0;
  p.occupancy_rotated_left90 = 0;
  p.occupancy_rotated_left45 = 0;
  p.occupancy_rotated_right45 = 0;
  p.material_evaluation = 0;
  p.white_pieces = p.white_minors = p.white_majors = p.white_pawns = 0;
  p.black_pieces = p.black_minors = p.black_majors = p.black_pawns = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = p.board[square];
    if (code == 0) continue;
    p.occupancy_rotated_left90 |= square_bit_left90[square];
    p.occupancy_rotated_left45 |= square_bit_left45[square];
    p.occupancy_rotated_right45 |= square_bit_right45[square];
    if (code == kKing) p.white_king = static_cast<int8_t>(square);
    if (code == -kKing) p.black_king = static_cast<int8_t>(square);
    Bitboard* set = SetOfCode(p, code);
    if (set == nullptr) continue;
    *set |= square_bit[square];
    ChangeManCounts(&p, code > 0 ? 1 : 0, code > 0 ? code : -code, 1);
  }
  ComposePositionKeys(&p, state, &p.hash_key, &p.pawn_hash_key);
  p.bishops_queens = p.w_bishop | p.w_queen | p.b_bishop | p.b_queen;
  p.rooks_queens = p.w_rook | p.w_queen | p.b_rook | p.b_queen;
  p.white_occupancy = p.w_pawn | p.w_knight | p.w_bishop | p.w_rook | p.w_queen;
  p.black_occupancy = p.b_pawn | p.b_knight | p.b_bishop | p.b_rook | p.b_queen;
  for (int square = 0; square < 64; ++square) {
    if (p.board[square] == kKing) p.white_occupancy |= square_bit[square];
    if (p.board[square] == -kKing) p.black_occupancy |= square_bit[square];
  }
  p.TotalPieces = static_cast<int8_t>(CountSetBits(p.white_occupancy | p.black_occupancy));
  if (state == &block->ply_state[0]) block->key_history_top = -1;
}

namespace {

bool SetupPosition(PlyState* state, int token_count, const char* const* tokens, int from_init,
                   bool logged) {
  SearchBlock* block = shared->block_table[0];
  Position& p = block->position;
  auto token = [&](int i) { return i < token_count && tokens[i] != nullptr ? tokens[i] : ""; };

  int8_t scratch[64] = {};
  if (!ReadPlacement(token(0), scratch)) {
    PrintSetupMessage("more than 8 squares on one rank\n");
    return false;
  }
  bool error = false;
  int side = 1;
  if (token(1)[0] == 'w') {
    side = 1;
  } else if (token(1)[0] == 'b') {
    side = 0;
  } else {
    PrintSetupMessage("side to move is bad\n");
    error = true;
  }
  int white_status = 0, black_status = 0;
  if (token_count > 2 && !IsEmptyField(token(2))) {
    if (!ReadCastling(token(2), &white_status, &black_status)) error = true;
  }
  int ep = -1;
  if (token_count > 3 && !IsEmptyField(token(3))) {
    const char* field = token(3);
    if (field[0] >= 'a' && field[0] <= 'h' && field[1] >= '1' && field[1] <= '8') {
      ep = SquareAt(field[0] - 'a', field[1] - '1');
    } else if (field[0] != '-') {
      PrintSetupMessage("enpassant status is bad.\n");
      error = true;
    }
  }

  std::memcpy(p.board, scratch, sizeof p.board);
  state->white_castle_status = static_cast<int8_t>(white_status);
  state->black_castle_status = static_cast<int8_t>(black_status);
  state->ep_square = 0;
  if (ep >= 0 && !EnPassantFitsBoard(p.board, ep)) {
    PrintSetupMessage("enpassant status is bad (must be on 3rd/6th rank only.\n");
    error = true;
    ep = -1;
  }
  state->reversible_plies = 0;
  if (!CastlingFitsBoard(p.board, white_status, black_status)) {
    PrintSetupMessage("ERROR-- castling status does not match board position\n");
    error = true;
  }
  if (ep >= 0 && EnPassantCapturable(p.board, ep, side)) {
    state->ep_square = static_cast<uint8_t>(ep);
  }
  DeriveBitboards(state);
  wtm = side;

  if (CheckSetupLegality(&p)) error = true;
  if (error) {
    // What the message says, not the start of the last game.
    SetStandardInitialPosition(&block->ply_state[0]);
    PrintMasked(kDisplayAlways, "Illegal position, using normal initial chess position\n");
    return false;
  }
  if (logged && log_stream != nullptr) {
    const Position copy = p;
    PrintBoardDiagram(log_stream, &copy);
  }
  block->key_history_top = 0;
  block->key_history[0] = p.hash_key;
  if (!from_init) ClearSearchMemory(block);
  return true;
}

}  // namespace

bool SetupPositionFromFen(PlyState* state, int token_count, const char* const* tokens,
                          int from_init) {
  return SetupPosition(state, token_count, tokens, from_init, true);
}

bool SetupPositionFromFenWithoutLog(PlyState* state, int token_count, const char* const* tokens,
                                    int from_init) {
  return SetupPosition(state, token_count, tokens, from_init, false);
}

void SetStartPosition(PlyState* state) {
  const void* end = std::memchr(start_fen, '\0', sizeof start_fen);
  const size_t length = end != nullptr
                            ? static_cast<size_t>(static_cast<const char*>(end) - start_fen)
                            : sizeof start_fen;
  if (length == 0) {
    SetStandardInitialPosition(state);
    return;
  }
  // Split a copy at blanks and ';', so start_fen itself stays intact.
  char text[sizeof start_fen + 1];
  std::memcpy(text, start_fen, length);
  text[length] = '\0';
  const char* fields[sizeof start_fen] = {};
  int count = 0;
  for (char* c = text; *c != '\0';) {
    while (*c == ' ' || *c == ';') *c++ = '\0';
    if (*c == '\0') break;
    fields[count++] = c;
    while (*c != '\0' && *c != ' ' && *c != ';') ++c;
  }
  SetupPositionFromFen(state, count, fields, 1);
}
