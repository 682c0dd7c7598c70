// Words of the xboard/winboard protocol and of chess servers.
#include <cstdio>

#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"

namespace {

// Interface words that a person at the console never means: there they
// fall through to move parsing.
int OnlyForInterface() {
  return xboard_protocol ? kCommandDone : kNotACommand;
}

}  // namespace

int CommandXboard(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandProtover(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPing(SearchBlock*) {
  return CommandNotBuilt();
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
  return CommandNotBuilt();
}

int CommandPost(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandNopost(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandHint(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBk(SearchBlock*) {
  std::printf("\t%s\n\n", book_reply_text);
  std::fflush(stdout);
  return OnlyForInterface();
}

int CommandProtocolNoop(SearchBlock*) {
  return OnlyForInterface();
}

int CommandIcs(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandKibitz(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandWhisper(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandChannel(SearchBlock*) {
  return CommandNotBuilt();
}
