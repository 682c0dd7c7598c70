// What the learning tests share: a directory with a book and the learning
// files open in it, a game record the test plays moves into, and the game
// state that learning reads put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "book/book.h"
#include "book_fixtures.h"
#include "book_writer.h"
#include "common/shared_state.h"
#include "control/game_state.h"
#include "control/player_lists.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "search/hash_table.h"
#include "test_support.h"

namespace learn_fixtures {

// Today's date as the learning logs write it.
inline std::string TodayTag() {
  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y.%m.%d", std::localtime(&now));
  return std::string("[White \"\"]\n[Black \"\"]\n[Date \"") + date + "\"]\n";
}

class LearningTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = book_writer::MakeTestDirectory();
    saved_flags_ = learn_flags;
    learn_flags = 7;
    moves_since_book = 0;
    rating_self = rating_opponent = 0;
    shared->engine_side = 1;
    shared->display_mask = 0xcff;
    shared->target_time = 1000;
    start_fen[0] = '\0';
    game_tag_white[0] = game_tag_black[0] = '\0';
    for (int i = 0; i <= kExitSearches; i++) exit_search_values[i] = exit_search_depths[i] = 0;
    position_learn_trigger = 33;
    position_learn_cutoff = -200;
    EmptyHashTables();
    NewGame();
  }

  void TearDown() override {
    CloseBookFiles();
    CloseLearningFiles();
    if (game_record_stream != nullptr) std::fclose(game_record_stream);
    game_record_stream = nullptr;
    learn_flags = saved_flags_;
    moves_since_book = 0;
    shared->engine_side = 0;
    shared->target_time = 0;
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    shared->move_number = 1;
    EmptyHashTables();
    book_writer::RemoveDirectory(dir_);
  }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  void WriteBook(const std::vector<book_writer::BookMove>& moves) {
    book_writer::WriteFile(PathOf("book.bin"),
                           book_writer::BookFileBytes(book_writer::RecordsOf(moves)));
  }

  // Opens the directory's books and learning files, their messages
  // captured, and starts a new game.
  std::string OpenFiles() {
    testing::internal::CaptureStdout();
    OpenBookFiles(dir_.c_str());
    OpenLearningFiles(dir_.c_str());
    NewGame();
    return testing::internal::GetCapturedStdout();
  }

  // A fresh game record and the start position, White to move.
  void NewGame() {
    if (game_record_stream != nullptr) std::fclose(game_record_stream);
    game_record_stream = std::fopen(PathOf("game.001").c_str(), "wb+");
    ASSERT_NE(game_record_stream, nullptr);
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    shared->move_number = 1;
  }

  // Plays the moves on the game as the game loop does: the record slot,
  // the game move, the side and the move number.
  void Play(const std::vector<std::string>& sans) {
    SearchBlock* block = shared->block_table[0];
    for (const std::string& san : sans) {
      std::string text = san;
      const Move move = ParseMoveText(block, text.data(), 0, wtm, 1, 0);
      ASSERT_NE(move, 0u) << san;
      WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm),
                          FormatMoveText(block, move, 0, wtm));
      PlayGameMove(block, move, wtm);
      if (!wtm) shared->move_number++;
      wtm ^= 1;
    }
  }

  // The record of move san from fen as book.bin holds it now.
  BookRecord RecordNow(const std::string& fen, const std::string& san) {
    const uint64_t key = book_writer::KeyOfMove(fen, san);
    BookCluster* cluster = &book_cluster_buffer;
    EXPECT_GT(ReadBookCluster(main_book_stream, shared->block_table[0]->position.hash_key, cluster),
              0);
    const int found = FindBookRecord(cluster, key);
    EXPECT_GE(found, 0) << san;
    return found >= 0 ? cluster->records[found] : BookRecord{};
  }

  std::string ReadText(const std::string& name) const {
    const std::vector<uint8_t> bytes = book_writer::ReadFile(PathOf(name));
    return std::string(bytes.begin(), bytes.end());
  }

  std::string dir_;
  int saved_flags_ = 7;
};

}  // namespace learn_fixtures
