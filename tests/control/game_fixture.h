// A game for the game-control and game-loop tests: a fresh log directory
// with its record file, the initial position, and moves played as the game
// loop plays them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "control/game_state.h"
#include "control/log_files.h"
#include "control_fixture.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "search/search_settings.h"
#include "test_support.h"

class GameTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_directory_, log_directory, sizeof log_directory);
    SetDirectory(log_directory, directory_.path().c_str(), "test");
    testing::internal::CaptureStdout();
    OpenLogFilesAtStartup(0);
    testing::internal::GetCapturedStdout();
    start_fen[0] = '\0';
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    wtm = 1;
    shared->move_number = 1;
  }
  void TearDown() override {
    CloseLogFiles();
    std::memcpy(log_directory, saved_directory_, sizeof log_directory);
    log_number = 0;
    start_fen[0] = '\0';
  }

  // Plays san for the side to move and records it.
  static void Play(const char* san) {
    SearchBlock* block = shared->block_table[0];
    char text[kMaxMoveTextLength + 1];
    std::snprintf(text, sizeof text, "%s", san);
    const Move move = ParseMoveText(block, text, 0, wtm, 0, 0);
    ASSERT_NE(move, 0u) << san;
    WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm), san);
    PlayGameMove(block, move, wtm);
    wtm ^= 1;
    if (wtm) shared->move_number++;
  }
  static std::string Run(const char* line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line);
    return testing::internal::GetCapturedStdout();
  }
  // Whether the game position is the one fen names (board and side).
  static bool PositionIs(const char* fen) {
    const Position now = shared->block_table[0]->position;
    const int side = wtm;
    SetupTestPosition(fen);
    const bool same =
        std::memcmp(now.board, shared->block_table[0]->position.board, sizeof now.board) == 0 &&
        side == wtm;
    shared->block_table[0]->position = now;
    wtm = side;
    return same;
  }

  TempDirectory directory_;
  ControlStateGuard guard_;
  char saved_directory_[kDirectorySize];
};
