#include "book/position_learn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "book/book_record.h"
#include "book/learn_files.h"
#include "book/learn_settings.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/game_facts.h"
#include "search/hash_table.h"

namespace {

// Moves at the most since the book for learning to matter.
constexpr int kLearnMovesSinceBook = 10;
constexpr int kRecordsPerRead = 1024;

int Distance(int a, int b) {
  return a > b ? a - b : b - a;
}

// A move word carries no colour, so single steps up and down the board both pass. Double steps are
// tied to their starting rank: e2 (12) to e4 (28) gives from_rank 1 and ranks 2.
bool IsPossiblePawnMove(int from, int to, int captured, int promote) {
  const int from_rank = RankOf(from), to_rank = RankOf(to);
  const int files = Distance(FileOf(from), FileOf(to));
  const int ranks = to_rank - from_rank;
  if (from_rank == 0 || from_rank == 7) return false;
  if (ranks == 2 || ranks == -2) {
    return files == 0 && captured == 0 && promote == 0 &&
           (from_rank == 1 ? ranks == 2 : from_rank == 6 && ranks == -2);
  }
  if ((ranks != 1 && ranks != -1) || files > 1) return false;
  // A pawn changes file exactly when it captures, so either one without the other is refused.
  if ((files == 1) != (captured != 0)) return false;
  const bool last_rank = to_rank == 0 || to_rank == 7;
  // Promotion and arrival on an end rank must come together.
  if (last_rank != (promote != 0)) return false;
  return promote == 0 || promote == kKnight || promote == kBishop || promote == kRook ||
         promote == kQueen;
}

bool IsCastlingShape(int from, int to, int captured) {
  return captured == 0 &&
         ((from == E1 && (to == G1 || to == C1)) || (from == E8 && (to == G8 || to == C8)));
}

// Whether some position could hold move for some side: the squares, the
// pieces and the shape of the step, without a board to look at.
bool IsPossibleMove(Move move) {
  // Zero means no move; SaveLearnedPosition stores it when the best line is empty, so it has to
  // pass.
  if (move == 0) return true;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promote = MovePromote(move);
  // The five packed fields end at bit 20, so any higher bit marks a damaged word.
  if (move >> 21 || from == to || piece == kEmpty || piece == 4) return false;
  if (captured == 4 || captured == kKing) return false;
  // No pawn can stand on an end rank, so none can be captured there.
  if (captured == kPawn && (RankOf(to) == 0 || RankOf(to) == 7)) return false;
  if (piece == kPawn) return IsPossiblePawnMove(from, to, captured, promote);
  if (promote != 0) return false;
  const int files = Distance(FileOf(from), FileOf(to));
  const int ranks = Distance(RankOf(from), RankOf(to));
  switch (piece) {
    case kKnight:
      return (files == 1 && ranks == 2) || (files == 2 && ranks == 1);
    case kKing:
      return std::max(files, ranks) == 1 || IsCastlingShape(from, to, captured);
    case kBishop:
      return files == ranks;
    case kRook:
      return files == 0 || ranks == 0;
    default:
      // Only the queen gets here: pawns returned earlier, and codes 0 and 4 were refused.
      return files == ranks || files == 0 || ranks == 0;
  }
}

bool ReadAt(FILE* stream, long offset, uint8_t* bytes, size_t size) {
  return std::fseek(stream, offset, SEEK_SET) == 0 && std::fread(bytes, 1, size, stream) == size;
}

uint64_t GetWord64(const uint8_t* bytes) {
  // The low half comes first, as PutWord64 writes it. The cast must precede the shift, since
  // shifting a 32-bit value by 32 is undefined.
  return GetWord32(bytes) | static_cast<uint64_t>(GetWord32(bytes + 4)) << 32;
}

void PutWord64(uint64_t value, uint8_t* bytes) {
  PutWord32(static_cast<uint32_t>(value), bytes);
  PutWord32(static_cast<uint32_t>(value >> 32), bytes + 4);
}

bool WriteRecordAndHeader(const PositionRingHeader& header, int slot,
                          const PositionLearnRecord& record) {
  FILE* stream = position_store_stream;
  uint8_t words[kPositionHeaderBytes];
  PutWord32(static_cast<uint32_t>(header.learned_position_count), words);
  PutWord32(static_cast<uint32_t>(header.last_learned_slot), words + 4);
  uint8_t bytes[kPositionRecordBytes];
  PutWord64(record.entry_data, bytes);
  PutWord64(record.position_key, bytes + 8);
  // Slot 2, for example, starts at byte 8 + 2 * 16 = 40.
  const long offset = kPositionHeaderBytes + static_cast<long>(slot) * kPositionRecordBytes;
  bool written = std::fseek(stream, 0, SEEK_SET) == 0 &&
                 std::fwrite(words, 1, sizeof words, stream) == sizeof words &&
                 std::fseek(stream, offset, SEEK_SET) == 0 &&
                 std::fwrite(bytes, 1, sizeof bytes, stream) == sizeof bytes;
  // Buffered output may fail only when flushed, so the flush result counts as part of the write.
  if (std::fflush(stream) != 0) written = false;
  return written;
}

char PieceLetter(int code) {
  // Indexed by piece code, with blanks at 0 and 4; code -2 picks 'N' and becomes 'n' for Black.
  constexpr char kLetters[] = " PNK BRQ";
  const char letter = kLetters[code < 0 ? -code : code];
  return code < 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

uint64_t PositionEntryData(Move move, int draft, int value) {
  // These limits match the tests in IsLoadablePositionRecord, so a stored word loads again. A
  // value of -40000 becomes -32767.
  const int kept_value = std::clamp(value, -(kMateScore - 1), kMateScore - 1);
  const int kept_draft = std::clamp(draft, 0, kTablebaseDraft - 1);
  return PackHashData(kept_value, kept_draft, move, 0, kBoundExact, 0);
}

bool IsLoadablePositionRecord(const PositionLearnRecord& record) {
  const uint64_t data = record.entry_data;
  const int value = StoredValue(data);
  const int draft = StoredDepth(data);
  // An exact bound of age 0 without the threat flag, and nothing in the
  // unused bits: the writer's word, field for field.
  if (PackHashData(value, draft, StoredMove(data), 0, kBoundExact, 0) != data) return false;
  if (value < -(kMateScore - 1) || value > kMateScore - 1 || draft >= kTablebaseDraft) {
    return false;
  }
  return IsPossibleMove(StoredMove(data));
}

PositionRingHeader ReadPositionRingHeader(FILE* stream) {
  // Count 0 and slot -1 describe an empty ring, whose first record then goes to slot 0.
  PositionRingHeader header{0, -1};
  uint8_t words[kPositionHeaderBytes];
  if (stream == nullptr || !ReadAt(stream, 0, words, sizeof words)) return header;
  const auto count = static_cast<int32_t>(GetWord32(words));
  const auto slot = static_cast<int32_t>(GetWord32(words + 4));
  header.learned_position_count = std::clamp<int32_t>(count, 0, kPositionRingSlots);
  // The clamp keeps slot + 1 within 0 to 65536, which the modulo in StorePositionLearnRecord turns
  // into a valid slot.
  header.last_learned_slot = std::clamp<int32_t>(slot, -1, kPositionRingSlots - 1);
  return header;
}

bool StorePositionLearnRecord(const PositionLearnRecord& record) {
  if (position_store_stream == nullptr || !position_store_writable) return false;
  // The header is read afresh for each record, so the file itself holds the ring's state between
  // calls.
  PositionRingHeader header = ReadPositionRingHeader(position_store_stream);
  if (header.learned_position_count < kPositionRingSlots) header.learned_position_count++;
  // From -1 this gives 0, and from 65535 it wraps to 0, overwriting the oldest record.
  const int slot = (header.last_learned_slot + 1) % kPositionRingSlots;
  header.last_learned_slot = slot;
  if (WriteRecordAndHeader(header, slot, record)) return true;
  // Told once; no more records are tried for this run.
  PrintMasked(kDisplayAlways, "ERROR!  unable to write learning file [position.bin]\n");
  position_store_writable = false;
  return false;
}

std::string SetboardText(const SearchBlock* block, int wtm) {
  const Position& p = block->position;
  std::string text = "setboard ";
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = p.board[SquareAt(file, rank)];
      if (code == 0) {
        empty++;
        continue;
      }
      // Empty squares are counted until a man follows: a lone white pawn on the e-file gives
      // "4P/", and an empty rank just "/".
      if (empty > 0) text += static_cast<char>('0' + empty);
      text += PieceLetter(code);
      empty = 0;
    }
    text += '/';
  }
  text += wtm ? " w " : " b ";
  const PlyState& state = block->ply_state[0];
  const size_t castling_at = text.size();
  // The test for > 0 is needed because negative statuses mean already castled, and -1 has both
  // right bits set.
  if (state.white_castle_status > 0 && (state.white_castle_status & 1)) text += 'K';
  if (state.white_castle_status > 0 && (state.white_castle_status & 2)) text += 'Q';
  if (state.black_castle_status > 0 && (state.black_castle_status & 1)) text += 'k';
  if (state.black_castle_status > 0 && (state.black_castle_status & 2)) text += 'q';
  if (text.size() == castling_at) text += '-';
  // Square 0 is a1, never an en-passant square, so it can stand for none. Square 20 prints as
  // "e3".
  if (state.ep_square != 0) {
    text += ' ';
    text += static_cast<char>('a' + FileOf(state.ep_square));
    text += static_cast<char>('1' + RankOf(state.ep_square));
  }
  return text;
}

bool AppendPositionLogEntry(const SearchBlock* block, int wtm, int value, Move move, int draft) {
  if (position_log_stream == nullptr) return false;
  char numbers[64];
  // The move is logged as the decimal value of its packed word; its 21 bits fit an int.
  std::snprintf(numbers, sizeof numbers, "\n{%d %d %d}\n", value, static_cast<int>(move), draft);
  return AppendLearnText(position_log_stream,
                         LearnEntryTags() + SetboardText(block, wtm) + numbers);
}

int SaveLearnedPosition(SearchBlock* block, int, int previous, int value) {
  if ((learn_flags & kPositionLearning) == 0 || previous < position_learn_cutoff) return 0;
  if (position_store_stream == nullptr || position_log_stream == nullptr) return 0;
  if (!position_store_writable) return 0;
  // The drop must reach the trigger: with a trigger of 100, falling from 20 to -80 qualifies and
  // to -79 does not. Exactly 10 moves since the book still qualifies.
  if (previous < value + position_learn_trigger || moves_since_book > kLearnMovesSinceBook) {
    return 0;
  }
  const PrincipalVariation& line = block->best_line[0];
  // Moves in a line start at index 1, so an empty line yields move 0.
  const Move move = line.pathl >= 1 ? line.line_moves[1] : 0;
  const int draft = line.depth_found * 60;
  const PositionLearnRecord record{PositionEntryData(move, draft, value),
                                   TableKey(block->position.hash_key, wtm)};
  // The log follows only a successful store, and a log failure does not change the answer.
  if (!StorePositionLearnRecord(record)) return 0;
  PrintMasked(kDisplayGeneral, "learning position, wtm=%d  value=%d\n", wtm, value);
  AppendPositionLogEntry(block, wtm, value, move, draft);
  return 1;
}

void PreloadLearnedPositions() {
  if ((learn_flags & kPositionLearning) == 0 || position_store_stream == nullptr) return;
  // target_time is in centiseconds, so 100 is one second.
  if (moves_since_book >= kLearnMovesSinceBook || shared->target_time < 100) return;
  if (hash_table == nullptr) return;
  const int count = ReadPositionRingHeader(position_store_stream).learned_position_count;
  // Reading the header moved the stream, so the seek sets it on slot 0 explicitly.
  if (count == 0 || std::fseek(position_store_stream, kPositionHeaderBytes, SEEK_SET) != 0) return;
  // Static storage keeps 16 KB off the stack, but calls must not overlap in different threads.
  static uint8_t bytes[kRecordsPerRead * kPositionRecordBytes];
  for (int done = 0; done < count;) {
    // A count of 2500 is read as 1024, 1024 and 452 records.
    const int wanted = std::min(count - done, kRecordsPerRead);
    const size_t got =
        std::fread(bytes, kPositionRecordBytes, static_cast<size_t>(wanted), position_store_stream);
    for (size_t i = 0; i < got; i++) {
      const uint8_t* at = bytes + i * kPositionRecordBytes;
      const PositionLearnRecord record{GetWord64(at), GetWord64(at + 8)};
      if (IsLoadablePositionRecord(record)) {
        PlaceDepthPreferredEntry(record.position_key, record.entry_data);
      }
    }
    // A file cut short holds fewer records than its header says.
    if (got < static_cast<size_t>(wanted)) break;
    done += wanted;
  }
}
