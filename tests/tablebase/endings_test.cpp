#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

namespace {

struct Sides {
  std::string first;
  std::string other;
};

// The search starts at 1 to pass the first king. In kqrkqb it finds the second king at 3, which
// gives "qr" and "qb"; kk gives two empty strings.
Sides SplitName(const std::string& name) {
  const size_t second_king = name.find('k', 1);
  return {name.substr(1, second_king - 1), name.substr(second_king + 1)};
}

// The position in the string is the strength, from 0 for a pawn to 4 for a queen, so a larger
// value means a stronger man.
int Strength(char man) {
  return static_cast<int>(std::string("pnbrq").find(man));
}

int PawnCount(const std::string& men) {
  int pawns = 0;
  for (char man : men) pawns += man == 'p';
  return pawns;
}

const EndingDescriptor& Named(const char* name) {
  for (const EndingDescriptor& ending : ending_table) {
    if (std::strcmp(ending.ending_name, name) == 0) return ending;
  }
  // ADD_FAILURE does not end the test, so a reference must still be returned; the caller goes on
  // with the entry at 0.
  ADD_FAILURE() << "no ending " << name;
  return ending_table[0];
}

TEST(EndingTable, IdsAndNames) {
  std::set<std::string> names;
  for (int id = 0; id < kEndingCount; ++id) {
    const EndingDescriptor& ending = ending_table[id];
    EXPECT_EQ(ending.ending_id, id);
    EXPECT_TRUE(names.insert(ending.ending_name).second) << ending.ending_name;
  }
  EXPECT_STREQ(ending_table[0].ending_name, "kk");
  EXPECT_STREQ(ending_table[1].ending_name, "kpk");
  EXPECT_STREQ(ending_table[kLargestEndingId].ending_name, "kqqpkq");
}

// The first-named side has more men, or as many and stronger ones at the
// first difference; each side's men run from the strongest down.
TEST(EndingTable, NamesPutTheStrongerSideFirst) {
  // Starts at 1 because kk has no men to compare.
  for (int id = 1; id < kEndingCount; ++id) {
    const std::string name = ending_table[id].ending_name;
    const Sides sides = SplitName(name);
    for (const std::string& men : {sides.first, sides.other}) {
      for (size_t k = 1; k < men.size(); ++k) {
        EXPECT_GE(Strength(men[k - 1]), Strength(men[k])) << name;
      }
    }
    ASSERT_GE(sides.first.size(), sides.other.size()) << name;
    if (sides.first.size() == sides.other.size()) {
      size_t k = 0;
      while (k < sides.first.size() && sides.first[k] == sides.other[k]) ++k;
      // When both sides have the same men, k has run to the end and nothing is left to compare. In
      // kqrkqb the queens match, and the rook, 3, must exceed the bishop, 2.
      if (k < sides.first.size()) {
        EXPECT_GT(Strength(sides.first[k]), Strength(sides.other[k])) << name;
      }
    }
  }
}

// Ids run by number of men, then by how they are split between the sides,
// then (six men) without pawns before with them.
TEST(EndingTable, IdsRunByGroups) {
  struct Group {
    int first_id;
    int last_id;
    size_t first_men;
    size_t other_men;
    int pawns;  // -1 any, 0 none, 1 some
  };
  // The ranges follow each other without a gap, and their lengths can be counted. Two men against
  // one give 15 * 5 = 75 endings, ids 36 to 110; two against two without pawns pair 10 sets
  // regardless of order, 10 * 11 / 2 = 55, ids 146 to 200.
  const Group groups[] = {{1, 5, 1, 0, -1},    {6, 20, 1, 1, -1},    {21, 35, 2, 0, -1},
                          {36, 110, 2, 1, -1}, {111, 145, 3, 0, -1}, {146, 200, 2, 2, 0},
                          {201, 265, 2, 2, 1}, {266, 345, 3, 1, 0},  {346, 440, 3, 1, 1}};
  for (const Group& group : groups) {
    for (int id = group.first_id; id <= group.last_id; ++id) {
      const Sides sides = SplitName(ending_table[id].ending_name);
      EXPECT_EQ(sides.first.size(), group.first_men) << id;
      EXPECT_EQ(sides.other.size(), group.other_men) << id;
      const int pawns = PawnCount(sides.first) + PawnCount(sides.other);
      if (group.pawns >= 0) {
        EXPECT_EQ(pawns > 0, group.pawns == 1) << id;
      }
    }
  }
  // A few fixed points inside the groups.
  EXPECT_EQ(Named("kqkr").ending_id, 19);
  EXPECT_EQ(Named("kbnk").ending_id, 25);
  EXPECT_EQ(Named("kppkp").ending_id, 36);
  EXPECT_EQ(Named("kbnkn").ending_id, 57);
  EXPECT_EQ(Named("kqqqk").ending_id, 145);
  EXPECT_EQ(Named("kqrkqb").ending_id, 200);
  EXPECT_EQ(Named("krbnkn").ending_id, 330);
  EXPECT_EQ(Named("kqqqkp").ending_id, 380);
}

TEST(EndingTable, Flags) {
  int one_table = 0;
  int two_byte = 0;
  int split = 0;
  for (int id = 1; id < kEndingCount; ++id) {
    const EndingDescriptor& ending = ending_table[id];
    const Sides sides = SplitName(ending.ending_name);
    one_table += (ending.ending_flags & kOneTableForBothSides) != 0;
    two_byte += (ending.ending_flags & kTwoByteEntries) != 0;
    split += (ending.ending_flags & kSplitIntoExtents) != 0;
    // One table serves both sides exactly when both have the same men, but
    // for kpkp, which keeps two.
    const bool same_men = sides.first == sides.other;
    EXPECT_EQ((ending.ending_flags & kOneTableForBothSides) != 0, same_men && id != 6)
        << ending.ending_name;
    if (ending.ending_flags & kOneTableForBothSides) {
      EXPECT_EQ(ending.entry_count[0], ending.entry_count[1]) << ending.ending_name;
    }
    EXPECT_GT(ending.entry_count[0], 0u) << ending.ending_name;
    EXPECT_GT(ending.entry_count[1], 0u) << ending.ending_name;
  }
  // Equal men occur 5 times with one man a side and 15 times with two, 20 in all, and leaving out
  // kpkp makes 19. The loop skips kk, whose flag is checked on its own below.
  EXPECT_EQ(one_table, 19);
  EXPECT_EQ(two_byte, 64);
  EXPECT_EQ(split, 153);
  EXPECT_EQ(ending_table[0].ending_flags, kOneTableForBothSides);
}

TEST(EndingTable, TableLengths) {
  struct Case {
    const char* name;
    uint64_t white;
    uint64_t black;
  };
  const Case cases[] = {
      {"kpk", 81664, 84012},
      {"knk", 26282, 28644},
      {"krk", 27030, 28644},
      {"kpkp", 3863492, 3863492},
      {"knkn", 1603202, 1603202},
      {"kqkr", 1563735, 1649196},
      {"kbnk", 1550620, 1747284},
      {"knpk", 4648581, 5124732},
      {"kqqk", 698739, 873642},
      {"kbnkn", 93037200, 96192120},
      {"kbnpkb", 16186823401, 18096480000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Named(c.name).entry_count[0], c.white) << c.name;
    EXPECT_EQ(Named(c.name).entry_count[1], c.black) << c.name;
  }
  uint64_t largest = 0;
  for (const EndingDescriptor& ending : ending_table) {
    largest = std::max({largest, ending.entry_count[0], ending.entry_count[1]});
  }
  // This length does not fit in 32 bits, so entry counts and indices into such a table need 64-bit
  // types.
  EXPECT_EQ(largest, 18096480000u);
}

TEST(EndingTable, Extents) {
  EXPECT_EQ(ExtentCount(&Named("krk"), 0), 1);
  // 18096480000 entries over 2147483648 a file is about 8.4, which rounds up to 9.
  EXPECT_EQ(ExtentCount(&Named("kbnpkb"), 1), 9);   // one byte: 2^31 entries a file
  EXPECT_EQ(ExtentCount(&Named("kqpkqp"), 0), 12);  // two bytes: 2^30 entries a file
  EXPECT_EQ(ExtentCount(&Named("krnkbn"), 0), 6);
  EXPECT_EQ(ExtentCount(&Named("kqbnkq"), 1), 3);
  for (const EndingDescriptor& ending : ending_table) {
    EXPECT_LE(ExtentCount(&ending, 0), kMaxExtents);
    EXPECT_LE(ExtentCount(&ending, 1), kMaxExtents);
  }
}

TEST(EndingTable, EveryEndingHasBothIndexFunctions) {
  BuildTablebaseTables();
  EXPECT_EQ(ending_table[0].index_fn[0], nullptr);
  for (int id = 1; id < kEndingCount; ++id) {
    EXPECT_NE(ending_table[id].index_fn[0], nullptr) << ending_table[id].ending_name;
    EXPECT_NE(ending_table[id].index_fn[1], nullptr) << ending_table[id].ending_name;
  }
}

}  // namespace
