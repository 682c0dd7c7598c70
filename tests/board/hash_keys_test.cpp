/*
 * Checks the random keys drawn at start-up and the position hash built from them. The drawn words
 * are read back out of the key tables in drawing order, so the generator's recurrence can be
 * tested on them and then on fresh draws. The remaining tests set up positions and show what
 * enters the hash: keys of pieces and of missing castling rights, but not the side to move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/fen.h"
#include "board/hash_keys.h"
#include "common/shared_state.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

// Every word start-up drew, in drawing order, recovered from the tables.
std::vector<uint32_t> WordsDrawnAtStartUp() {
  std::vector<uint64_t> keys;
  // The square is the outer loop because the twelve tables were filled together, square by square;
  // swapping the loops would scramble the sequence.
  for (int square = 0; square < 64; ++square) {
    for (int table = 0; table < 12; ++table) keys.push_back(piece_keys[table][square]);
  }
  keys.push_back(castle_keys[1][kKingSideKey]);
  keys.push_back(castle_keys[0][kKingSideKey]);
  keys.push_back(castle_keys[1][kQueenSideKey]);
  keys.push_back(castle_keys[0][kQueenSideKey]);
  // Starts at 1 because ep_keys[0] is a constant zero that used up no draw.
  for (int square = 1; square <= 64; ++square) keys.push_back(ep_keys[square]);
  keys.push_back(book_side_keys[0]);
  keys.push_back(book_side_keys[1]);
  std::vector<uint32_t> words;
  for (uint64_t key : keys) {
    // The low half of a key was drawn before the high half.
    words.push_back(static_cast<uint32_t>(key));
    words.push_back(static_cast<uint32_t>(key >> 32));
  }
  return words;
}

// Returns a reference to the live game position, so the next set-up changes what an earlier caller
// sees.
const Position& GamePosition() {
  return shared->block_table[0]->position;
}

TEST(HashKeys, FirstWordsFormTheWhitePawnKeyOfA1) {
  const std::vector<uint32_t> words = WordsDrawnAtStartUp();
  EXPECT_EQ(words[0], 60494271u);
  EXPECT_EQ(words[1], 1217451684u);
  EXPECT_EQ(piece_keys[kWhitePawnKeys][A1], 60494271u | uint64_t{1217451684} << 32);
  EXPECT_EQ(ep_keys[0], 0u);
}

// X(n) = X(n - 55) + X(n - 24) holds from draw 55 on only when both indexes
// wrapped back to 54 and 23 after the 55th draw; the live generator must
// continue the same sequence after start-up.
TEST(HashKeys, WordsFollowTheLaggedFibonacciRecurrence) {
  std::vector<uint32_t> words = WordsDrawnAtStartUp();
  // That is 838 keys of two words each, 1676 in all; a table left out would shift the later words.
  ASSERT_EQ(words.size(), 2u * (12 * 64 + 4 + 64 + 2));
  for (size_t n = 55; n < words.size(); ++n) {
    ASSERT_EQ(words[n], static_cast<uint32_t>(words[n - 55] + words[n - 24])) << "draw " << n;
  }
  // These draws continue the start-up sequence only if nothing else has drawn from the generator
  // in between.
  for (int i = 0; i < 3; ++i) {
    const size_t n = words.size();
    const uint32_t next = DrawRandomWord();
    EXPECT_EQ(next, static_cast<uint32_t>(words[n - 55] + words[n - 24]));
    words.push_back(next);
  }
  // One key takes two draws, so its high word is draw n + 1, built from words n - 54 and n - 23.
  const size_t n = words.size();
  const uint64_t expected = static_cast<uint32_t>(words[n - 55] + words[n - 24]) |
                            uint64_t{static_cast<uint32_t>(words[n - 54] + words[n - 23])} << 32;
  EXPECT_EQ(DrawRandomKey(), expected);
}

TEST(HashKeys, DistinctKeys) {
  std::vector<uint64_t> all;
  for (auto& table : piece_keys) all.insert(all.end(), std::begin(table), std::end(table));
  for (auto& side : castle_keys) all.insert(all.end(), std::begin(side), std::end(side));
  all.insert(all.end(), ep_keys + 1, ep_keys + 65);
  // Sorting puts equal keys side by side, where adjacent_find can see them.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(HashKeys, InitialPositionCarriesOnlyPieceKeys) {
  SetupTestPosition(move_lists::kInitial);
  const Position& p = GamePosition();
  uint64_t pieces_only = 0;
  uint64_t pawns_only = 0;
  for (int square = 0; square < 64; ++square) {
    const int table = PieceKeyTableOfCode(p.board[square]);
    // A negative table number marks a square without a piece, which adds no key.
    if (table < 0) continue;
    pieces_only ^= piece_keys[table][square];
    // The pawn tables of both colours come first, so this comparison selects just the pawns.
    if (table <= kBlackPawnKeys) pawns_only ^= piece_keys[table][square];
  }
  EXPECT_EQ(p.hash_key, pieces_only);
  EXPECT_EQ(p.pawn_hash_key, pawns_only);
}

TEST(HashKeys, CastleKeysAreThoseOfAbsentRights) {
  SetupTestPosition(move_lists::kInitial);
  const Position& p = GamePosition();
  const uint64_t all_rights = p.hash_key;
  struct Case {
    int8_t white, black;
    uint64_t difference;
  };
  // Bit 1 is the king-side right and bit 2 the queen-side one, so status 2 lacks the king side and
  // brings in that key. The negative row matters because -3 & 3 is 1: testing bits without looking
  // at the sign would find a king-side right.
  const Case cases[] = {
      {2, 3, castle_keys[1][kKingSideKey]},
      {1, 3, castle_keys[1][kQueenSideKey]},
      {3, 2, castle_keys[0][kKingSideKey]},
      {3, 1, castle_keys[0][kQueenSideKey]},
      {0, 3, castle_keys[1][kKingSideKey] ^ castle_keys[1][kQueenSideKey]},
      // Castled in the search: no rights, as with status 0.
      {-3, 3, castle_keys[1][kKingSideKey] ^ castle_keys[1][kQueenSideKey]},
      {3, 3, 0},
  };
  for (const Case& c : cases) {
    PlyState state{0, c.white, c.black, 0};
    uint64_t key = 0, pawn_key = 0;
    ComposePositionKeys(&p, &state, &key, &pawn_key);
    // XOR with the full-rights key cancels the piece keys and leaves just the castling part.
    EXPECT_EQ(key ^ all_rights, c.difference) << int{c.white} << " " << int{c.black};
    EXPECT_EQ(pawn_key, p.pawn_hash_key);
  }
}

TEST(HashKeys, SideToMoveIsNotInTheKey) {
  SetupTestPosition("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  // Copied by value, since the second set-up overwrites the same position.
  const uint64_t white_key = GamePosition().hash_key;
  const uint64_t white_pawn_key = GamePosition().pawn_hash_key;
  SetupTestPosition("4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(GamePosition().hash_key, white_key);
  EXPECT_EQ(GamePosition().pawn_hash_key, white_pawn_key);
}

}  // namespace
