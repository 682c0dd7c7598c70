#include "tools/suite_run.h"

#include <cinttypes>
#include <cstring>

#include "board/board.h"
#include "book/book.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/solutions.h"
#include "tools/tool_run.h"

int suite_exitcnt = 99;

namespace {

// The verdict, the progress line and the totals of one searched position.
void CountPosition(SuiteRun* run, const char* name, Move chosen) {
  SharedState& s = *shared;
  SearchBlock* block = s.block_table[0];
  bool listed = false;
  // A chosen move of 0, meaning the search left no best line, matches nothing here, because
  // AddSolutionMove does not list zero moves.
  for (int i = 0; i < solution_count; i++) listed = listed || solution_moves[i] == chosen;
  const bool correct = avoid_mode ? !listed : listed;
  const int centiseconds = s.engine_clock_stop - s.engine_clock_start;
  run->positions++;
  if (correct) run->right++;
  run->nodes += block->node_count;
  run->centiseconds += centiseconds;
  run->depth_sum += s.current_iteration;
  PrintMasked(kDisplayAlways,
              "position %d of %d%s%s%s: played %s, depth %d, time %s, %" PRIu64 " nodes\n",
              run->positions, run->positions_in_file, name[0] ? " (" : "", name, name[0] ? ")" : "",
              chosen ? FormatMoveText(block, chosen, 0, wtm) : "nothing", s.current_iteration,
              FormatTimeShort(centiseconds > 0 ? centiseconds : 0), block->node_count);
  PrintMasked(kDisplayAlways, "----------------------> solution %s (%d/%d).\n",
              correct ? "correct" : "incorrect", run->right, run->positions);
}

void PrintSummary(const SuiteRun& run) {
  const int n = run.positions;
  const int wrong = n - run.right;
  // At least 1, since the node rate divides by it.
  const int64_t centiseconds = run.centiseconds > 0 ? run.centiseconds : 1;
  PrintMasked(kDisplayAlways, "\n\n\ntest results summary:\n\n");
  PrintMasked(kDisplayAlways, "total positions searched..........%12d\n", n);
  PrintMasked(kDisplayAlways, "number right......................%12d\n", run.right);
  PrintMasked(kDisplayAlways, "number wrong......................%12d\n", wrong);
  // Whole-number division drops the remainder: 2 right of 3 prints 66 and 33, which do not add up
  // to 100. It also needs n above zero, which EndSuiteRun checks before calling.
  PrintMasked(kDisplayAlways, "percentage right..................%12d\n", run.right * 100 / n);
  PrintMasked(kDisplayAlways, "percentage wrong..................%12d\n", wrong * 100 / n);
  PrintMasked(kDisplayAlways, "total nodes searched..............%12" PRIu64 "\n", run.nodes);
  PrintMasked(kDisplayAlways, "average search depth..............%12.1f\n", run.depth_sum / n);
  // Multiplying by 100 first turns centiseconds into seconds: 500000 nodes in 250 centiseconds
  // give 200000.
  PrintMasked(kDisplayAlways, "nodes per second..................%12" PRIu64 "\n",
              run.nodes * 100 / static_cast<uint64_t>(centiseconds));
}

}  // namespace

bool BeginSuiteRun(SuiteRun* run, const char* path, int positions_in_file) {
  *run = SuiteRun{path, positions_in_file, 0, 0, 0, 0, 0.0};
  if (!BeginToolRun("test")) return false;
  // Set only once the run is granted, so a refused nested suite leaves the running one's value
  // alone. EndToolRun puts 99 back.
  exitcnt = suite_exitcnt;
  // The suite's answers must be the search's own.
  CloseBookFiles();
  return true;
}

void EndSuiteRun(const SuiteRun& run) {
  if (run.positions > 0) PrintSummary(run);
  EndToolRun();
}

void PrintBannerFrame() {
  PrintMasked(kDisplayAlways,
              "======================================================================\n");
}

void StartSolutionList(int avoid) {
  solution_count = 0;
  // The verdict reads this after the search, so a script's '?' or '!' marks may still change it
  // while moves are being added.
  avoid_mode = avoid;
  PrintMasked(kDisplayAlways, "solution ");
}

void AddSolutionMove(char* text) {
  SearchBlock* block = shared->block_table[0];
  // The text is read against block 0's position and wtm, so the position must be set up before its
  // solution moves.
  const Move move = ParseMoveText(block, text, 0, wtm, 0, 0);
  if (move == 0) {
    const Position copy = block->position;
    PrintBoardDiagram(stdout, &copy);
    return;
  }
  // With the array full, further legal moves are dropped without a message.
  if (solution_count == kMaxSolutions) return;
  solution_moves[solution_count++] = move;
  // The count has already gone up, so the printed numbers start at 1.
  PrintMasked(kDisplayAlways, "%d. %s%s", solution_count, FormatMoveText(block, move, 0, wtm),
              avoid_mode ? "? " : "  ");
}

void SearchSuitePosition(SuiteRun* run, const char* name) {
  // Ends the output line that StartSolutionList opened and the listed moves continued.
  PrintMasked(kDisplayAlways, "\n");
  if (solution_count == 0) {
    PrintMasked(kDisplayAlways, "ERROR.  no legal solution move%s%s, position skipped.\n",
                name[0] ? " for " : "", name);
    // Returning before CountPosition keeps a skipped position out of the totals and percentages.
    return;
  }
  SearchToolPosition();
  const PrincipalVariation& line = shared->block_table[0]->best_line[0];
  // The line's moves are read from index 1, so a length below 1 means there is no move to judge.
  CountPosition(run, name, line.pathl >= 1 ? line.line_moves[1] : 0);
}
