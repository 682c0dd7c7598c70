// The settings that personality and player tests change, taken when a test
// starts and put back when it ends, so each test sees the defaults.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "book/book_settings.h"
#include "book/book_streams.h"
#include "common/shared_state.h"
#include "control/game_state.h"
#include "control/player_lists.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "game/directories.h"
#include "search/search_output.h"
#include "search/search_settings.h"

// Every row's values in row order; a row without values has none.
inline std::vector<std::vector<int>> TakeEvalRows() {
  // One slot per row number, empty ones included, so that PutEvalRows can use the same index.
  std::vector<std::vector<int>> rows(kEvalParameterRows);
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    if (parameter == nullptr) continue;
    const int count = CountEvalParameterValues(*parameter);
    rows[row].assign(parameter->values, parameter->values + count);
  }
  return rows;
}

// Writes through the pointers in the parameter table, with the saved length as the bound, so the
// rows must come from TakeEvalRows.
inline void PutEvalRows(const std::vector<std::vector<int>>& rows) {
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    if (parameter == nullptr) continue;
    for (size_t i = 0; i < rows[row].size(); i++) parameter->values[i] = rows[row][i];
  }
  // Runs last, when every row has its saved values again, so the mirrored tables match them.
  MirrorSquareTables();
}

// Works by scope: construction copies the settings and destruction writes them back, even when a
// test leaves early on a failed assertion. Snapshots that overlap must end in reverse order, or
// the older values are overwritten by the newer ones.
class SettingsSnapshot {
 public:
  SettingsSnapshot()
      : rows_(TakeEvalRows()),
        extensions_{one_reply_extension,   check_extension,    recapture_extension,
                    mate_threat_extension, null_reduction_min, null_reduction_max},
        play_{book_width,
              kibitz_level,
              shared->opponent_is_engine,
              time_usage_percent,
              draw_acceptance,
              resign_threshold,
              resign_moves,
              draw_offer_moves,
              tournament_play,
              draw_score_setting,
              wtm},
        streams_{main_book_stream, books_stream, computer_book_stream, selection_book_stream},
        lists_(player_lists),
        books_(special_player_book),
        personalities_(special_player_personality),
        book_directory_(book_directory),
        personality_directory_(personality_directory) {}
  ~SettingsSnapshot() {
    PutEvalRows(rows_);
    // Same order as the initializer of extensions_, since values are matched by position alone. A
    // new setting needs an entry in both lists and a larger array size.
    int* extensions[] = {&one_reply_extension,   &check_extension,    &recapture_extension,
                         &mate_threat_extension, &null_reduction_min, &null_reduction_max};
    for (size_t i = 0; i < extensions_.size(); i++) *extensions[i] = extensions_[i];
    // Also matched by position, here with play_; swapping two entries would silently exchange two
    // settings.
    int* play[] = {&book_width,
                   &kibitz_level,
                   &shared->opponent_is_engine,
                   &time_usage_percent,
                   &draw_acceptance,
                   &resign_threshold,
                   &resign_moves,
                   &draw_offer_moves,
                   &tournament_play,
                   &draw_score_setting,
                   &wtm};
    for (size_t i = 0; i < play_.size(); i++) *play[i] = play_[i];
    // A test's own selection book is closed here unless it is a start-up one.
    if (selection_book_stream != nullptr && selection_book_stream != streams_[3] &&
        selection_book_stream != streams_[0] && selection_book_stream != streams_[1] &&
        selection_book_stream != streams_[2]) {
      // The closed handle is still in the global at this point, and the assignments just below
      // replace it.
      std::fclose(selection_book_stream);
    }
    // The indexes follow the order in which the constructor filled streams_: main, books,
    // computer, selection.
    main_book_stream = streams_[0];
    books_stream = streams_[1];
    computer_book_stream = streams_[2];
    selection_book_stream = streams_[3];
    player_lists = lists_;
    special_player_book = books_;
    special_player_personality = personalities_;
    SetDirectory(book_directory, book_directory_.c_str(), "book directory");
    SetDirectory(personality_directory, personality_directory_.c_str(), "personality directory");
  }

 private:
  // The outer index is the row number, and a row without values stays an empty vector.
  std::vector<std::vector<int>> rows_;
  std::array<int, 6> extensions_;
  std::array<int, 11> play_;
  // Holds borrowed handles, not reopened files, so a test must not close a start-up stream.
  std::array<FILE*, 4> streams_;
  std::array<PlayerSlots, kPlayerListCount> lists_;
  std::array<std::string, kPlayerListSlots> books_;
  std::array<std::string, kPlayerListSlots> personalities_;
  // A copy of the text, so it keeps the old path when the global directory is overwritten.
  std::string book_directory_;
  std::string personality_directory_;
};
