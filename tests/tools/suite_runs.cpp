// The WAC, Bratko-Kopec and Stockfish-checked mate suites through the "test"
// command. The summary and every verdict line are checked against a count
// made apart from the tool: each position's played move (from its progress
// line) against the move texts of the file's own "bm"/"am" field.
//
// By default each position is searched to a small fixed depth, so that the
// run is short; with --slow each gets one second, as a game move would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "control/control_fixture.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

bool slow_run = false;

struct Expected {
  bool avoid;
  std::vector<std::string> moves;
};

// A move text without its check, mate and comment marks.
std::string Bare(std::string text) {
  while (!text.empty() && std::strchr("+#!?", text.back()) != nullptr) text.pop_back();
  return text;
}

// The moves of every position, read from the file's "bm"/"am" field (up to
// its ';').
std::vector<Expected> ReadSolutions(const std::string& path) {
  std::vector<Expected> positions;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t at = line.find(" bm ");
    const bool avoid = at == std::string::npos;
    if (avoid) at = line.find(" am ");
    if (at == std::string::npos) continue;
    std::istringstream field(line.substr(at + 4, line.find(';', at) - at - 4));
    Expected expected{avoid, {}};
    for (std::string move; field >> move;) {
      if (!Bare(move).empty()) expected.moves.push_back(Bare(move));
    }
    positions.push_back(expected);
  }
  return positions;
}

// One searched position as its progress and verdict lines show it.
struct Shown {
  int positions_in_file = 0;
  std::string played;
  std::string verdict;  // "correct" or "incorrect"
  int right_so_far = 0;
};

// The progress line "position N of M (name): played X, depth D, ..." and
// the verdict line "-----...> solution V (R/N)." of every position, in order.
std::vector<Shown> ReadShownPositions(const std::string& output) {
  std::vector<Shown> shown;
  const std::string verdict = "----------------------> solution ";
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    int number = 0, of = 0;
    const size_t played = line.find(": played ");
    if (std::sscanf(line.c_str(), "position %d of %d", &number, &of) == 2 &&
        played != std::string::npos) {
      Shown next;
      next.positions_in_file = of;
      next.played = line.substr(played + 9, line.find(',', played) - played - 9);
      shown.push_back(next);
    } else if (line.compare(0, verdict.size(), verdict) == 0 && !shown.empty()) {
      const std::string rest = line.substr(verdict.size());
      shown.back().verdict = rest.substr(0, rest.find(' '));
      shown.back().right_so_far = std::atoi(rest.c_str() + rest.find('(') + 1);
    }
  }
  return shown;
}

// The number of a summary line: its label, dots, then the value.
double Summary(const std::string& output, const std::string& label) {
  const size_t at = output.find("\n" + label + ".");
  if (at == std::string::npos) return -1;
  return std::atof(output.c_str() + output.find_first_not_of(". ", at + 1 + label.size()));
}

struct SuiteFile {
  const char* name;  // for the test's name
  const char* file;
  bool shared_data;  // in tests/data, else in tests/tools/data
};

void PrintTo(const SuiteFile& suite, std::ostream* out) {
  *out << suite.file;
}

class SuiteRunTest : public testing::TestWithParam<SuiteFile> {};

TEST_P(SuiteRunTest, SummaryAgreesWithAnIndependentCount) {
  const SuiteFile& suite = GetParam();
  const std::string path = suite.shared_data ? TestDataPath(suite.file)
                                             : std::string(OLVANE_TOOLS_DATA) + "/" + suite.file;
  const std::vector<Expected> expected = ReadSolutions(path);
  ASSERT_FALSE(expected.empty());
  SharedState& s = *shared;
  s.display_mask = 0xc00;
  s.threads_wanted = 1;
  depth_limit = slow_run ? 0 : 4;
  s.fixed_move_time = slow_run ? 100 : 6000;
  testing::internal::CaptureStdout();
  ExecuteLine(("test " + path).c_str());
  const std::string output = testing::internal::GetCapturedStdout();

  const std::vector<Shown> shown = ReadShownPositions(output);
  ASSERT_EQ(shown.size(), expected.size()) << output;
  int right = 0;
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(shown[i].positions_in_file, static_cast<int>(expected.size()));
    bool listed = false;
    for (const std::string& move : expected[i].moves)
      listed = listed || move == Bare(shown[i].played);
    const bool correct = expected[i].avoid ? !listed : listed;
    right += correct;
    EXPECT_EQ(shown[i].verdict, correct ? "correct" : "incorrect") << "position " << i + 1;
    EXPECT_EQ(shown[i].right_so_far, right) << "position " << i + 1;
  }
  const int total = static_cast<int>(expected.size());
  EXPECT_EQ(Summary(output, "total positions searched"), total);
  EXPECT_EQ(Summary(output, "number right"), right);
  EXPECT_EQ(Summary(output, "number wrong"), total - right);
  EXPECT_EQ(Summary(output, "percentage right"), right * 100 / total);
  EXPECT_EQ(Summary(output, "percentage wrong"), (total - right) * 100 / total);
  std::cout << suite.file << ": " << right << " of " << total << " right, average depth "
            << Summary(output, "average search depth")
            << (slow_run ? " (1 s a position)\n" : " (depth 4)\n");
}

INSTANTIATE_TEST_SUITE_P(Suites, SuiteRunTest,
                         testing::Values(SuiteFile{"wac", "wac.epd", true},
                                         SuiteFile{"bratko_kopec", "bratko-kopec.epd", true},
                                         SuiteFile{"mates", "mate.epd", false}),
                         [](const testing::TestParamInfo<SuiteFile>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; i++) slow_run = slow_run || std::strcmp(argv[i], "--slow") == 0;
  InitEngineForTests();
  return RUN_ALL_TESTS();
}
