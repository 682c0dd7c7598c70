#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

namespace {

// Tree-order counts (pawns, knights, bishops, rooks, queens) of one side's
// men written as letters.
void CountMen(const std::string& men, int* counts) {
  for (char man : men) counts[std::string("pnbrq").find(man)]++;
}

void Counts(const std::string& white, const std::string& black, int* counts) {
  for (int k = 0; k < kMaterialLevels; ++k) counts[k] = 0;
  CountMen(white, counts);
  CountMen(black, counts + 5);
}

int Find(const std::string& white, const std::string& black) {
  int counts[kMaterialLevels];
  Counts(white, black, counts);
  return FindEndingByMaterial(counts);
}

class MaterialTree : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildTablebaseTables();
    for (int id = 1; id < kEndingCount; ++id)
      ASSERT_TRUE(RegisterEndingMaterial(&ending_table[id]));
  }
};

TEST_F(MaterialTree, EveryEndingIsFoundEitherWay) {
  for (int id = 1; id < kEndingCount; ++id) {
    const std::string name = ending_table[id].ending_name;
    const size_t second_king = name.find('k', 1);
    const std::string first = name.substr(1, second_king - 1);
    const std::string other = name.substr(second_king + 1);
    if (first == other) {
      // Same men on both sides: one leaf. kpkp keeps two tables, and its
      // second registration leaves minus its id there.
      const int expected = ending_table[id].ending_flags & kOneTableForBothSides ? id : -id;
      EXPECT_EQ(Find(first, other), expected) << name;
      continue;
    }
    EXPECT_EQ(Find(first, other), id) << name;
    EXPECT_EQ(Find(other, first), -id) << name;
  }
}

TEST_F(MaterialTree, MaterialWithoutATable) {
  EXPECT_EQ(Find("", ""), 0);
  EXPECT_EQ(Find("qqqq", ""), 0);   // four men against a bare king
  EXPECT_EQ(Find("qqq", "pp"), 0);  // five men besides the kings
  EXPECT_EQ(Find("nnnnn", ""), 0);
  int counts[kMaterialLevels] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  EXPECT_EQ(FindEndingByMaterial(counts), 0);
  counts[4] = -1;
  EXPECT_EQ(FindEndingByMaterial(counts), 0);
}

TEST_F(MaterialTree, RegistrationBeyondTheTreeFails) {
  EndingDescriptor too_many{};
  too_many.ending_id = 441;
  std::strcpy(too_many.ending_name, "kqqqqqk");
  EXPECT_FALSE(RegisterEndingMaterial(&too_many));
  std::strcpy(too_many.ending_name, "kppkppp");
  EXPECT_FALSE(RegisterEndingMaterial(&too_many));
  // Registering an ending again changes nothing.
  ASSERT_TRUE(RegisterEndingMaterial(&ending_table[19]));
  EXPECT_EQ(Find("q", "r"), 19);
  EXPECT_EQ(Find("r", "q"), -19);
}

}  // namespace
