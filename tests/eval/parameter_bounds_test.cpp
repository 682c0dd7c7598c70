// Every row of the parameter table at the ends of its range: the evaluation
// and a short search stay inside 32-bit arithmetic (the sanitizer build
// aborts on any overflow), whatever values a user may give the rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "control/settings_snapshot.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "eval_positions.h"
#include "search/search_helpers.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

using namespace eval_positions;

// Each value of every row from pattern(row, index, low, high).
template <typename Pattern>
void FillEveryRow(Pattern pattern) {
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    if (parameter == nullptr || parameter->values == nullptr) continue;
    const EvalParameterRange range = EvalParameterRangeOf(row);
    const int count = CountEvalParameterValues(*parameter);
    for (int i = 0; i < count; i++) parameter->values[i] = pattern(row, i, range.low, range.high);
  }
  MirrorSquareTables();
}

class ParameterBoundsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    saved_ = TakeEvalRows();
  }
  void TearDown() override {
    PutEvalRows(saved_);
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  }
  std::vector<std::vector<int>> saved_;
};

TEST_F(ParameterBoundsTest, EveryRowAtItsLimitsEvaluatesWithoutOverflow) {
  std::vector<std::string> positions = ReadEpdPositions(TestDataPath("wac.epd"));
  const std::vector<std::string> games = RandomGamePositions(30, 8, 120);
  positions.insert(positions.end(), games.begin(), games.end());
  using Pattern = int (*)(int, int, int, int);
  const Pattern patterns[] = {
      [](int, int, int, int high) { return high; },
      [](int, int, int low, int) { return low; },
      [](int row, int i, int low, int high) { return (row + i) % 2 ? high : low; },
      [](int row, int i, int low, int high) { return (row + i) % 2 ? low : high; },
      [](int row, int, int low, int high) { return row % 3 ? high : low; },
  };
  for (Pattern pattern : patterns) {
    FillEveryRow(pattern);
    for (const std::string& fen : positions) {
      PrepareRoot(fen);
      EvaluateRoot();
    }
    // Searches with values like these find no end: a node budget ends them.
    node_limit = 3000;
    for (size_t i = 0; i < positions.size(); i += 50) SearchFen(positions[i], 4);
    node_limit = 0;
  }
}

}  // namespace
