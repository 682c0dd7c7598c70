// Every legal placement of the four-man endings through both index
// functions: the largest index plus one is the table length, and only
// symmetry images share an index.
//
// Without arguments the side to move's king stands only where the index
// functions normalise it, which reaches every index (the images elsewhere
// share their indices, as the tablebase tests check); with --every-king it
// stands everywhere, about six times the work. The CTest entries of every
// build run one function of each layout; the slow entry runs all of them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "index/index_coverage.h"
#include "tablebase/endings.h"

namespace {

bool every_king = false;

struct Function {
  int ending_id;
  int side;
};

void PrintTo(const Function& f, std::ostream* out) {
  *out << ending_table[f.ending_id].ending_name << (f.side ? " B" : " W");
}

class FourManIndex : public testing::TestWithParam<Function> {};

TEST_P(FourManIndex, CoversTheTableExactly) {
  const Function f = GetParam();
  const IndexCoverage coverage = CoverIndexFunction(f.ending_id, f.side, every_king);
  EXPECT_EQ(coverage.error, "");
  EXPECT_EQ(coverage.largest, ending_table[f.ending_id].entry_count[f.side]);
  EXPECT_GT(coverage.placements, 0u);
}

std::vector<Function> FourManFunctions() {
  std::vector<Function> functions;
  for (int id = 6; id <= 35; ++id) {
    functions.push_back({id, 0});
    functions.push_back({id, 1});
  }
  return functions;
}

INSTANTIATE_TEST_SUITE_P(Endings, FourManIndex, testing::ValuesIn(FourManFunctions()),
                         [](const testing::TestParamInfo<Function>& info) {
                           return std::string(ending_table[info.param.ending_id].ending_name) +
                                  (info.param.side ? "_B" : "_W");
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every-king") == 0) every_king = true;
  }
  return RUN_ALL_TESTS();
}
