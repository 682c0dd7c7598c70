#include "tools/tool_run.h"

#include "board/board.h"
#include "common/shared_state.h"
#include "input/line_reader.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/iterate.h"
#include "search/search.h"
#include "search/solutions.h"

namespace {

int ExecuteNothing(SearchBlock*) {
  return 0;
}

bool EndsNothing(const char*) {
  return false;
}

void StartNoGame(int) {}

}  // namespace

ToolHooks tool_hooks = {ExecuteNothing, EndsNothing, StartNoGame};

namespace {

bool tool_running = false;
// The command source when the run began.
int source_at_start = kStandardInput;

}  // namespace

FILE* OpenToolFile(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::printf("file %s does not exist.\n", path);
    std::fflush(stdout);
  }
  return file;
}

bool BeginToolRun(const char* name) {
  if (tool_running) {
    PrintMasked(kDisplayAlways, "ERROR.  \"%s\" cannot run inside another test.\n", name);
    return false;
  }
  tool_running = true;
  source_at_start = command_source;
  suppress_hash_clearing = 1;
  return true;
}

void EndToolRun() {
  suppress_hash_clearing = 0;
  exitcnt = 99;
  solution_count = 0;
  avoid_mode = 0;
  // A command file that ran the tool goes on, unless a line of the run
  // replaced it (which closed it).
  if (command_source != source_at_start) SetCommandSource(kStandardInput);
  tool_running = false;
}

void SearchToolPosition() {
  SharedState& s = *shared;
  EmptyHashTables();
  s.estimate_margin = 200;
  s.positional_margin = 300;
  s.searching_own_move = 1;
  ResetSearchRoot();
  RunIterativeDeepening(wtm, kSearchNormal, 0);
  s.searching_own_move = 0;
}
