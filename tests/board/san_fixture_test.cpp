// The SAN writer and reader against an independent library: data/san_fixture.txt
// holds positions with the SAN of every legal move as chess.js writes it
// (data/make_san_fixture.cjs made it from seeded random games).
// Every move agrees exactly: piece disambiguation (file first, then rank,
// then the whole origin square; chess.js picks the same because it also
// counts only legal moves), castling, en passant, promotions with and
// without capture ("exd8=Q"), and the "+" and "#" signs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

using move_lists::MoveText;

std::string FixturePath() {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / "san_fixture.txt").string();
}

struct FixturePosition {
  std::string fen;
  std::map<std::string, std::string> san_by_move;  // "e7e8q" -> "e8=Q+"
};

std::vector<FixturePosition> ReadFixture() {
  std::vector<FixturePosition> positions;
  std::ifstream in(FixturePath());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t semicolon = line.find(';');
    FixturePosition position{line.substr(0, semicolon), {}};
    std::istringstream entries(line.substr(semicolon + 1));
    for (std::string entry; entries >> entry;) {
      const size_t colon = entry.find(':');
      position.san_by_move[entry.substr(0, colon)] = entry.substr(colon + 1);
    }
    positions.push_back(position);
  }
  return positions;
}

bool IsPromotionCapture(const std::string& san) {
  return san.size() >= 6 && san[0] >= 'a' && san[0] <= 'h' && san[1] == 'x' && san[4] == '=';
}

TEST(SanFixture, WriterAgreesWithChessJs) {
  const std::vector<FixturePosition> positions = ReadFixture();
  ASSERT_GE(positions.size(), 500u) << FixturePath();
  SearchBlock* block = move_lists::BlockZero();
  long_output = 0;
  int compared = 0, promotion_captures = 0;
  std::vector<std::string> differences;
  for (const FixturePosition& position : positions) {
    testing::internal::CaptureStdout();
    SetupTestPosition(position.fen);
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "") << position.fen;
    const std::vector<Move> legal = move_lists::LegalMoves(block, 0, wtm);
    EXPECT_EQ(legal.size(), position.san_by_move.size()) << position.fen;
    for (Move move : legal) {
      const auto found = position.san_by_move.find(MoveText(move));
      if (found == position.san_by_move.end()) {
        differences.push_back(position.fen + ": " + MoveText(move) + " not in chess.js");
        continue;
      }
      const std::string ours = FormatMoveText(block, move, 0, wtm);
      promotion_captures += IsPromotionCapture(ours);
      ++compared;
      if (ours != found->second) {
        differences.push_back(position.fen + ": " + ours + " vs " + found->second);
      }
    }
  }
  EXPECT_TRUE(differences.empty())
      << differences.size() << " differences, first ones:\n"
      << testing::PrintToString(std::vector<std::string>(
             differences.begin(), differences.begin() + std::min<size_t>(differences.size(), 20)));
  EXPECT_GT(compared, 10000);
  EXPECT_GT(promotion_captures, 50);  // the fixture does hold them
}

// The reader takes the library's SAN, standard notation without our forms,
// to the same move.
TEST(SanFixture, ReaderReadsChessJs) {
  const std::vector<FixturePosition> positions = ReadFixture();
  ASSERT_GE(positions.size(), 500u) << FixturePath();
  SearchBlock* block = move_lists::BlockZero();
  std::vector<std::string> failures;
  for (const FixturePosition& position : positions) {
    testing::internal::CaptureStdout();
    SetupTestPosition(position.fen);
    testing::internal::GetCapturedStdout();
    for (Move move : move_lists::LegalMoves(block, 0, wtm)) {
      const auto found = position.san_by_move.find(MoveText(move));
      if (found == position.san_by_move.end()) continue;
      char text[32];
      std::strcpy(text, found->second.c_str());
      if (ParseMoveText(block, text, 0, wtm, 1, 0) != move) {
        failures.push_back(position.fen + ": " + found->second);
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size()
                                << " failures: " << testing::PrintToString(failures);
}

}  // namespace
