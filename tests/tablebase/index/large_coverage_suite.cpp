// The five- and six-man index functions against their tables: the largest
// index of a legal placement plus one is the table's length, and two
// placements share an index only when they are symmetry images.
//
// Every run searches each function's largest index (all king pairs ranked,
// every group placement of the best, every placement of the others around
// the best group) and checks one block of placements per king pair drawn:
// kings and all but two men fixed, the two free men everywhere, once for
// each choice of the two. --exhaustive walks every placement of the
// five-man endings (one bit per entry) and frees three men per block in
// many more blocks of the six-man endings.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "index/large_coverage.h"
#include "tablebase/endings.h"

namespace {

bool exhaustive = false;

struct Function {
  int ending_id;
  int side;
};

void PrintTo(const Function& f, std::ostream* out) {
  *out << ending_table[f.ending_id].ending_name << (f.side ? " B" : " W");
}

int Men(int ending_id) {
  return static_cast<int>(std::strlen(ending_table[ending_id].ending_name));
}

class LargeIndex : public testing::TestWithParam<Function> {};

TEST_P(LargeIndex, LargestIndexIsTheTableLength) {
  const Function f = GetParam();
  const CoverageReport report = FindLargestIndex(f.ending_id, f.side, 1 + f.ending_id);
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.largest, ending_table[f.ending_id].entry_count[f.side]);
}

TEST_P(LargeIndex, OnlySymmetryImagesShareAnIndex) {
  const Function f = GetParam();
  const bool six_men = Men(f.ending_id) == 6;
  if (exhaustive && !six_men) {
    const CoverageReport report = WalkEveryPlacement(f.ending_id, f.side);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.largest, ending_table[f.ending_id].entry_count[f.side]);
    return;
  }
  const int king_pairs = exhaustive ? 16 : 1;
  const int free = exhaustive ? 3 : 2;
  uint64_t placements = 0;
  for (const Block& block : RandomBlocks(f.ending_id, f.side, king_pairs, free, 7 * f.ending_id)) {
    const CoverageReport report = CheckBlock(f.ending_id, f.side, block);
    ASSERT_EQ(report.error, "") << "king " << block.king << " other king " << block.other_king;
    placements += report.placements;
  }
  EXPECT_GT(placements, 0u);
}

std::vector<Function> Functions(int first_id, int last_id, bool pawns) {
  std::vector<Function> functions;
  for (int id = first_id; id <= last_id; ++id) {
    const bool has_pawn = std::strchr(ending_table[id].ending_name, 'p') != nullptr;
    if (has_pawn != pawns) continue;
    functions.push_back({id, 0});
    functions.push_back({id, 1});
  }
  return functions;
}

std::vector<Function> Both(int first_id, int last_id) {
  std::vector<Function> functions = Functions(first_id, last_id, false);
  const std::vector<Function> pawns = Functions(first_id, last_id, true);
  functions.insert(functions.end(), pawns.begin(), pawns.end());
  return functions;
}

std::string Name(const testing::TestParamInfo<Function>& info) {
  return std::string(ending_table[info.param.ending_id].ending_name) +
         (info.param.side ? "_B" : "_W");
}

INSTANTIATE_TEST_SUITE_P(TwoAgainstOne, LargeIndex, testing::ValuesIn(Functions(36, 110, false)),
                         Name);
INSTANTIATE_TEST_SUITE_P(TwoAgainstOnePawns, LargeIndex,
                         testing::ValuesIn(Functions(36, 110, true)), Name);
INSTANTIATE_TEST_SUITE_P(ThreeAgainstNone, LargeIndex, testing::ValuesIn(Both(111, 145)), Name);
INSTANTIATE_TEST_SUITE_P(TwoAgainstTwo, LargeIndex, testing::ValuesIn(Both(146, 200)), Name);
INSTANTIATE_TEST_SUITE_P(TwoAgainstTwoPawns, LargeIndex, testing::ValuesIn(Both(201, 265)), Name);
INSTANTIATE_TEST_SUITE_P(ThreeAgainstOne, LargeIndex, testing::ValuesIn(Both(266, 345)), Name);
INSTANTIATE_TEST_SUITE_P(ThreeAgainstOnePawns, LargeIndex, testing::ValuesIn(Both(346, 440)), Name);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--exhaustive") == 0) exhaustive = true;
  }
  return RUN_ALL_TESTS();
}
