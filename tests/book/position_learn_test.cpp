#include "book/position_learn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "book/book.h"
#include "control/commands.h"
#include "input/tokenizer.h"
#include "learn_fixtures.h"
#include "search/iterate.h"
#include "search/prepare.h"
#include "search/search_settings.h"

namespace {

using namespace book_fixtures;
using learn_fixtures::LearningTest;
using learn_fixtures::TodayTag;

// No bounds check: the caller must know that four bytes exist at this offset. That is why the
// first-record test asserts the file size before it reads fields.
uint32_t Word32At(const std::vector<uint8_t>& bytes, size_t at) {
  return GetWord32(bytes.data() + at);
}

// The low half comes first, so a record's data word has value and draft in its first four bytes
// and the move in the next four. The cast before the shift matters, since shifting a 32-bit value
// by 32 is undefined.
uint64_t Word64At(const std::vector<uint8_t>& bytes, size_t at) {
  return Word32At(bytes, at) | static_cast<uint64_t>(Word32At(bytes, at + 4)) << 32;
}

// Mirror of Word64At, used to damage a single field of a saved file. The vector must already be
// long enough.
void PutWord64(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
  PutWord32(static_cast<uint32_t>(value), bytes.data() + at);
  PutWord32(static_cast<uint32_t>(value >> 32), bytes.data() + at + 4);
}

// Every table entry is still the emptied one.
bool TableIsEmpty() {
  // Scans the whole table, so one entry loaded anywhere is noticed without knowing which bucket
  // its key selects.
  for (uint64_t b = 0; b < hash_buckets; b++) {
    for (const HashEntry& entry : hash_table[b].entries) {
      if (entry.data != kEmptiedEntryData || entry.check_word != 0) return false;
    }
  }
  return true;
}

class PositionLearnTest : public LearningTest {
 protected:
  // The game position of fen, with the engine's last line: move (SAN) and
  // depth.
  SearchBlock* GamePosition(const std::string& fen, const std::string& san = "", int depth = 0) {
    // The board must be set up before the move text is parsed, because parsing resolves the SAN
    // against the current position and wtm.
    SetupTestPosition(fen);
    SearchBlock* block = shared->block_table[0];
    // Clears the line left by an earlier case; with an empty san the move at index 1 then stays
    // zero.
    block->best_line[0] = PrincipalVariation{};
    if (!san.empty()) {
      // ParseMoveText takes a mutable buffer, so it gets a copy instead of the caller's const
      // string.
      std::string text = san;
      block->best_line[0].line_moves[1] = ParseMoveText(block, text.data(), 0, wtm, 1, 0);
      block->best_line[0].pathl = 1;
    }
    block->best_line[0].depth_found = static_cast<uint8_t>(depth);
    return block;
  }

  // Returns what SaveLearnedPosition returns, 1 for stored and 0 for refused. Stdout is captured
  // here, and gtest allows one stdout capture at a time, so a caller must not have its own capture
  // open around this call.
  int Save(SearchBlock* block, int previous, int value, std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    const int stored = SaveLearnedPosition(block, wtm, previous, value);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = text;
    return stored;
  }

  // value is alpha as the probe left it, so it carries a score when result is kProbeExact; on a
  // miss it says nothing about the position.
  struct Probe {
    int result;
    int value;
    Move move;
  };
  // The window runs from -32768 to 32768, wider than the scores used here, mates included, so a
  // stored value comes back as it is instead of being cut off at a bound. depth is in the table's
  // units, 60 to a ply.
  Probe ProbeRoot(SearchBlock* block, int depth) {
    int alpha = -32768, threat = 0;
    const int result = ProbeHashTable(block, 1, depth, wtm, &alpha, 32768, &threat);
    return {result, alpha, block->table_move[1]};
  }

  // Reads the file from disk while the store stream may still be open, so a record shows up here
  // once it has been flushed.
  std::vector<uint8_t> Ring() { return book_writer::ReadFile(PathOf("position.bin")); }
};

// previous minus value is the drop being judged. flags goes to learn_flags, where 7 and 5 differ
// in the bit of value 2, the one for position learning.
struct TriggerCase {
  int previous, value, moves_since_book, flags;
  int stored;
};

TEST_F(PositionLearnTest, StoresOnlyASharpDropNearTheBook) {
  OpenFiles();
  const TriggerCase cases[] = {
      // A drop of 30 is below the trigger 33; 33 and 35 store.
      {40, 10, 0, 7, 0},
      {40, 7, 0, 7, 1},
      {40, 5, 0, 7, 1},
      // Below the cutoff -200 nothing is stored however far it falls.
      {-250, -900, 0, 7, 0},
      {-200, -900, 0, 7, 1},
      // Ten moves after the book still count, eleven do not.
      {100, 0, 10, 7, 1},
      {100, 0, 11, 7, 0},
      // Position learning off.
      {100, 0, 0, 5, 0},
  };
  int stores = 0;
  for (const TriggerCase& c : cases) {
    SearchBlock* block = GamePosition(kAfterE4E5, "Nf3", 9);
    moves_since_book = c.moves_since_book;
    learn_flags = c.flags;
    std::string output;
    EXPECT_EQ(Save(block, c.previous, c.value, &output), c.stored)
        << c.previous << " " << c.value << " " << c.moves_since_book;
    // The ring is not reset between rows, so the expected count is a running total. The same
    // position is stored four times and takes four slots: duplicates are not merged.
    stores += c.stored;
    EXPECT_EQ(output,
              c.stored ? "learning position, wtm=1  value=" + std::to_string(c.value) + "\n" : "");
    EXPECT_EQ(static_cast<int>(Word32At(Ring(), 0)), stores);
  }
}

TEST_F(PositionLearnTest, FirstRecordOfANewFileAndItsLogEntry) {
  OpenFiles();
  // A new file has count 0 and last slot -1, written as four 0xFF bytes. Storing advances the slot
  // first, so the first record lands in slot 0.
  EXPECT_EQ(Ring(), std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadText("position.lrn"), "position\n");
  SearchBlock* block = GamePosition(kAfterE4, "e5", 7);
  const Move e5 = block->best_line[0].line_moves[1];
  ASSERT_EQ(Save(block, 20, -40), 1);

  const std::vector<uint8_t> ring = Ring();
  ASSERT_EQ(ring.size(), 8u + 16u);
  EXPECT_EQ(Word32At(ring, 0), 1u);
  EXPECT_EQ(Word32At(ring, 4), 0u);
  const uint64_t data = Word64At(ring, 8);
  // The data word from the top: 0x18000000 in the upper half sets bits 59 and 60, the mark of an
  // exact score, beside the move. The draft starts at bit 17, here 7 * 60 = 420. The low 17 bits
  // hold the value plus 65536, so -40 is kept as 65496 and never goes negative.
  EXPECT_EQ(data, (static_cast<uint64_t>(e5 | 0x18000000) << 32) | (7 * 60) << 17 | (65536 - 40));
  // Black to move: the key is the complement, as the table keys it.
  EXPECT_EQ(Word64At(ring, 16), ~block->position.hash_key);
  // The text log repeats the record in readable form: a date tag, the position as a setboard
  // command, then value, move number and draft in braces.
  EXPECT_EQ(ReadText("position.lrn"),
            "position\n" + TodayTag() +
                "setboard rnbqkbnr/pppppppp///4P//PPPP1PPP/RNBQKBNR/ b KQkq\n{-40 " +
                std::to_string(e5) + " 420}\n");
}

TEST_F(PositionLearnTest, RingKeepsTheNewest65536) {
  OpenFiles();
  // The multiplier is odd, so different i give different keys modulo 2^64. The data word is the
  // same throughout, which leaves the key as the way to tell which record sits in a slot.
  auto record = [](uint64_t i) {
    return PositionLearnRecord{PositionEntryData(0, 60, 1), 0x9E3779B97F4A7C15ull * (i + 1)};
  };
  for (uint64_t i = 0; i < 65536; i++) ASSERT_TRUE(StorePositionLearnRecord(record(i)));
  std::vector<uint8_t> ring = Ring();
  EXPECT_EQ(Word32At(ring, 0), 65536u);
  EXPECT_EQ(Word32At(ring, 4), 65535u);
  EXPECT_EQ(ring.size(), 8u + 16u * 65536);

  // The ring is full: the count stays and slot 0 is overwritten next.
  ASSERT_TRUE(StorePositionLearnRecord(record(65536)));
  // The last slot was 65535, so the two extra records wrap to slots 0 and 1, while count and file
  // size stay at their limits.
  ASSERT_TRUE(StorePositionLearnRecord(record(65537)));
  ring = Ring();
  EXPECT_EQ(Word32At(ring, 0), 65536u);
  EXPECT_EQ(Word32At(ring, 4), 1u);
  EXPECT_EQ(ring.size(), 8u + 16u * 65536);
  // A key lies at 8 + 16 * slot + 8. Slots 0 and 1 hold the new records, and slot 2 still holds
  // record 2, now the oldest in the ring.
  EXPECT_EQ(Word64At(ring, 8 + 8), record(65536).position_key);
  EXPECT_EQ(Word64At(ring, 8 + 16 + 8), record(65537).position_key);
  EXPECT_EQ(Word64At(ring, 8 + 16 * 2 + 8), record(2).position_key);
}

TEST_F(PositionLearnTest, PreloadThenProbeGivesTheStoredExactValue) {
  OpenFiles();
  struct Case {
    const char* fen;
    const char* move;
    int value;
  };
  // White and Black to move, and a value that is a mate in 3.
  const Case cases[] = {
      {kAfterE4E5, "Nf3", -85},
      {kAfterE4, "c5", -120},
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8", 32767 - 2},
  };
  // A previous score 100 above the value clears the trigger of 33 and keeps previous above the
  // -200 cutoff: -85 is saved against 15, and -120 against -20.
  for (const Case& c : cases) Save(GamePosition(c.fen, c.move, 12), c.value + 100, c.value);
  // Without this, a hit below could come from an entry that was in the table before the preload.
  EmptyHashTables();
  PreloadLearnedPositions();
  for (const Case& c : cases) {
    SearchBlock* block = GamePosition(c.fen, c.move, 12);
    // The probe asks for the draft that was learned, 12 * 60 = 720, so equal depth is enough for
    // an exact result.
    const Probe probe = ProbeRoot(block, 12 * 60);
    EXPECT_EQ(probe.result, kProbeExact) << c.fen;
    EXPECT_EQ(probe.value, c.value) << c.fen;
    EXPECT_EQ(probe.move, block->best_line[0].line_moves[1]) << c.fen;
    // Far deeper than it was learned: no cutoff.
    EXPECT_EQ(ProbeRoot(block, 30 * 60).result, kProbeNothing);
  }
}

TEST_F(PositionLearnTest, PreloadOnlyNearTheBookForSlowSearches) {
  OpenFiles();
  SearchBlock* block = GamePosition(kAfterE4E5, "Nf3", 10);
  ASSERT_EQ(Save(block, 0, -100), 1);
  struct Case {
    int moves_since_book, target_time, flags;
    bool loads;
  };
  // The first row loads; the others fail on distance, time and flag in turn. Loading stops at 10
  // moves after the book, although storing still accepts 10, so the two limits must not be merged.
  // A target time of 100 is enough and 99 is not.
  const Case cases[] = {
      {9, 100, 7, true}, {10, 100, 7, false}, {0, 99, 7, false}, {0, 500, 5, false}};
  for (const Case& c : cases) {
    EmptyHashTables();
    moves_since_book = c.moves_since_book;
    shared->target_time = c.target_time;
    learn_flags = c.flags;
    PreloadLearnedPositions();
    EXPECT_EQ(!TableIsEmpty(), c.loads) << c.moves_since_book << " " << c.target_time;
  }
}

// Every search of at least a second loads them once its time limits are
// known: the first of a process, one for the side of the last search
// (nothing cleared), and one after a change of side has cleared the
// table. A resized table is loaded at once.
TEST_F(PositionLearnTest, EverySearchAndResizingLoadTheLearnedEntries) {
  OpenFiles();
  SearchBlock* block = GamePosition(kAfterE4E5, "Nf3", 8);
  ASSERT_EQ(Save(block, 0, -60), 1);
  const int saved_depth = depth_limit;
  const int saved_time = shared->fixed_move_time;
  depth_limit = 1;
  shared->fixed_move_time = 100;
  for (const int side_changes : {0, 0, 1}) {
    EmptyHashTables();
    shared->target_time = 0;
    last_search_wtm = side_changes ? wtm ^ 1 : wtm;
    testing::internal::CaptureStdout();
    RunIterativeDeepening(wtm, kSearchNormal, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ProbeRoot(block, 8 * 60).value, -60) << side_changes;
  }
  depth_limit = saved_depth;
  shared->fixed_move_time = saved_time;

  testing::internal::CaptureStdout();
  ResizeHashTable(int64_t{48} << 12);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ProbeRoot(block, 8 * 60).value, -60);
  testing::internal::CaptureStdout();
  ResizeHashTable(int64_t{48} << 16);
  testing::internal::GetCapturedStdout();
}

TEST_F(PositionLearnTest, SetboardTextReadsBackAsTheSamePosition) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",
      // An en-passant square with no castling right left.
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6",
      "4k3/8/8/8/3pP3/8/8/4K3 b - e3",
      "r3k2r/8/8/8/8/8/8/R3K2R w Kq -",
      "8/8/8/8/8/8/8/K6k w - -",
  };
  // The text is shorter than FEN: empty squares at the end of a rank are dropped, so 4k3 becomes
  // 4k and an empty rank becomes nothing, while inner gaps as in PPPP1PPP stay. Missing castling
  // rights are written as a dash, but a missing en-passant square is left out.
  const char* texts[] = {
      "setboard rnbqkbnr/pppppppp///4P//PPPP1PPP/RNBQKBNR/ b KQkq",
      "setboard 4k///3pP////4K/ w - d6",
      "setboard 4k////3pP///4K/ b - e3",
      "setboard r3k2r///////R3K2R/ w Kq",
      "setboard ///////K6k/ w -",
  };
  for (size_t i = 0; i < std::size(fens); i++) {
    SetupTestPosition(fens[i]);
    SearchBlock* block = shared->block_table[0];
    const uint64_t key = block->position.hash_key;
    // Key and ply state are copied, because the setups below overwrite the same block.
    const PlyState state = block->ply_state[0];
    const std::string text = SetboardText(block, wtm);
    EXPECT_EQ(text, texts[i]);
    // Puts another position on the board first, so a setup that ignored the text could not pass by
    // leaving the old board in place.
    SetupTestPosition("8/8/8/8/8/8/8/K6k w - -");
    // Skips the nine characters of "setboard " to leave the position alone.
    SetupTestPosition(text.substr(9));
    EXPECT_EQ(block->position.hash_key, key) << text;
    EXPECT_EQ(block->ply_state[0].ep_square, state.ep_square) << text;
  }
}

TEST_F(PositionLearnTest, StoreCommandStoresTheBoardWithTheTypedValue) {
  OpenFiles();
  // Starts with position learning off, so the command must switch it on itself before anything can
  // be stored.
  learn_flags = 5;
  SearchBlock* block = GamePosition(kAfterE4E5, "Nf3", 9);
  moves_since_book = 7;
  const PrincipalVariation line = block->best_line[0];
  struct Case {
    const char* line;
    const char* output;
    int stored;
  };
  // The typed score is in pawns and is stored in hundredths. -0.29 gives -28 and not -29, so the
  // conversion does not round to the nearest. stored is the running count, which stays at 2
  // through the refused inputs.
  const Case cases[] = {
      {"store 1.5", "learning position, wtm=1  value=150\n", 1},
      {"store -0.29", "learning position, wtm=1  value=-28\n", 2},
      {"store 40", "ERROR.  -32 <= score <= 32 is an acceptable value\n", 2},
      {"store", "usage:  store <value>\n", 2},
      {"store many", "usage:  store <value>\n", 2},
  };
  for (const Case& c : cases) {
    std::snprintf(input_line, sizeof input_line, "%s", c.line);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExecuteCommand(block), kCommandDone);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.line;
    EXPECT_EQ(Word32At(Ring(), 0), static_cast<uint32_t>(c.stored)) << c.line;
  }
  // Position learning stays on; the line and the book distance are back.
  EXPECT_EQ(learn_flags, 7);
  EXPECT_EQ(moves_since_book, 7);
  EXPECT_EQ(block->best_line[0].line_moves[1], line.line_moves[1]);
  EXPECT_EQ(block->best_line[0].depth_found, 9);
  // No move, depth 55, and the value.
  EXPECT_EQ(Word64At(Ring(), 8), uint64_t{0x18000000} << 32 | (55 * 60) << 17 | (65536 + 150));
}

struct RecordCase {
  const char* name;
  uint64_t data;
  bool loadable;
};

TEST(PositionRecordTest, OnlyWhatTheWriterCouldHaveWrittenLoads) {
  auto exact = [](Move move, int draft, int value) {
    return PositionEntryData(move, draft, value);
  };
  // A valid record that the bit-level rows below alter one field at a time: bound type at bit 59,
  // age at 61, threat flag at 58, draft at 17 and value in the low 17 bits. A value field of 1,
  // for instance, decodes to 1 - 65536 = -65535, far outside the mate scores.
  const uint64_t good = exact(PackMove(G1, F3, kKnight), 600, 25);
  // The filter gets a record and no board, so it judges whether a piece could ever move that way,
  // not whether the move is legal in the position. En passant therefore passes as a pawn taking a
  // pawn diagonally, and a king moving two files from e8 passes as castling, while the same kind
  // of step with a capture does not.
  const RecordCase cases[] = {
      {"knight move", good, true},
      {"no move", exact(0, 3300, -150), true},
      {"castling", exact(PackMove(E8, C8, kKing), 60, 0), true},
      {"en passant", exact(PackMove(E5, D6, kPawn, kPawn), 60, 0), true},
      {"capturing promotion", exact(PackMove(B7, A8, kPawn, kRook, kQueen), 60, 0), true},
      {"black pawn two squares", exact(PackMove(D7, D5, kPawn), 60, 0), true},
      {"mate value", exact(PackMove(A1, A8, kRook), 60, 32765), true},
      {"lower bound", (good & ~(uint64_t{3} << 59)) | uint64_t{1} << 59, false},
      {"aged", good | uint64_t{2} << 61, false},
      {"threat flag", good | uint64_t{1} << 58, false},
      {"unused bits", good | uint64_t{1} << 55, false},
      {"value past a mate", (good & ~uint64_t{0x1ffff}) | 1, false},
      {"tablebase draft", (good & ~(uint64_t{0x7fff} << 17)) | uint64_t{32000} << 17, false},
      {"piece code 4", exact(PackMove(G1, F3, 4), 60, 0), false},
      {"no piece", exact(PackMove(G1, F3, 0), 60, 0), false},
      {"standing still", exact(PackMove(D4, D4, kQueen), 60, 0), false},
      {"knight as a bishop", exact(PackMove(C1, E3, kKnight), 60, 0), false},
      {"bishop along a rank", exact(PackMove(C1, H1, kBishop), 60, 0), false},
      {"rook on a diagonal", exact(PackMove(A1, B2, kRook), 60, 0), false},
      {"queen as a knight", exact(PackMove(D1, E3, kQueen), 60, 0), false},
      {"king three files", exact(PackMove(E1, B1, kKing), 60, 0), false},
      {"castling capture", exact(PackMove(E1, G1, kKing, kKnight), 60, 0), false},
      {"king captured", exact(PackMove(D1, D8, kQueen, kKing), 60, 0), false},
      {"pawn three ranks", exact(PackMove(E2, E5, kPawn), 60, 0), false},
      {"pawn two from the third rank", exact(PackMove(E3, E5, kPawn), 60, 0), false},
      {"pawn sideways", exact(PackMove(E4, F4, kPawn), 60, 0), false},
      {"pawn diagonal without capture", exact(PackMove(E4, F5, kPawn), 60, 0), false},
      {"pawn straight capture", exact(PackMove(E4, E5, kPawn, kKnight), 60, 0), false},
      {"pawn to the last rank unpromoted", exact(PackMove(A7, A8, kPawn), 60, 0), false},
      {"promotion short of the last rank", exact(PackMove(A6, A7, kPawn, 0, kQueen), 60, 0), false},
      {"promotion to a king", exact(PackMove(A7, A8, kPawn, 0, kKing), 60, 0), false},
      {"pawn from the first rank", exact(PackMove(E1, E2, kPawn), 60, 0), false},
      {"promoting knight", exact(PackMove(B7, A8, kKnight, 0, kQueen), 60, 0), false},
      {"pawn taken on the last rank", exact(PackMove(A7, A8, kRook, kPawn), 60, 0), false},
  };
  for (const RecordCase& c : cases) {
    EXPECT_EQ(IsLoadablePositionRecord({c.data, 0x1234}), c.loadable) << c.name;
  }
}

// A damaged file's records can never be what the writer refuses, but every
// move the generators make must load.
TEST(PositionRecordTest, EveryGeneratedMoveLoads) {
  // A suite that cannot be opened gives no lines, and the loop then checks nothing; the count at
  // the end turns that into a failure.
  std::ifstream suite(TestDataPath("perft.epd"));
  int positions = 0;
  for (std::string line; std::getline(suite, line);) {
    // The position is the text before the first semicolon. A line without one is used whole, since
    // substr accepts npos as a length.
    SetupTestPosition(line.substr(0, line.find(';')));
    SearchBlock* block = shared->block_table[0];
    Move moves[kMaxMovesPerPosition];
    Move* end = ListCaptures(block, 0, wtm, moves, moves + kMaxMovesPerPosition);
    // Quiet moves are appended where the captures ended, so one pass covers both lists. The moves
    // are not filtered here, and the loader's check must accept them just as the generators emit
    // them.
    end = ListQuietMoves(block, 0, wtm, end, moves + kMaxMovesPerPosition);
    for (const Move* m = moves; m < end; m++) {
      ASSERT_TRUE(IsLoadablePositionRecord({PositionEntryData(*m, 540, -30), 1}))
          << line << " move " << *m;
    }
    positions++;
  }
  EXPECT_GT(positions, 100);
}

TEST_F(PositionLearnTest, HeaderValuesAreClampedToTheRing) {
  OpenFiles();
  struct Case {
    uint32_t count, slot;
    int clamped_count, clamped_slot, next_slot;
  };
  // The fields are read as signed numbers and then clamped. 0xFFFFFFF0 is -16 and becomes count 0;
  // 0x80000000 is the lowest int and becomes slot -1, the state of an empty ring. Slot 70000
  // becomes 65535, whose successor wraps to 0.
  const Case cases[] = {
      {100000, 70000, 65536, 65535, 0},
      {0xFFFFFFF0u, 0x80000000u, 0, -1, 0},
      {5, 4, 5, 4, 5},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> header(8);
    PutWord32(c.count, header.data());
    PutWord32(c.slot, header.data() + 4);
    std::fseek(position_store_stream, 0, SEEK_SET);
    std::fwrite(header.data(), 1, 8, position_store_stream);
    // The header is read next through the same stream, and C requires a flush or a seek between
    // writing and reading on it.
    std::fflush(position_store_stream);
    const PositionRingHeader read = ReadPositionRingHeader(position_store_stream);
    EXPECT_EQ(read.learned_position_count, c.clamped_count);
    EXPECT_EQ(read.last_learned_slot, c.clamped_slot);
    // Storing has to start from the clamped slot; using the raw 70000 would put the record far
    // beyond the ring.
    ASSERT_TRUE(StorePositionLearnRecord({PositionEntryData(0, 60, 0), 42}));
    EXPECT_EQ(static_cast<int>(Word32At(Ring(), 4)), c.next_slot);
  }
}

TEST_F(PositionLearnTest, TruncatedAndGarbageFilesGiveNoTableEntry) {
  OpenFiles();
  SearchBlock* block = GamePosition(kAfterE4E5, "Nf3", 8);
  ASSERT_EQ(Save(block, 0, -60), 1);
  ASSERT_EQ(Save(GamePosition(kAfterE4, "c5", 8), 0, -60), 1);
  const std::vector<uint8_t> good = Ring();
  // The bytes were copied above; the store must be closed before the file is replaced underneath
  // it.
  CloseLearningFiles();

  // A fixed seed makes the garbage identical on each run, so a failure can be repeated.
  std::mt19937_64 random(20240601);
  std::vector<uint8_t> garbage(8 + 16 * 4000);
  for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(random());
  // A header that sends the loader through every garbage record.
  PutWord32(4000, garbage.data());
  PutWord32(3999, garbage.data() + 4);
  // The header of the good file over records of garbage, then the second
  // record damaged in its move only.
  std::vector<uint8_t> garbage_records = garbage;
  // Leaves the header and two records, matching the good header copied over it, which counts two.
  garbage_records.resize(8 + 16 * 2);
  std::copy(good.begin(), good.begin() + 8, garbage_records.begin());
  std::vector<uint8_t> bad_move = good;
  // Offset 24 is the data word of the second record. Its key, draft (8 * 60 = 480) and value stay
  // as saved, so the pawn move over three ranks is the sole reason to refuse it.
  PutWord64(bad_move, 8 + 16, PositionEntryData(PackMove(E2, E5, kPawn), 480, -60));
  const std::vector<std::vector<uint8_t>> files = {
      garbage,
      garbage_records,
      // Cut inside the first record, and inside the header.
      std::vector<uint8_t>(good.begin(), good.begin() + 8 + 15),
      std::vector<uint8_t>(good.begin(), good.begin() + 5),
  };
  // The order matters: the file is replaced while closed, then opened, and the table is emptied
  // before the preload so that any entry found came from these bytes.
  for (const std::vector<uint8_t>& bytes : files) {
    book_writer::WriteFile(PathOf("position.bin"), bytes);
    OpenFiles();
    EmptyHashTables();
    PreloadLearnedPositions();
    EXPECT_TRUE(TableIsEmpty()) << bytes.size();
    CloseLearningFiles();
  }
  book_writer::WriteFile(PathOf("position.bin"), bad_move);
  OpenFiles();
  EmptyHashTables();
  PreloadLearnedPositions();
  // The intact first record still loads, so one bad record does not discard the rest. The hit also
  // shows that preloading was active, which the empty tables above could not show by themselves.
  EXPECT_EQ(ProbeRoot(GamePosition(kAfterE4E5, "Nf3", 8), 480).value, -60);
  EXPECT_EQ(ProbeRoot(GamePosition(kAfterE4, "c5", 8), 480).result, kProbeNothing);
  // A damaged file is still a ring to write to.
  EXPECT_EQ(Save(GamePosition(kAfterD4, "d5", 6), 0, -50), 1);
}

}  // namespace
