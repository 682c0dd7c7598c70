// Positions and books shared by the book tests.
#pragma once

#include <string>
#include <vector>

#include "book_writer.h"

namespace book_fixtures {

inline constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
inline constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
inline constexpr const char* kAfterD4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3";
inline constexpr const char* kAfterE4E5 =
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";

// A small main book: three first moves with their replies.
inline std::vector<book_writer::BookMove> MainBookMoves() {
  return {
      {kStart, "e4", 60},   {kStart, "d4", 30},   {kStart, "c4", 10},    {kAfterE4, "e5", 40},
      {kAfterE4, "c5", 15}, {kAfterD4, "d5", 25}, {kAfterD4, "Nf6", 20}, {kAfterE4E5, "Nf3", 35},
  };
}

}  // namespace book_fixtures

#include <gtest/gtest.h>

#include "book/book.h"
#include "book/book_hooks.h"
#include "common/shared_state.h"
#include "search/prepare.h"
#include "search/previous_search.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace book_fixtures {

// The selector's settings at their start-up values.
inline void RestoreBookSelectionSettings() {
  book_random = 1;
  book_width = 5;
  book_accept_mask = 0xFFFFFFFC;
  book_reject_mask = 3;
  book_weight_freq = book_weight_learn = 1.0f;
  book_weight_analysis = 0.7f;
  book_weight_eval = 0.5f;
}

// A directory of book files per test; the settings, hooks and flags the
// selector reads are put back afterwards.
class BookDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = book_writer::MakeTestDirectory();
    shared->display_mask = 0xcff;
    shared->seeking_ponder_move = 0;
    shared->book_search = 0;
    shared->halt_search = 0;
    moves_since_book = 0;
    tournament_play = 0;
  }

  void TearDown() override {
    CloseBookFiles();
    book_hooks = DefaultBookHooks();
    RestoreBookSelectionSettings();
    book_trigger = 20;
    show_book_statistics = 0;
    shared->display_mask = 0xcff;
    shared->seeking_ponder_move = 0;
    tournament_play = 0;
    moves_since_book = 0;
    book_writer::RemoveDirectory(dir_);
  }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  void WriteBook(const std::string& name, const std::vector<book_writer::BookMove>& moves) {
    book_writer::WriteFile(PathOf(name), book_writer::BookFileBytes(book_writer::RecordsOf(moves)));
  }

  // Opens the directory's books, with start-up's messages captured.
  std::string OpenBooks(int* found = nullptr) {
    testing::internal::CaptureStdout();
    const int result = OpenBookFiles(dir_.c_str());
    if (found != nullptr) *found = result;
    return testing::internal::GetCapturedStdout();
  }

  // Sets the game position up as a search would find it.
  SearchBlock* SetUpRoot(const std::string& fen) {
    SetupTestPosition(fen);
    SearchBlock* block = shared->block_table[0];
    block->ply_state[1] = block->ply_state[0];
    BuildSearchCurves(wtm);
    block->best_line[1] = PrincipalVariation{};
    return block;
  }

  // SelectBookMove from the FEN's position, its output in *output.
  int Select(const std::string& fen, std::string* output = nullptr, int root_list_ready = 0) {
    SearchBlock* block = SetUpRoot(fen);
    testing::internal::CaptureStdout();
    const int result = SelectBookMove(block, wtm, root_list_ready);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = text;
    return result;
  }

  std::string dir_;
};

}  // namespace book_fixtures
