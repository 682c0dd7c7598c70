// What the engine prints and how: output categories, notation, colours,
// sound, batch input, the board, help and the settings summary.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "board/notation.h"
#include "book/book_settings.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/setup_settings.h"
#include "control/speech.h"
#include "control/startup.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/hash_table.h"
#include "search/search_settings.h"

namespace {

// One word of "display" as an edit of the mask: (mask | set_bits) & keep_bits. Words that switch
// something on keep all bits with -1, and words that switch it off set none and clear one.
// "nochanges" with 0xffd turns a mask of 0x7 into 0x5.
struct DisplayWord {
  const char* word;
  int set_bits;   // ORed into the mask
  int keep_bits;  // ANDed with the mask (12 bits)
  const char* reply;
};

// Matched by prefix in this order, so 'n' and 'no' are "notime".
constexpr DisplayWord kDisplayWords[] = {
    {"time", 0x1, -1, "display time for moves played in game.\n"},
    {"notime", 0, 0xffe, "don't display time for moves played in game.\n"},
    {"changes", 0x2, -1, "display PV each time it changes.\n"},
    {"nochanges", 0, 0xffd, "don't display PV each time it changes.\n"},
    {"variation", 0x4, -1, "display PV at end of each iteration.\n"},
    {"novariation", 0, 0xffb, "don't display PV at end of each iteration.\n"},
    {"stats", 0x8, -1, "display statistics at end of each search.\n"},
    {"nostats", 0, 0xff7, "don't.display statistics at end of each search.\n"},
    {"extstats", 0x10, -1, "display extended statistics at end of each search.\n"},
    {"noextstats", 0, 0xfef, "don't display extended statistics at end of each search.\n"},
    {"movenum", 0x40, -1, "display move numbers in variations.\n"},
    {"nomovenum", 0, 0xfbf, "don't display move numbers in variations.\n"},
    {"moves", 0x20, -1, "display ply-1 moves as they are searched.\n"},
    {"nomoves", 0, 0xfdf, "don't display ply-1 moves as they are searched.\n"},
    {"general", 0x80, -1, "display informational messages.\n"},
    {"nogeneral", 0, 0xf7f, "don't display informational messages.\n"},
    {"nodes", 0x100, -1, "display ply-1 node counts after each iteration.\n"},
    {"nonodes", 0, 0xeff, "don't display ply-1 node counts after each iteration.\n"},
    {"ply1", 0x200, -1, "display ply-1 moves/evaluations.\n"},
    {"noply1", 0, 0xdff, "don't display ply-1 moves/evaluations.\n"},
};

// "display *": one line per set bit, lowest bit first.
constexpr const char* kMaskLines[] = {
    "display time for moves\n",
    "display variation when it changes.\n",
    "display variation at end of iteration.\n",
    "display basic search stats.\n",
    "display extended search stats.\n",
    "display ply-1 moves as they are searched.\n",
    "display move numbers in variations.\n",
    "display general messages.\n",
    "display ply-1 node counts every iteration.\n",
    "display ply-1 moves and evaluations.\n",
};

// Prints whatever the display mask says, unlike PrintMasked. The flush matters when stdout is a
// pipe, where the text could otherwise wait in the buffer while the engine waits for input.
void PrintConsole(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

void ListDisplayMask() {
  for (int bit = 0; bit < 10; bit++) {
    if (shared->display_mask & (1 << bit)) std::fputs(kMaskLines[bit], stdout);
  }
  std::fflush(stdout);
}

// Sets *flag from an exact "on" or "off"; false for anything else.
bool ReadOnOff(const char* word, int* flag) {
  if (std::strcmp(word, "on") == 0) {
    *flag = 1;
  } else if (std::strcmp(word, "off") == 0) {
    *flag = 0;
  } else {
    // *flag is left as it was, so callers can pass the live setting itself and an unknown word
    // does not disturb it.
    return false;
  }
  return true;
}

void PrintNotation() {
  PrintMasked(kDisplayGeneral, long_output ? "output moves in long algebraic format\n"
                                           : "output moves in short algebraic format\n");
}

void PrintSpeech() {
  PrintMasked(kDisplayAlways, speech_output ? "Audio output enabled\n" : "Audio output disabled\n");
}

constexpr const char* kHelpFileName = "olvane.hlp";
// Text lines between two prompts; with the prompt a full page takes 24 lines.
constexpr int kHelpPageLines = 23;

// The help file of the current directory, else the one installed with the
// program (beside it in a build, or in its share directory).
bool OpenHelpFile(std::ifstream* file) {
  // Binary mode reads the bytes alike on every platform; a '\r' left before the line end is
  // removed by DropLineEnd.
  file->open(kHelpFileName, std::ios::binary);
  if (file->is_open()) return true;
  const std::string program = ProgramDirectory();
  // With an empty directory the first place below would become "/olvane.hlp", in the root of the
  // file system.
  if (program.empty()) return false;
  for (const char* place : {"/", "/../share/olvane/"}) {
    // A failed open leaves the stream's fail bit set, so it is reset before the next try.
    file->clear();
    file->open(program + place + kHelpFileName, std::ios::binary);
    if (file->is_open()) return true;
  }
  return false;
}

// std::getline removes only the '\n'. In a file with CR LF line ends "<end>" would keep its '\r'
// and the comparisons with it would fail.
void DropLineEnd(std::string* line) {
  if (!line->empty() && line->back() == '\r') line->pop_back();
}

// Skips to the first header line that holds topic; false at the end of the
// file. "<end>" closes a section and heads none, so "help end" finds "end".
bool FindHelpTopic(std::ifstream* file, const char* topic) {
  std::string line;
  while (std::getline(*file, line)) {
    DropLineEnd(&line);
    if (line == "<end>") continue;
    // The topic may stand anywhere in the header, so the first header that contains it wins, even
    // inside a longer word. The stream is left just behind the header, where PageHelpText goes on
    // reading.
    if (!line.empty() && line[0] == '<' && line.find(topic) != std::string::npos) return true;
  }
  return false;
}

// Prints up to "<end>", pausing after every page until a line is entered.
void PageHelpText(std::ifstream* file) {
  std::string line;
  int printed = 0;
  // The end of the file finishes the text as well, if no "<end>" comes first.
  while (std::getline(*file, line)) {
    DropLineEnd(&line);
    if (line == "<end>") return;
    std::printf("%s\n", line.c_str());
    if (++printed % kHelpPageLines != 0) continue;
    PrintConsole("<return> for more...");
    // Once standard input has ended nobody can answer the prompt, so paging stops instead of
    // printing the rest.
    if (TakeInputLine(1, input_line) == kStandardInputEnded) return;
  }
}

// Times are held in hundredths of a second. For 183000, dividing by 6000 gives 30 minutes, and
// 183000 / 100 % 60 gives 30 seconds.
void PrintTimeControl() {
  const SharedState& s = *shared;
  // In mode 0 both controls count moves, in mode 1 a single control covers the whole game, and in
  // mode 2 a control of moves is followed by one for the rest of the game.
  switch (s.sudden_death_mode) {
    case 0:
      PrintMasked(kDisplayGeneral, "%d moves/%d minutes %d seconds primary time control\n",
                  s.control_moves, s.control_time / 6000, s.control_time / 100 % 60);
      PrintMasked(kDisplayGeneral, "%d moves/%d minutes %d seconds secondary time control\n",
                  s.later_control_moves, s.later_control_time / 6000,
                  s.later_control_time / 100 % 60);
      break;
    case 1:
      PrintMasked(kDisplayGeneral, " game/%d minutes primary time control\n",
                  s.control_time / 6000);
      break;
    case 2:
      PrintMasked(kDisplayGeneral, "%d moves/%d minutes primary time control\n", s.control_moves,
                  s.control_time / 6000);
      PrintMasked(kDisplayGeneral, "game/%d minutes secondary time control\n",
                  s.later_control_time / 6000);
      break;
  }
  // The increment is in hundredths too, so 200 prints as 2 seconds; zero prints no line.
  if (s.increment != 0) PrintMasked(kDisplayGeneral, "increment %d seconds.\n", s.increment / 100);
}

}  // namespace

int CommandDisplay(SearchBlock*) {
  if (token_count < 2) {
    // The diagram is that of position_at_move_start, not of anything in the search block, which
    // this handler does not use.
    PrintBoardDiagram(stdout, &position_at_move_start);
    std::fflush(stdout);
    return kCommandDone;
  }
  if (std::strcmp(tokens[1], "*") == 0) {
    ListDisplayMask();
    return kCommandDone;
  }
  for (const DisplayWord& option : kDisplayWords) {
    // The first match ends the loop, so "move" selects "movenum", which stands above "moves". A
    // word that fits no entry changes nothing and prints nothing.
    if (!MatchCommandPrefix(option.word, tokens[1])) continue;
    // The new mask first: "display general" must be able to show its reply.
    shared->display_mask = (shared->display_mask | option.set_bits) & option.keep_bits;
    // For the same reason "nogeneral" hides its own reply: its bit is already cleared here.
    PrintMasked(kDisplayGeneral, "%s", option.reply);
    break;
  }
  return kCommandDone;
}

int CommandOutput(SearchBlock*) {
  if (std::strcmp(tokens[1], "long") == 0) {
    long_output = 1;
  } else if (std::strcmp(tokens[1], "short") == 0) {
    long_output = 0;
  } else {
    PrintConsole("usage:  output long|short\n");
    // A bare "output" ends with the usage line; a wrong word goes on to report the notation that
    // remains in force.
    if (token_count < 2) return kCommandDone;
  }
  PrintNotation();
  return kCommandDone;
}

int CommandAnsi(SearchBlock*) {
  if (token_count < 2) {
    PrintConsole("usage:  ansi on|off\n");
  } else {
    // The answer is not used: any word but "on" and "off" leaves the colour setting as it is,
    // without a message.
    ReadOnOff(tokens[1], &console_colour);
  }
  return kCommandDone;
}

int CommandAlarm(SearchBlock*) {
  int on = 0;
  if (ReadOnOff(tokens[1], &on)) {
    // 7 is the ASCII bell. The setting holds a character and not a flag, which is why the word is
    // first read into a local.
    alarm_character = on ? 7 : 0;
  } else {
    PrintConsole("usage:  alarm on|off\n");
  }
  return kCommandDone;
}

int CommandSpeech(SearchBlock*) {
  if (token_count < 2) {
    PrintConsole("usage:  speech on|off\n");
    return kCommandDone;
  }
  // An unknown word changes nothing, and PrintSpeech then reports the state that still holds.
  ReadOnOff(tokens[1], &speech_output);
  PrintSpeech();
  return kCommandDone;
}

int CommandBatch(SearchBlock*) {
  if (!ReadOnOff(tokens[1], &batch_input)) PrintConsole("usage:  batch on|off\n");
  return kCommandDone;
}

int CommandShow(SearchBlock*) {
  if (token_count < 2) {
    PrintConsole("usage:  show book\n");
  } else if (MatchCommandPrefix("book", tokens[1])) {
    // A toggle with no on or off: each call reverses the setting, and "show b" is enough to reach
    // it. Other words are ignored silently.
    show_book_statistics = !show_book_statistics;
    PrintMasked(kDisplayGeneral,
                show_book_statistics ? "show book statistics\n" : "don't show book statistics\n");
  }
  return kCommandDone;
}

int CommandNoise(SearchBlock*) {
  if (token_count < 2) {
    PrintConsole("usage:  noise <n>\n");
    return kCommandDone;
  }
  // std::atoi gives 0 for text that does not start with a number, so "noise abc" sets the level to
  // 0.
  shared->noise_nodes = std::atoi(tokens[1]);
  PrintMasked(kDisplayGeneral, "noise level set to %d.\n", shared->noise_nodes);
  return kCommandDone;
}

int CommandTrace(SearchBlock*) {
  PrintConsole("Sorry, but I can't display traces unless compiled with -DTRACE\n");
  if (token_count < 2) {
    PrintConsole("usage:  trace <depth>\n");
    return kCommandDone;
  }
  trace_depth = std::atoi(tokens[1]);
  std::printf("trace=%d\n", trace_depth);
  std::fflush(stdout);
  return kCommandDone;
}

int CommandHelp(SearchBlock*) {
  std::ifstream file;
  // Opened before the topic is looked at, so a missing help file is reported whatever was asked.
  // The stream closes itself on each return.
  if (!OpenHelpFile(&file)) {
    std::printf("ERROR.  Unable to open \"%s\" -- help unavailable\n", kHelpFileName);
    std::fflush(stdout);
    return kCommandDone;
  }
  // The topic is read before paging, which overwrites the line and tokens.
  const std::string topic = token_count > 1 ? tokens[1] : "";
  // Without a topic the search is skipped and paging starts at the top of the file, up to its
  // first "<end>".
  if (!topic.empty() && !FindHelpTopic(&file, topic.c_str())) {
    std::printf("Sorry, no help available for \"%s\"\n", topic.c_str());
    std::fflush(stdout);
    return kCommandDone;
  }
  PageHelpText(&file);
  std::fflush(stdout);
  return kCommandDone;
}

// The whole summary belongs to the general category, so it prints nothing while those messages are
// switched off.
int CommandInfo(SearchBlock*) {
  PrintMasked(kDisplayGeneral, "Olvane version %s\n", version_text);
  // The two hash tables are counted in entries, so each count is multiplied by the size of its
  // element to get bytes; tb_cache_bytes below is already in bytes.
  PrintMasked(kDisplayGeneral, "hash table memory =      %s bytes.\n",
              FormatByteCount(hash_buckets * sizeof(HashBucket), 1));
  PrintMasked(kDisplayGeneral, "pawn hash table memory = %s bytes.\n",
              FormatByteCount(pawn_hash_size * sizeof(PawnHashEntry), 1));
  PrintMasked(kDisplayGeneral, "EGTB cache memory =      %s bytes.\n",
              FormatByteCount(static_cast<uint64_t>(tb_cache_bytes), 1));
  PrintTimeControl();
  PrintMasked(kDisplayGeneral, "frequency (freq)..............%4.2f\n", book_weight_freq);
  PrintMasked(kDisplayGeneral, "static evaluation (eval)......%4.2f\n", book_weight_eval);
  PrintMasked(kDisplayGeneral, "learning (learn)..............%4.2f\n", book_weight_learn);
  PrintMasked(kDisplayGeneral, "ANA (analysis score)..........%4.2f\n", book_weight_analysis);
  return kCommandDone;
}

// Answering kCommandDone, not kNotACommand, keeps the caller from trying these words as moves.
int CommandIgnored(SearchBlock*) {
  return kCommandDone;
}
