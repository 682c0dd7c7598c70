#include "control/command_table.h"

#include <cstring>

#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/search_output.h"

int personality_loading = 0;

namespace {

// Reads tokens[1] whatever token_count is, so that slot must hold a terminated string even for a
// one-word line.
bool SecondTokenIs(const char* word) {
  return std::strcmp(tokens[1], word) == 0;
}

// Commands that free or rebuild what a running search reads.
bool CreatesBook() {
  return SecondTokenIs("create");
}
// Only the exact words "list" and "save" pass during a search; an abbreviation such as "li" counts
// as a change and is refused.
bool ChangesEvaluationRow() {
  return !SecondTokenIs("list") && !SecondTokenIs("save");
}
bool LoadsPersonality() {
  return SecondTokenIs("load");
}
// The count includes the command word itself, so "list" with one argument has 2 tokens and still
// runs during a search, and a third token makes it an edit.
bool EditsPlayerList() {
  return token_count > 2;
}
bool SwitchesLog() {
  return SecondTokenIs("on") || SecondTokenIs("off");
}

// One-letter names keep each table row on one line. kRefusedAtConsole has none because a single
// row, "time", uses it.
constexpr MatchRule P = kMatchPrefix;
constexpr MatchRule X = kMatchExact;
constexpr BusyRule R = kRunsDuringSearch;
constexpr BusyRule N = kRefusedDuringSearch;
constexpr BusyRule W = kRefusedWhen;
constexpr BusyRule S = kStopsSearch;

}  // namespace

const CommandWord command_words[] = {
    {".", P, R, CommandStatus, nullptr},
    {"accepted", P, R, CommandAccepted, nullptr},
    {"adaptive", P, R, CommandAdaptive, nullptr},
    {"alarm", P, R, CommandAlarm, nullptr},
    {"analyze", P, N, CommandAnalyze, nullptr},
    {"annotate", P, N, CommandAnnotate, nullptr},
    {"annotateh", P, N, CommandAnnotate, nullptr},
    {"annotatet", P, N, CommandAnnotate, nullptr},
    {"ansi", P, R, CommandAnsi, nullptr},
    {"asymmetry", P, R, CommandAsymmetry, nullptr},
    {"batch", P, R, CommandBatch, nullptr},
    {"beep", P, R, CommandProtocolNoop, nullptr},
    // Its searches would run inside the running one.
    {"bench", P, N, CommandBench, nullptr},
    {"bk", P, R, CommandBk, nullptr},
    {"white", X, N, CommandWhite, nullptr},
    {"black", X, N, CommandBlack, nullptr},
    {"bogus", P, R, CommandProtocolNoop, nullptr},
    {"bookw", X, R, CommandBookw, nullptr},
    {"book", X, W, CommandBook, CreatesBook},
    {"create", kMatchSecondCreate, N, CommandBookCreate, nullptr},
    {"channel", P, R, CommandChannel, nullptr},
    {"cache", P, N, CommandCache, nullptr},
    {"clock", P, R, CommandClock, nullptr},
    {"computer", P, R, CommandComputer, nullptr},
    {"display", P, R, CommandDisplay, nullptr},
    {"depth", X, R, CommandDepth, nullptr},
    {"draw", P, R, CommandDraw, nullptr},
    {"drawscore", P, R, CommandDrawscore, nullptr},
    {"easy", P, R, CommandEasy, nullptr},
    {"echo", P, R, CommandIgnored, nullptr},
    {"title", P, R, CommandIgnored, nullptr},
    {"edit", kMatchPrefixButEd, N, CommandEdit, nullptr},
    {"egtb", P, N, CommandEgtb, nullptr},
    {"end", P, R, CommandEnd, nullptr},
    {"quit", P, R, CommandEnd, nullptr},
    {"eot", P, R, CommandIgnored, nullptr},
    {"evaluation", P, W, CommandEvaluation, ChangesEvaluationRow},
    {"evtest", P, N, CommandEvtest, nullptr},
    {"exit", P, R, CommandExit, nullptr},
    {"extensions", P, R, CommandExtensions, nullptr},
    {"flag", X, R, CommandFlag, nullptr},
    {"flip", P, N, CommandFlip, nullptr},
    {"flop", P, N, CommandFlop, nullptr},
    {"force", P, S, CommandForce, nullptr},
    {"go", P, N, CommandGo, nullptr},
    {"move", P, N, CommandGo, nullptr},
    {"history", P, R, CommandHistory, nullptr},
    {"hard", P, R, CommandHard, nullptr},
    {"hash", P, N, CommandHash, nullptr},
    {"hashp", P, N, CommandHashp, nullptr},
    {"help", P, R, CommandHelp, nullptr},
    {"hint", X, R, CommandHint, nullptr},
    {"ics", P, R, CommandIcs, nullptr},
    {"import", P, N, CommandImport, nullptr},
    {"input", P, N, CommandInput, nullptr},
    {"info", P, R, CommandInfo, nullptr},
    {"kibitz", P, R, CommandKibitz, nullptr},
    {"learn", P, R, CommandLearn, nullptr},
    {"level", P, R, CommandLevel, nullptr},
    {"list", P, W, CommandList, EditsPlayerList},
    {"load", P, N, CommandLoad, nullptr},
    {"log", P, W, CommandLog, SwitchesLog},
    {"smpgroup", P, R, CommandSmpgroup, nullptr},
    {"smpmin", P, R, CommandSmpmin, nullptr},
    {"smpmt", P, S, CommandThreads, nullptr},
    {"mt", P, S, CommandThreads, nullptr},
    {"smproot", P, R, CommandSmproot, nullptr},
    {"mn", P, R, CommandMn, nullptr},
    {"mode", P, R, CommandMode, nullptr},
    {"name", P, R, CommandName, nullptr},
    {"new", P, S, CommandNew, nullptr},
    {"noise", P, R, CommandNoise, nullptr},
    {"operator", P, R, CommandOperator, nullptr},
    {"otime", P, R, CommandOtime, nullptr},
    {"output", P, R, CommandOutput, nullptr},
    {"logpath", P, R, CommandPath, nullptr},
    {"perspath", P, R, CommandPath, nullptr},
    {"bookpath", P, R, CommandPath, nullptr},
    {"tbpath", P, N, CommandPath, nullptr},
    {"perf", P, N, CommandPerf, nullptr},
    {"perft", P, N, CommandPerft, nullptr},
    {"personality", P, W, CommandPersonality, LoadsPersonality},
    {"pgn", P, R, CommandPgn, nullptr},
    {"ping", X, R, CommandPing, nullptr},
    {"playother", X, R, CommandPlayother, nullptr},
    {"ponder", P, N, CommandPonder, nullptr},
    {"post", X, R, CommandPost, nullptr},
    {"nopost", X, R, CommandNopost, nullptr},
    {"protover", X, R, CommandProtover, nullptr},
    {"random", P, R, CommandProtocolNoop, nullptr},
    {"rating", P, R, CommandRating, nullptr},
    {"remove", X, N, CommandRemove, nullptr},
    {"reset", P, N, CommandReset, nullptr},
    {"read", P, N, CommandRead, nullptr},
    {"reada", P, N, CommandRead, nullptr},
    {"rejected", P, R, CommandRejected, nullptr},
    {"resign", P, R, CommandResign, nullptr},
    {"result", P, S, CommandResult, nullptr},
    {"savegame", P, R, CommandSavegame, nullptr},
    {"savepos", P, R, CommandSavepos, nullptr},
    {"search", P, N, CommandSearch, nullptr},
    {"selective", P, R, CommandSelective, nullptr},
    {"settc", P, N, CommandSettc, nullptr},
    {"setboard", P, N, CommandSetboard, nullptr},
    {"fen board", kMatchFenBoard, N, CommandFenBoard, nullptr},
    {"score", P, N, CommandScore, nullptr},
    {"sd", P, R, CommandSd, nullptr},
    {"show", P, R, CommandShow, nullptr},
    {"sn", P, R, CommandSn, nullptr},
    {"speech", P, R, CommandSpeech, nullptr},
    {"st", X, R, CommandSt, nullptr},
    {"store", P, N, CommandStore, nullptr},
    {"surplus", P, R, CommandSurplus, nullptr},
    {"swindle", P, R, CommandSwindle, nullptr},
    {"tags", P, R, CommandTags, nullptr},
    {"test", P, N, CommandTest, nullptr},
    {"time", P, kRefusedAtConsole, CommandTime, nullptr},
    {"timeleft", P, R, CommandTimeleft, nullptr},
    {"trace", P, R, CommandTrace, nullptr},
    {"tt", P, R, CommandTt, nullptr},
    {"undo", X, N, CommandUndo, nullptr},
    {"usage", P, R, CommandUsage, nullptr},
    {"variant", P, N, CommandVariant, nullptr},
    {"whisper", P, R, CommandWhisper, nullptr},
    {"wild", P, R, CommandWild, nullptr},
    {"white", P, N, CommandWhite, nullptr},
    {"xboard", P, R, CommandXboard, nullptr},
    {"winboard", P, R, CommandXboard, nullptr},
    {"?", P, R, CommandQuestion, nullptr},
};

// The header declares the array without a bound, so the length can be computed only here, where
// the initialiser is visible.
const int command_word_count = static_cast<int>(sizeof command_words / sizeof command_words[0]);

namespace {

bool Matches(const CommandWord& entry, const char* token0, const char* token1) {
  switch (entry.match) {
    case kMatchPrefix:
      return MatchCommandPrefix(entry.word, token0);
    case kMatchExact:
      return std::strcmp(entry.word, token0) == 0;
    case kMatchPrefixButEd:
      // The token "ed" fits no other prefix in the table, so a line of just "ed" ends as
      // kNotACommand and the caller can try it as a move; "edi" still means "edit".
      return std::strcmp(token0, "ed") != 0 && MatchCommandPrefix(entry.word, token0);
    case kMatchSecondCreate:
      // The first token is not looked at, so rows above this one take their lines first: "book
      // create" goes to CommandBook, and a file name followed by "create" comes here.
      return std::strcmp(token1, "create") == 0;
    case kMatchFenBoard:
      // The entry's word, "fen board", is only a label and is never compared.
      return TallySlashes(token0) > 3;
  }
  return false;
}

// Without a running search nothing is refused, whatever the rule. kStopsSearch passes here because
// its handler must run to answer that the search has to stop.
bool RefusedNow(const CommandWord& entry) {
  if (!SearchIsRunning()) return false;
  switch (entry.busy) {
    case kRefusedDuringSearch:
      return true;
    case kRefusedAtConsole:
      // The console is the case where neither protocol flag is set; either flag lets the command
      // through in the middle of a search.
      return !xboard_protocol && !ics_protocol;
    case kRefusedWhen:
      // Called without a null test, so each row with kRefusedWhen must supply refuse_when; the
      // other rows leave it null.
      return entry.refuse_when();
    case kRunsDuringSearch:
    case kStopsSearch:
      return false;
  }
  return false;
}

// Only a person at the console may reach the shell, never a file, a
// script, a composed line, a chess server or an interface.
void RunShellEscape(bool typed) {
  // This test comes first so that xboard mode gets no message at all; the other refusals print
  // one.
  if (xboard_protocol) return;
  if (!typed || ics_protocol) {
    PrintMasked(kDisplayGeneral,
                "shell command ignored: only a line typed at the console runs one.\n");
    return;
  }
  // Skips the '!' and passes the text from input_line, not the tokens, which have lost their
  // delimiters.
  RunShellCommand(input_line + 1);
}

}  // namespace

// The result points into the constant table, so the caller never frees it. Null means that no
// entry took the line.
const CommandWord* FindCommandWord(const char* token0, const char* token1) {
  for (const CommandWord& entry : command_words) {
    if (Matches(entry, token0, token1)) return &entry;
  }
  return nullptr;
}

bool SearchIsRunning() {
  return shared->searching_own_move != 0 || shared->ponder_search != 0;
}

int ExecuteCommand(SearchBlock* block) {
  const bool typed = TakeTypedLineMark();
  token_count = TokenizeLine(input_line, tokens, CommandDelimitersFor(input_line));
  if (token_count == 0 || tokens[0][0] == '#') return kCommandDone;
  if (input_line[0] == '!') {
    RunShellEscape(typed);
    return kCommandDone;
  }
  const CommandWord* entry = FindCommandWord(tokens[0], tokens[1]);
  if (entry == nullptr) return kNotACommand;
  if (RefusedNow(*entry)) return kCommandRefused;
  return entry->handler(block);
}

bool LineEndsProgram(const char* line) {
  static char command[kMaxTokens][kTokenSize];
  if (TokenizeLine(line, command, CommandDelimitersFor(line)) == 0) return false;
  const CommandWord* entry = FindCommandWord(command[0], command[1]);
  return entry != nullptr && entry->handler == CommandEnd;
}
