// Words of the xboard/winboard protocol and of chess servers.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/startup.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/search_output.h"

namespace {

// Interface words that a person at the console never means: there they
// fall through to move parsing.
int OnlyForInterface() {
  return xboard_protocol ? kCommandDone : kNotACommand;
}

int CpuCount() {
  return shared->threads_wanted > 1 ? shared->threads_wanted : 1;
}

// An interface reads line by line from a pipe: each line goes out whole.
void PrintProtocolLine(const char* format, const char* text) {
  std::printf(format, text);
  std::fflush(stdout);
}

}  // namespace

int CommandXboard(SearchBlock*) {
  if (xboard_protocol) return kCommandDone;
  IgnoreInterruptSignal();
  xboard_protocol = 1;
  shared->display_mask &= 0xf40;
  console_colour = 0;
  std::printf("\n");
  std::printf("tellicsnoalias set 1 Olvane v%s (%d cpus)\n", version_text, CpuCount());
  std::printf("tellicsnoalias kibitz Hello from Olvane v%s! (%d cpus)\n", version_text, CpuCount());
  std::fflush(stdout);
  return kCommandDone;
}

// A newer interface is answered as by the newest version known: new
// versions only add features that an engine may leave unused.
int CommandProtover(SearchBlock*) {
  const int version = std::atoi(tokens[1]);
  if (version < 1) {
    PrintMasked(kDisplayAlways, "ERROR, bogus xboard protocol version received.\n");
    return kCommandDone;
  }
  if (version == 1) return kCommandDone;
  PrintMasked(kDisplayAlways, "feature ping=1 setboard=1 san=1 time=1 draw=1\n");
  PrintMasked(kDisplayAlways, "feature sigint=0 sigterm=0 reuse=1 analyze=1\n");
  PrintMasked(kDisplayAlways, "feature myname=\"Olvane-%s\" name=1\n", version_text);
  PrintMasked(kDisplayAlways, "feature playother=1 colors=0\n");
  PrintMasked(kDisplayAlways, "feature variants=\"normal,nocastle\"\n");
  PrintMasked(kDisplayAlways, "feature done=1\n");
  features_done_sent = 1;
  return kCommandDone;
}

// During a ponder or analysis search the answer cannot wait for the game
// loop; otherwise the loop answers before it reads the next line, so the
// pong follows everything the commands before the ping printed.
int CommandPing(SearchBlock*) {
  if (shared->ponder_search) {
    PrintMasked(kDisplayAlways, "pong %s\n", tokens[1]);
    return kCommandDone;
  }
  pending_ping.push_back(std::atoi(tokens[1]));
  return kCommandDone;
}

void AnswerPendingPings() {
  for (const int number : pending_ping) PrintMasked(kDisplayAlways, "pong %d\n", number);
  pending_ping.clear();
}

bool ReportUnknownCommand(const char* word) {
  // Moves in SAN or coordinates, legal or not, with check and annotation
  // marks; castling with letters or digits.
  static const std::regex move_form(
      "([KQRBNkqrn]?[a-h]?[1-8]?x?[a-h][1-8](=?[QRBNqrbn])?|[a-h][1-8]-[a-h][1-8][QRBNqrbn]?|"
      "[Oo0]-[Oo0](-[Oo0])?)[+#]?[!?]*");
  if (!xboard_protocol || std::regex_match(word, move_form)) return false;
  PrintMasked(kDisplayAlways, "Error (unknown command): %s\n", word);
  return true;
}

// Outside a search there is nothing to report.
int CommandStatus(SearchBlock*) {
  if (!xboard_protocol) return kNotACommand;
  std::printf("stat01: 0 0 0 0 0\n");
  std::fflush(stdout);
  return kCommandDone;
}

int CommandAccepted(SearchBlock*) {
  return kCommandDone;
}

int CommandRejected(SearchBlock*) {
  PrintMasked(kDisplayAlways, "ERROR.  feature %s rejected by xboard\n", tokens[1]);
  return kCommandDone;
}

int CommandPost(SearchBlock*) {
  post_thinking = 1;
  return kCommandDone;
}

int CommandNopost(SearchBlock*) {
  post_thinking = 0;
  return kCommandDone;
}

int CommandHint(SearchBlock*) {
  if (hint_text[0] != '\0') PrintProtocolLine("Hint: %s\n", hint_text);
  return kCommandDone;
}

int CommandBk(SearchBlock*) {
  PrintProtocolLine("\t%s\n\n", book_reply_text);
  return OnlyForInterface();
}

int CommandProtocolNoop(SearchBlock*) {
  return OnlyForInterface();
}

int CommandIcs(SearchBlock*) {
  ics_protocol = 1;
  shared->display_mask &= 0xfdf;
  return kCommandDone;
}

int CommandKibitz(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  kibitz <level>\n");
    return kCommandDone;
  }
  kibitz_level = ReadIntegerInRange(tokens[1], INT_MIN, INT_MAX);
  return kCommandDone;
}

int CommandWhisper(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  whisper <level>\n");
    return kCommandDone;
  }
  kibitz_level = ReadIntegerInRange(tokens[1], INT_MIN, INT_MAX - 16) + 16;
  return kCommandDone;
}

// The title goes into every tell line: one that does not fit is refused
// whole rather than cut.
int CommandChannel(SearchBlock*) {
  RetokenizeInputLine(" \t;");
  if (token_count < 2) {
    std::printf("usage:  channel <n> [title]\n");
    return kCommandDone;
  }
  char title[sizeof tell_title] = "";
  if (token_count > 2) {
    size_t length = 0;
    for (const char* c = tokens[2]; *c != '\0'; c++) {
      if (*c == '*') continue;
      if (length + 1 >= sizeof title) {
        PrintMasked(kDisplayAlways, "ERROR.  channel title longer than %d characters ignored.\n",
                    static_cast<int>(sizeof title) - 1);
        return kCommandDone;
      }
      title[length++] = *c;
    }
    title[length] = '\0';
  }
  const int channel = std::atoi(tokens[1]);
  if (channel != 0) tell_channel = channel;
  std::memcpy(tell_title, title, sizeof title);
  return kCommandDone;
}
