#include "control/log_files.h"

#include <cstdio>
#include <string>

#include "common/shared_state.h"
#include "control/commands.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "input/tokenizer.h"
#include "output/output.h"

namespace {

void CloseStream(FILE** stream) {
  if (*stream != nullptr) std::fclose(*stream);
  *stream = nullptr;
}

// With no pair the game still needs a record, so that moves can be taken
// back; it just leaves no file behind.
void OpenFreshPair(int first) {
  log_number = CreateLogPair(log_directory, first, &log_stream, &game_record_stream);
  if (log_number != 0) {
    NameLogPair(log_number);
    return;
  }
  log_number = kMaxLogNumber;
  PrintMasked(kDisplayAlways, "ERROR.  no new log file can be made in %s: nothing is logged.\n",
              log_directory);
  game_record_stream = std::tmpfile();
  log_path.clear();
  game_record_path.clear();
}

// Reopens the last pair; false (nothing left open) when either is missing.
bool ReopenPair(int number) {
  if (number < 1) return false;
  log_stream = std::fopen(LogPairFileName(log_directory, "log", number).c_str(), "ab");
  game_record_stream = std::fopen(LogPairFileName(log_directory, "game", number).c_str(), "rb+");
  if (log_stream != nullptr && game_record_stream != nullptr) {
    NameLogPair(number);
    return true;
  }
  CloseStream(&log_stream);
  CloseStream(&game_record_stream);
  return false;
}

}  // namespace

void OpenLogFilesAtStartup(int continue_flag) {
  if (!continue_flag) {
    OpenFreshPair(1);
    return;
  }
  const int last = FirstFreeLogNumber(log_directory) - 1;
  if (ReopenPair(last)) {
    log_number = last;
    // The whole record, by the replay that knows passes: a game that Black
    // began opens with White's.
    if (ComposeInputLine("reset %d", kMaxReplaySlots)) ExecuteCommand(shared->block_table[0]);
    return;
  }
  PrintMasked(kDisplayGeneral, "\nsorry.  nothing to continue.\n\n");
  OpenFreshPair(last + 1);
}

void StartNextLogFiles() {
  const bool had_log = log_stream != nullptr;
  CloseStream(&log_stream);
  CloseStream(&game_record_stream);
  if (had_log) {
    OpenFreshPair(log_number + 1);
    return;
  }
  log_path.clear();
  // Without a log the game file is this engine's own: it starts again. The
  // name is the one it was made under, whatever the log directory is now.
  if (!game_record_path.empty()) game_record_stream = std::fopen(game_record_path.c_str(), "wb+");
  if (game_record_stream == nullptr) {
    game_record_stream = std::tmpfile();
    game_record_path.clear();
  }
}

void CloseLogFiles() {
  CloseStream(&log_stream);
  CloseStream(&game_record_stream);
  log_path.clear();
  game_record_path.clear();
}
