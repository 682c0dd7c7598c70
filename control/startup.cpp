#include "control/startup.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "book/book.h"
#include "book/book_settings.h"
#include "common/shared_state.h"
#include "control/book_calls.h"
#include "control/command_table.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/input.h"
#include "control/log_files.h"
#include "eval/eval.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/game_facts.h"
#include "search/previous_search.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/split_search.h"
#include "tools/tool_run.h"

namespace {

// What a command-line word is, decided once for both passes.
enum WordKind { kCommandWord, kContinueWord, kTimeControlWord, kTimeControlValue, kPathWord };

// The order of the tests matters. In "40 5" the 40 is a time-control word and the 5 its value,
// whatever that second word looks like. A number that is the last word has no value after it and
// falls through to the commands.
WordKind ClassifyWord(int argc, char** argv, int i, bool after_time_word) {
  const char* word = argv[i];
  if (after_time_word) return kTimeControlValue;
  if (std::strcmp(word, "c") == 0) return kContinueWord;
  if (std::isdigit(static_cast<unsigned char>(word[0])) && i + 1 < argc) return kTimeControlWord;
  if (std::strstr(word, "path") != nullptr) return kPathWord;
  return kCommandWord;
}

// A count from the command line, kept within what the clocks can hold.
int ReadCount(const char* text, long limit) {
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(value < 0 ? 0 : value > limit ? limit : value);
}

void SetTimeControl(const char* moves, const char* minutes) {
  constexpr int kCentisecondsPerMinute = 6000;
  const int count = ReadCount(moves, INT_MAX);
  // The limit is INT_MAX / 6000 = 357913 minutes, so the product still fits in int. 5 minutes
  // become 30000.
  const int time = ReadCount(minutes, INT_MAX / kCentisecondsPerMinute) * kCentisecondsPerMinute;
  shared->control_moves = count;
  shared->later_control_moves = count;
  shared->increment = 0;
  shared->control_time = time;
  shared->engine_clock = time;
  shared->later_control_time = time;
}

void RunCommandLineWord(const char* word) {
  if (!ComposeInputLine("%s", word)) return;
  // Only an unknown word is reported here; any other result is dropped.
  if (ExecuteCommand(shared->block_table[0]) == kNotACommand) {
    std::printf("ERROR \"%s\" is unknown command-line option\n", word);
  }
}

// Both passes walk the words alike; pass 1 runs the early kinds, pass 2
// the commands.
int WalkCommandLine(int argc, char** argv, int pass) {
  int continue_flag = 0;
  bool after_time_word = false;
  for (int i = 1; i < argc; i++) {
    const WordKind kind = ClassifyWord(argc, argv, i, after_time_word);
    // Carries over to the next word, so that the minutes are not classified on their own. Both
    // passes need this, or the second would run them as a command.
    after_time_word = kind == kTimeControlWord;
    if (pass == 1) {
      if (kind == kContinueWord) continue_flag = 1;
      // argv[i + 1] exists, because ClassifyWord answers kTimeControlWord only when another word
      // follows.
      if (kind == kTimeControlWord) SetTimeControl(argv[i], argv[i + 1]);
      if (kind == kPathWord) RunCommandLineWord(argv[i]);
    } else if (kind == kCommandWord) {
      RunCommandLineWord(argv[i]);
    }
  }
  return continue_flag;
}

// The eight settings a new game brings back to their start-up values.
int* const kNewGameSettings[] = {
    &book_width,   &kibitz_level,     &tell_channel, &resign_threshold,
    &resign_moves, &draw_offer_moves, &learn_flags,  &draw_acceptance,
};
constexpr int kNewGameSettingCount = sizeof kNewGameSettings / sizeof kNewGameSettings[0];
// All zero until ResetForNewGame(1) fills it; the order matches kNewGameSettings.
int new_game_defaults[kNewGameSettingCount];

int CpuCount() {
  // With parallel threads disabled the wanted count is 0, but one processor is still in use.
  return shared->threads_wanted > 1 ? shared->threads_wanted : 1;
}

void LearnFromFinishedGame() {
  // Needs bit 0 of learn_flags and at least one move played since the book.
  if ((learn_flags & 1) == 0 || moves_since_book == 0) return;
  // The sign is turned when engine_side is 0: a score of 50 is passed on as 50 for side 1 and as
  // -50 for side 0.
  const int white_view = shared->engine_side ? prior_move_score : -prior_move_score;
  book_calls::LearnBook(shared->block_table[0], shared->engine_side, white_view, 0, 0, 1);
}

void ClearGameState() {
  game_finished = 0;
  moves_since_book = 0;
  ponder_move = 0;
  prior_move_score = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  start_fen[0] = '\0';
  SetStartPosition(&shared->block_table[0]->ply_state[0]);
  EmptyHashTables();
  force_mode = 0;
  shared->trojan_watch = 0;
  book_calls::RestoreSelectionBook();
  shared->opponent_is_engine = 0;
  shared->engine_clock = shared->control_time;
  shared->opponent_clock = shared->control_time;
  shared->moves_to_control = shared->control_moves;
  shared->draw_value[0] = 0;
  shared->draw_value[1] = 0;
  wtm = 1;
  shared->move_number = 1;
  opponent_draw_offer = 0;
  // An interface sets a depth for each game anew.
  if (xboard_protocol) depth_limit = 0;
}

void ClearSearchState() {
  SearchBlock* block = shared->block_table[0];
  shared->estimate_margin = 200;
  shared->positional_margin = 300;
  // Undoes changes made to these settings during the last game, using the values saved by
  // ResetForNewGame(1).
  for (int i = 0; i < kNewGameSettingCount; i++) *kNewGameSettings[i] = new_game_defaults[i];
  shared->whisper_depth = 0;
  shared->whisper_text[0] = '\0';
  block->node_count = 0;
  block->cutoff_count = 0;
  block->first_move_cutoffs = 0;
  game_in_progress = 0;
  losing_streak = 0;
  drawish_streak = 0;
  time_usage_percent = 0;
  predicted = 0;
}

// A new position: the last search's line and mate and the moves since the
// book belong to the old one.
void ForgetOldPosition() {
  ForgetPreviousSearch();
  moves_since_book = 0;
}

}  // namespace

void ConnectHooks() {
  new_position_action = ForgetOldPosition;
  search_hooks = {ProcessInputWhileSearching, SelectBookMove, PreloadLearnedPositions};
  idle_loop_hooks = {SearchSplitBlock, CheckClockWhileWaiting};
  tool_hooks = {ExecuteCommand, LineEndsProgram, ResetForNewGame};
}

void BuildGlobalTables() {
  BuildFileMaskTables();
  BuildSquareMasks();
  GenerateHashKeys();
  BuildAttackTables();
  BuildNeighbourAndColourMasks();
  BuildPawnCatchMasks();
  MirrorSquareTables();
}

void AllocateSearchTables() {
  AllocateHashTables();
  AllocateThreadBlocks(0);
  shared->threads_ready++;
}

void StartEngineWithoutFiles() {
  ConnectHooks();
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
  AllocateSearchTables();
}

void AnnounceXboardStart(int argc, char** argv) {
  // The variable only has to exist; its value is not looked at. "feature done=0" asks xboard to
  // wait for the engine's start-up instead of timing out.
  if (EnvironmentValue("OLVANE_XBOARD") != nullptr ||
      (argc > 1 && std::strcmp(argv[1], "xboard") == 0)) {
    PrintMasked(kDisplayAlways, "feature done=0\n");
  }
}

int RunEarlyCommandLineWords(int argc, char** argv) {
  return WalkCommandLine(argc, argv, 1);
}

void SetUpEngine(int continue_flag) {
  // The caller must have allocated the shared state and block 0 already.
  SearchBlock* block = shared->block_table[0];
  BuildFileMaskTables();
  // Zero means unlocked; the locks are cleared before the tables are built and the thread blocks
  // allocated.
  shared->split_lock = 0;
  shared->output_lock = 0;
  shared->best_move_lock = 0;
  block->block_lock = 0;
  BuildSquareMasks();
  GenerateHashKeys();
  BuildAttackTables();
  BuildNeighbourAndColourMasks();
  BuildPawnCatchMasks();
  SetStartPosition(&block->ply_state[0]);
  block->list_end[1] = block->move_store;
  block->list_end[2] = block->move_store;
  // Files are binary already on this system: no mode to switch.
  book_calls::OpenBookFiles(book_directory);
  // continue_flag is the result of RunEarlyCommandLineWords, which is why that walk has to come
  // first.
  OpenLogFilesAtStartup(continue_flag);
  AllocateSearchTables();
  MirrorSquareTables();
}

void RunCommandLineWords(int argc, char** argv) {
  WalkCommandLine(argc, argv, 2);
}

void RunRcFile() {
  const std::string path = std::string(rc_directory) + "/olvane.rc";
  const int rc_file = OpenSourceFile(path.c_str());
  // Having no rc file is normal, so nothing is printed and the command source stays as it was.
  if (rc_file < 0) return;
  SetCommandSource(rc_file);
  // "exit" (or a failed "input") hands reading back to standard input,
  // whose lines belong to the game, not to the rc file.
  while (!CommandSourceIsStandardInput() && TakeInputLine(1, input_line) == kLineTaken) {
    if (ExecuteCommand(shared->block_table[0]) == kNotACommand) {
      std::printf("ERROR \"%s\" is unknown rc-file option\n", input_line);
    }
  }
  // Also covers the end of the file, after which commands must come from standard input again.
  SetCommandSource(kStandardInput);
}

void PrintBanner() {
  PrintMasked(kDisplayGeneral, "\nOlvane v%s (%d cpus)\n\n", version_text, CpuCount());
  if (ics_protocol)
    std::printf("*whisper Hello from Olvane v%s! (%d cpus)\n", version_text, CpuCount());
  std::fflush(stdout);
}

void ResetForNewGame(int save_only) {
  new_game_requested = 0;
  // Saving records the current settings as the defaults and resets nothing but the request flag,
  // so it belongs after the start-up options have been applied.
  if (save_only) {
    for (int i = 0; i < kNewGameSettingCount; i++) new_game_defaults[i] = *kNewGameSettings[i];
    return;
  }
  // Must run before ClearGameState, which zeroes the move count and the score that learning uses.
  LearnFromFinishedGame();
  if (ics_protocol) std::printf("*whisper Hello from Olvane v%s !\n", version_text);
  if (xboard_protocol) {
    std::printf("tellicsnoalias set 1 Olvane v%s (%d cpus)\n", version_text, CpuCount());
  }
  std::fflush(stdout);
  ClearGameState();
  // Tested before ClearSearchState clears game_in_progress; the other way round, new log files
  // would never be started.
  if (game_in_progress) StartNextLogFiles();
  ClearSearchState();
}

void LoadDefaultPersonality() {
  // Opened only to see whether it exists in the current directory, then closed again; the command
  // below does the loading.
  FILE* personality = std::fopen("olvane.cpf", "rb");
  if (personality == nullptr) return;
  std::fclose(personality);
  PrintMasked(kDisplayAlways, "using default personality file \"olvane.cpf\"\n");
  // The file found here, not one of that name in the personality directory.
  if (ComposeInputLine("personality load ./olvane.cpf")) ExecuteCommand(shared->block_table[0]);
}
