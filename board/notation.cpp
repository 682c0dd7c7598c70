#include "board/notation.h"

#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "output/output.h"

SavedLegalMoves saved_legal_moves;
int long_output = 0;

namespace {

constexpr int kTextBufferSize = kMaxMoveTextLength + 1;
// A field the text leaves open.
constexpr int kAny = -1;
// A promotion letter that no move has: the text matches nothing.
constexpr int kNoSuchPromotion = -2;
// The formatter's evasions go to the end of the move store, clear of the
// lists the search keeps at the front.
constexpr int kEvasionRoom = 320;
constexpr int kFormattedMoveSize = 16;

// What a move text says about its move.
struct MovePattern {
  int piece = 0;  // 0: any piece
  int from_file = kAny;
  int from_rank = kAny;
  int to_file = kAny;
  int to_rank = kAny;
  int promote = kAny;
  bool capture_required = false;
  bool check_required = false;
  bool unreadable = false;
};

bool IsFileLetter(char c) {
  return c >= 'a' && c <= 'h';
}

bool IsRankDigit(char c) {
  return c >= '1' && c <= '8';
}

// Piece letters of SAN input, either case, except that a lower-case b is
// always a file.
int SanPieceCode(char c) {
  switch (c) {
    case 'P':
    case 'p':
      return kPawn;
    case 'N':
    case 'n':
      return kKnight;
    case 'K':
    case 'k':
      return kKing;
    case 'B':
      return kBishop;
    case 'R':
    case 'r':
      return kRook;
    case 'Q':
    case 'q':
      return kQueen;
    default:
      return 0;
  }
}

int SanPromotionCode(char c) {
  switch (c) {
    case 'N':
    case 'n':
      return kKnight;
    case 'B':
    case 'b':
      return kBishop;
    case 'R':
    case 'r':
      return kRook;
    case 'Q':
    case 'q':
      return kQueen;
    default:
      return 0;
  }
}

// Coordinate input also reads P and K, which then match no move.
int CoordinatePromotionCode(char c) {
  switch (c) {
    case 'P':
    case 'p':
      return kPawn;
    case 'K':
    case 'k':
      return kKing;
    default:
      return SanPromotionCode(c);
  }
}

// The length of text, or kTextBufferSize when it is longer than any move
// text; reads no byte beyond the terminator.
int BoundedLength(const char* text) {
  int length = 0;
  while (length < kTextBufferSize && text[length] != '\0') ++length;
  return length;
}

void CutAtFirst(char* text, char mark) {
  char* found = std::strchr(text, mark);
  if (found != nullptr) *found = '\0';
}

bool IsOneOf(const char* text, const char* const* words, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(text, words[i]) == 0) return true;
  }
  return false;
}

bool StartsWithTwoSquares(const char* text) {
  return IsFileLetter(text[0]) && IsRankDigit(text[1]) && IsFileLetter(text[2]) &&
         IsRankDigit(text[3]);
}

void SetCastling(MovePattern* pattern, int wtm, bool queen_side) {
  pattern->piece = kKing;
  pattern->from_file = FileOf(E1);
  pattern->to_file = queen_side ? FileOf(C1) : FileOf(G1);
  pattern->from_rank = pattern->to_rank = wtm ? 0 : 7;
}

// Returns false when text is not a castling word of the given list.
bool ReadCastling(const char* text, int wtm, bool with_check_forms, MovePattern* pattern) {
  static const char* const kShort[] = {"o-o", "O-O", "0-0", "o-o+", "O-O+", "0-0+"};
  static const char* const kLong[] = {"o-o-o", "O-O-O", "0-0-0", "o-o-o+", "O-O-O+", "0-0-0+"};
  const int count = with_check_forms ? 6 : 3;
  if (IsOneOf(text, kShort, count)) {
    SetCastling(pattern, wtm, false);
    return true;
  }
  if (IsOneOf(text, kLong, count)) {
    SetCastling(pattern, wtm, true);
    return true;
  }
  return false;
}

// Coordinate text: from square, to square, then a promotion letter (after an
// optional '='). Every field is exact, the promotion included.
void ReadCoordinateText(const char* text, int length, int wtm, MovePattern* pattern) {
  pattern->promote = 0;
  if (ReadCastling(text, wtm, false, pattern)) return;
  if (length < 4 || !StartsWithTwoSquares(text)) {
    pattern->unreadable = true;
    return;
  }
  pattern->from_file = text[0] - 'a';
  pattern->from_rank = text[1] - '1';
  pattern->to_file = text[2] - 'a';
  pattern->to_rank = text[3] - '1';
  // text[4] is at most the terminator, and text[5] is read only past a '='.
  char letter = text[4];
  if (letter == '=') letter = text[5];
  if (letter != '\0' && letter != ' ') {
    const int code = CoordinatePromotionCode(letter);
    pattern->promote = code != 0 ? code : kNoSuchPromotion;
  } else if (text[4] == '=') {
    pattern->promote = kNoSuchPromotion;
  }
}

// The origin part of a SAN text: a file, a file and a rank, or a rank.
void ReadSanOrigin(const char* origin, int length, MovePattern* pattern) {
  if (IsFileLetter(origin[0])) {
    pattern->from_file = origin[0] - 'a';
    if (length == 2) {
      if (IsRankDigit(origin[1])) {
        pattern->from_rank = origin[1] - '1';
      } else {
        pattern->unreadable = true;
      }
    }
  } else if (IsRankDigit(origin[0])) {
    pattern->from_rank = origin[0] - '1';
  } else {
    pattern->unreadable = true;
  }
}

// SAN, read from the end: check sign, promotion, destination, then piece
// letter, capture mark and origin from what remains. copy is a private,
// terminated copy that this cuts up.
void ReadSanText(char* copy, int wtm, MovePattern* pattern) {
  CutAtFirst(copy, '#');
  if (ReadCastling(copy, wtm, true, pattern)) return;
  if (copy[0] == 'b' && copy[1] == 'b') copy[0] = 'B';
  char* plus = std::strchr(copy, '+');
  if (plus != nullptr) {
    *plus = '\0';
    pattern->check_required = true;
  }
  char* equals = std::strchr(copy, '=');
  int length = static_cast<int>(std::strlen(copy));
  if (equals != nullptr) {
    const int code = SanPromotionCode(equals[1]);
    pattern->promote = code != 0 ? code : kNoSuchPromotion;
    *equals = '\0';
    length = static_cast<int>(equals - copy);
  } else if (length > 0 && SanPromotionCode(copy[length - 1]) != 0) {
    pattern->promote = SanPromotionCode(copy[--length]);
  }
  if (length > 0 && IsRankDigit(copy[length - 1])) pattern->to_rank = copy[--length] - '1';
  if (length > 0 && IsFileLetter(copy[length - 1])) pattern->to_file = copy[--length] - 'a';
  int start = 0;
  if (start < length && SanPieceCode(copy[start]) != 0) {
    pattern->piece = SanPieceCode(copy[start++]);
  }
  if (start < length && copy[length - 1] == 'x') {
    pattern->capture_required = true;
    --length;
  }
  if (start < length) ReadSanOrigin(copy + start, length - start, pattern);
  if (pattern->piece == 0) pattern->piece = kPawn;
}

bool FitsPattern(Move move, const MovePattern& pattern) {
  if (move == 0 || pattern.unreadable) return false;
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  if (pattern.piece != 0 && MovePiece(move) != pattern.piece) return false;
  if (pattern.from_file != kAny && FileOf(from) != pattern.from_file) return false;
  if (pattern.from_rank != kAny && RankOf(from) != pattern.from_rank) return false;
  if (pattern.to_file != kAny && FileOf(to) != pattern.to_file) return false;
  if (pattern.to_rank != kAny && RankOf(to) != pattern.to_rank) return false;
  if (pattern.promote != kAny && MovePromote(move) != pattern.promote) return false;
  if (pattern.capture_required && MoveCaptured(move) == 0) return false;
  // A king capture is never a legal move; it only shows an illegal position.
  return MoveCaptured(move) != kKing;
}

int KingSquare(const SearchBlock* block, int side) {
  return side ? block->position.white_king : block->position.black_king;
}

// Makes the move at the scratch ply: legal, and giving check when asked.
bool PassesTrial(SearchBlock* block, int wtm, Move move, bool check_required) {
  PlayMoveAtPly(block, kScratchPly, move, wtm);
  bool passes = !IsAttackedBySide(block, KingSquare(block, wtm), wtm ^ 1);
  if (passes && check_required) passes = IsAttackedBySide(block, KingSquare(block, wtm ^ 1), wtm);
  TakeBackMoveAtPly(block, kScratchPly, move, wtm);
  return passes;
}

// The candidates: the saved legal replies, or every pseudo-legal move
// generated at the scratch ply.
Move* ListCandidates(SearchBlock* block, int ply, int wtm, int use_saved_list, Move* list) {
  Move* const limit = list + kMaxMovesPerPosition;
  if (use_saved_list) {
    int count = saved_legal_moves.count;
    if (count < 0) count = 0;
    if (count > kMaxMovesPerPosition) count = kMaxMovesPerPosition;
    std::memcpy(list, saved_legal_moves.moves, sizeof(Move) * count);
    return list + count;
  }
  block->ply_state[kScratchPly] = block->ply_state[ply];
  Move* end = ListCaptures(block, kScratchPly, wtm, list, limit);
  return ListQuietMoves(block, kScratchPly, wtm, end, limit);
}

// The one legal move the pattern denotes, or 0 with a message.
Move ResolvePattern(SearchBlock* block, const char* text, int ply, int wtm, int silent,
                    int use_saved_list, const MovePattern& pattern) {
  Move list[kMaxMovesPerPosition];
  Move* end = ListCandidates(block, ply, wtm, use_saved_list, list);
  Move found = 0;
  int matches = 0;
  for (Move* m = list; m < end; ++m) {
    if (!FitsPattern(*m, pattern)) continue;
    if (!use_saved_list && !PassesTrial(block, wtm, *m, pattern.check_required)) continue;
    if (matches++ == 0) found = *m;
  }
  if (matches == 1) return found;
  if (!silent) {
    if (matches == 0) {
      PrintMasked(kDisplayAlways, "Illegal move: %.127s\n", text);
    } else {
      PrintMasked(kDisplayAlways, "Illegal move (ambiguous): %.127s\n", text);
    }
  }
  return 0;
}

// --- Writing ---

constexpr char kPieceLetters[] = " PNK BRQ";

char* AppendSquare(char* out, int square) {
  *out++ = static_cast<char>('a' + FileOf(square));
  *out++ = static_cast<char>('1' + RankOf(square));
  return out;
}

char* AppendPromotion(char* out, Move move) {
  if (MovePromote(move) != 0) {
    *out++ = '=';
    *out++ = kPieceLetters[MovePromote(move)];
  }
  return out;
}

// Piece letter, origin, 'x' for a capture, destination, promotion.
void WriteLongForm(char* text, Move move) {
  char* out = text;
  if (MovePiece(move) != kPawn) *out++ = kPieceLetters[MovePiece(move)];
  out = AppendSquare(out, MoveFrom(move));
  if (MoveCaptured(move) != 0) *out++ = 'x';
  out = AppendSquare(out, MoveTo(move));
  out = AppendPromotion(out, move);
  *out = '\0';
}

// origin_part: 0 none, 'f' the origin file, 'r' the origin rank.
void WriteShortForm(char* text, Move move, char origin_part) {
  char* out = text;
  const int from = MoveFrom(move);
  if (MovePiece(move) != kPawn) *out++ = kPieceLetters[MovePiece(move)];
  if (origin_part == 'f') *out++ = static_cast<char>('a' + FileOf(from));
  if (origin_part == 'r') *out++ = static_cast<char>('1' + RankOf(from));
  if (MoveCaptured(move) != 0) *out++ = 'x';
  out = AppendSquare(out, MoveTo(move));
  // A capturing promotion keeps its letter too: "exd8" alone names four moves.
  if (MovePiece(move) == kPawn) out = AppendPromotion(out, move);
  *out = '\0';
}

bool ParsesBackTo(SearchBlock* block, int ply, int wtm, const char* text, Move move) {
  char copy[kFormattedMoveSize];
  std::strcpy(copy, text);
  return ParseMoveText(block, copy, ply, wtm, 1, 0) == move;
}

// The first short form that reads back as the move; else the long form.
void WriteShortestForm(SearchBlock* block, Move move, int ply, int wtm, char* text) {
  static constexpr char kPawnPush[] = {0, 'f'};
  static constexpr char kPawnCapture[] = {'f'};
  static constexpr char kPiece[] = {0, 'f', 'r'};
  const char* forms = kPiece;
  int count = 3;
  if (MovePiece(move) == kPawn) {
    forms = MoveCaptured(move) ? kPawnCapture : kPawnPush;
    count = MoveCaptured(move) ? 1 : 2;
  }
  for (int i = 0; i < count; ++i) {
    WriteShortForm(text, move, forms[i]);
    if (ParsesBackTo(block, ply, wtm, text, move)) return;
  }
  WriteLongForm(text, move);
}

bool IsPseudoLegal(const SearchBlock* block, int ply, int wtm, Move move) {
  Move list[kMaxMovesPerPosition];
  Move* end = ListCaptures(block, ply, wtm, list, list + kMaxMovesPerPosition);
  end = ListQuietMoves(block, ply, wtm, end, list + kMaxMovesPerPosition);
  for (Move* m = list; m < end; ++m) {
    if (*m == move) return true;
  }
  return false;
}

// Whether side has a legal move at ply; every evasion is made, since the
// generator may emit one that leaves the king attacked.
bool HasLegalEvasion(SearchBlock* block, int ply, int side) {
  Move* const store_end = block->move_store + kMoveStoreSize;
  Move* const list = store_end - kEvasionRoom;
  Move* const end = ListCheckEvasions(block, ply, side, list, store_end);
  for (Move* m = list; m < end; ++m) {
    if (MoveCaptured(*m) == kKing) continue;
    PlayMoveAtPly(block, ply, *m, side);
    const bool legal = !IsAttackedBySide(block, KingSquare(block, side), side ^ 1);
    TakeBackMoveAtPly(block, ply, *m, side);
    if (legal) return true;
  }
  return false;
}

void AppendCheckSign(SearchBlock* block, Move move, int ply, int wtm, char* text) {
  block->ply_state[kScratchPly] = block->ply_state[ply];
  PlayMoveAtPly(block, kScratchPly, move, wtm);
  if (IsAttackedBySide(block, KingSquare(block, wtm ^ 1), wtm)) {
    std::strcat(text, HasLegalEvasion(block, kScratchPly + 1, wtm ^ 1) ? "+" : "#");
  }
  TakeBackMoveAtPly(block, kScratchPly, move, wtm);
}

}  // namespace

Move ParseMoveText(SearchBlock* block, char* text, int ply, int wtm, int silent,
                   int use_saved_list) {
  if (text == nullptr) return 0;
  CutAtFirst(text, '!');
  CutAtFirst(text, '?');
  if (text[0] == '\0') return 0;
  const int length = BoundedLength(text);
  MovePattern pattern;
  if (length > kMaxMoveTextLength) {
    pattern.unreadable = true;
  } else if (StartsWithTwoSquares(text)) {
    // A check sign after a coordinate move (as the long output writes it) is
    // read like the SAN one instead of as a promotion letter.
    if (text[4] != '+' && text[4] != '#') {
      return ParseCoordinateMove(block, text, ply, wtm, silent, use_saved_list);
    }
    ReadCoordinateText(text, 4, wtm, &pattern);
    pattern.promote = 0;
    pattern.check_required = text[4] == '+';
  } else {
    char copy[kTextBufferSize];
    std::memcpy(copy, text, length + 1);
    ReadSanText(copy, wtm, &pattern);
  }
  return ResolvePattern(block, text, ply, wtm, silent, use_saved_list, pattern);
}

Move ParseCoordinateMove(SearchBlock* block, char* text, int ply, int wtm, int silent,
                         int use_saved_list) {
  if (text == nullptr || text[0] == '\0') return 0;
  const int length = BoundedLength(text);
  MovePattern pattern;
  if (length > kMaxMoveTextLength) {
    pattern.unreadable = true;
  } else {
    ReadCoordinateText(text, length, wtm, &pattern);
  }
  return ResolvePattern(block, text, ply, wtm, silent, use_saved_list, pattern);
}

const char* FormatMoveText(SearchBlock* block, Move move, int ply, int wtm) {
  thread_local char text[kFormattedMoveSize];
  if (move == 0) {
    std::strcpy(text, "null");
    return text;
  }
  const bool castling = MovePiece(move) == kKing &&
                        (MoveTo(move) - MoveFrom(move) == 2 || MoveFrom(move) - MoveTo(move) == 2);
  if (castling) {
    std::strcpy(text, FileOf(MoveTo(move)) == FileOf(C1) ? "O-O-O" : "O-O");
  } else if (long_output) {
    WriteLongForm(text, move);
  } else {
    WriteShortestForm(block, move, ply, wtm, text);
  }
  // A word that is no move here is written but never made.
  if (IsPseudoLegal(block, ply, wtm, move)) AppendCheckSign(block, move, ply, wtm, text);
  return text;
}
