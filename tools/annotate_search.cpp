// The searches of one annotated move: the best moves one after another, the
// move played when they missed it, and moves suggested by the game's own
// comments; then the variation block that compares them.
#include <algorithm>
#include <cstring>
#include <string>

#include "board/board.h"
#include "common/shared_state.h"
#include "game/pgn_reader.h"
#include "output/output.h"
#include "search/iterate.h"
#include "search/root.h"
#include "search/search.h"
#include "tools/annotate.h"
#include "tools/annotate_format.h"
#include "tools/annotate_run.h"

namespace {

// Searches a game move against the engine's own choices and decides whether the difference
// deserves a variation block. AnnotateGameMove builds the root list, SearchBestMoves takes the
// best move off it again and again, and SearchPlayedMove supplies the move played if that loop did
// not meet it. The results gather in found, from which ShowsVariationBlock judges and WriteBlock
// prints. The searches start from block 0 before the move is played, and are steered through
// shared settings such as depth_limit and root_move_filter, which AnnotateGameMove and
// AnnotateSuggestion must leave fit for the next search.
constexpr int kPlayedUnknown = -999999;

// values and lines run in parallel and are valid below count; entries beyond it may be left from
// earlier moves.
struct MoveSearch {
  int values[kMaxAnnotateLines];
  PrincipalVariation lines[kMaxAnnotateLines];
  int count;  // lines that count
  int played_value;
  PrincipalVariation played_line;
  bool played_searched;
  int first_depth;  // 0 when no best-move search ran
};

MoveSearch found;

// line_moves is read from index 1; an empty line answers 0, which stands for no move.
Move FirstMove(const PrincipalVariation& line) {
  return line.pathl >= 1 ? line.line_moves[1] : 0;
}

// Drops move from the root list (the entry that a search put first when the
// move is not found), so every search shrinks it.
void RemoveRootMove(Move move) {
  // The list must not be empty on entry; the loop condition in SearchBestMoves sees to that.
  SharedState& s = *shared;
  int at = 0;
  while (at < s.root_list_count && s.root_list[at].move != move) at++;
  if (at == s.root_list_count) at = 0;
  for (int i = at; i + 1 < s.root_list_count; i++) s.root_list[i] = s.root_list[i + 1];
  s.root_list_count--;
}

// The searches of one position differ in their root moves, so the tables are emptied: a stored
// result could otherwise bring in a move already taken off the list. The callers here pass 1 after
// filling the root list themselves.
int SearchRoot(int side, int root_list_ready) {
  ResetSearchRoot();
  EmptyHashTables();
  return RunIterativeDeepening(side, kSearchAnnotate, root_list_ready);
}

void SearchBestMoves(AnnotateRun* run, Move played, int side) {
  SharedState& s = *shared;
  // A reference into block 0 whose content changes with each search, so whatever must last is
  // copied into found.
  const PrincipalVariation& root_line = s.block_table[0]->best_line[0];
  const int searches = std::min(std::abs(run->nmoves), kMaxAnnotateLines);
  for (int i = 0; i < searches && s.root_list_count > 0; i++) {
    if (i > 0) {
      // Later searches get triple time but stop at the depth the first one reached, which keeps
      // their values comparable.
      s.fixed_move_time = 3 * run->time;
      depth_limit = found.first_depth;
    }
    PrintMasked(kDisplayAlways, "\n              Searching all legal moves.\n");
    PrintMasked(kDisplayAlways, "              ----------------------------------\n");
    const int value = SearchRoot(side, 1);
    if (i == 0) found.first_depth = root_line.depth_found;
    const Move first = FirstMove(root_line);
    // Stored before ContinuesBestMoveSearch is asked below, which needs the value of the move
    // played.
    if (first == played && first != 0) {
      found.played_value = value;
      found.played_line = root_line;
      found.played_searched = true;
    }
    RemoveRootMove(first);
    const bool last = s.root_list_count == 0;
    // With a margin of 50 and nmoves 3, a first value of 120 for another move counts, as the
    // played value is still unknown. If the second search then picks the move played at 40, 40 >=
    // 40 + 50 fails: that line is not counted and the loop ends with count 1. The last legal move
    // counts in any case.
    const bool counts =
        last || ContinuesBestMoveSearch(value, found.played_value, run->margin, run->nmoves);
    if (counts) {
      found.values[found.count] = value;
      found.lines[found.count++] = root_line;
    }
    if (!counts || last) break;
  }
}

// The played move alone, as deep as the first best-move search went.
void SearchPlayedMove(AnnotateRun* run, Move played, int side) {
  SharedState& s = *shared;
  PrintMasked(kDisplayAlways, "\n              Searching only the move played in game.\n");
  PrintMasked(kDisplayAlways, "              --------------------\n");
  s.root_list[0] = RootMove{0, played, 0};
  s.root_list_count = 1;
  root_move_filter = static_cast<int>(played);
  // True when the first search ended at any depth other than start_depth. With a time of 500, a
  // start depth of 2 and a first depth of 14, this search gets 1500 and stops at 14.
  const bool deeper = found.first_depth > 0 && found.first_depth != run->start_depth;
  s.fixed_move_time = deeper ? 3 * run->time : run->time;
  depth_limit = found.first_depth > 0 ? found.first_depth : run->start_depth;
  found.played_value = SearchRoot(side, 1);
  found.played_line = s.block_table[0]->best_line[0];
  // Left set, the filter would hold the next search to this move.
  root_move_filter = 0;
  s.fixed_move_time = run->time;
  depth_limit = run->start_depth;
}

void WriteLine(const AnnotateRun& run, int depth, int value, int side,
               const PrincipalVariation& line) {
  SearchBlock* block = shared->block_table[0];
  const bool latex = run.style == kAnnotateLatex;
  const char* symbol = SelectEvaluationSymbol(value, side, run.style == kAnnotateHtml, latex);
  // Kept in a string of its own, because both functions hand out static buffers.
  const std::string moves = AnnotateMoveText(run, FormatVariationText(block, side, &line));
  if (latex) {
    std::fprintf(run.out, "   \\begin{variation}\\{%d:%s\\}", depth, FormatScore(value, side));
    std::fprintf(run.out, " %s %s\n   \\end{variation}\n", moves.c_str(), symbol);
  } else {
    std::fprintf(run.out, "                ({%d:%s}", depth, FormatScore(value, side));
    std::fprintf(run.out, " %s %s)%s\n", moves.c_str(), symbol, run.suffix);
  }
}

// A best line is shown only while it beats the move played by the margin,
// unless the margin or the count asks for every line.
bool ShowsBestLine(const AnnotateRun& run, int value) {
  // Needed again at this point because lines found before the move played was searched were
  // counted whatever their value. With 40 for the played move and a margin of 50, a line at 60 is
  // dropped and one at 90 stays.
  return run.margin < 0 || run.nmoves < 1 || value >= found.played_value + run.margin;
}

void WriteBlock(AnnotateRun* run, Move played, int side) {
  SearchBlock* block = shared->block_table[0];
  if (side) {
    // White's move was written without a line end, so the line is closed first; block_open then
    // makes WriteGameMove repeat the number for Black's reply.
    std::fprintf(run->out, "%s\n", run->suffix);
    run->block_open = true;
  }
  if (run->style == kAnnotateHtml) WriteHtmlDiagram(block, side, run->out);
  if (run->style == kAnnotateLatex) WriteLatexDiagram(block, side, run->out);
  WriteLine(*run, found.played_line.depth_found, found.played_value, side, found.played_line);
  for (int i = 0; i < found.count; i++) {
    if (FirstMove(found.lines[i]) == played || !ShowsBestLine(*run, found.values[i])) continue;
    WriteLine(*run, found.lines[i].depth_found, found.values[i], side, found.lines[i]);
  }
  if (run->style == kAnnotateHtml) std::fprintf(run->out, "<br>\n");
}

}  // namespace

bool ContinuesBestMoveSearch(int value, int played_value, int margin, int nmoves) {
  // While the played value is -999999, an ordinary score passes: with a margin of 50, -300 is well
  // above -999949.
  return margin < 0 || value >= played_value + margin || nmoves < 1;
}

bool ShowsVariationBlock(const BlockFacts& f) {
  if (f.best_lines == 0) return false;  // nothing to compare the move with
  if (f.played_depth < 2 || f.played_length < 1) return false;
  // The best value must exceed the margin, not just meet it: with 40 played and a margin of 50, a
  // best value of 90 shows no block and 91 can.
  if (f.played_value + f.margin >= f.best_value) return false;
  return !(f.best_is_played && f.margin >= 0 && f.nmoves == 1);
}

// The result stays valid until the next call, so callers print or copy it at once.
const char* AnnotateMoveText(const AnnotateRun& run, const char* san) {
  static std::string text;
  text = run.style == kAnnotateLatex ? EscapeLatexText(san) : std::string(san);
  return text.c_str();
}

bool AnnotateGameMove(AnnotateRun* run, Move played, int side) {
  SharedState& s = *shared;
  s.searching_own_move = 1;
  found.count = 0;
  found.first_depth = 0;
  found.played_value = kPlayedUnknown;
  found.played_searched = false;
  BuildRootMoveList(side);
  // SearchBestMoves can leave both limits changed, so they are set afresh for each move.
  depth_limit = run->start_depth;
  s.fixed_move_time = run->time;
  SearchBestMoves(run, played, side);
  if (found.first_depth > 0) run->game_depth = found.first_depth;
  // After this step played_value and played_line belong to the current move, whichever search
  // supplied them.
  if (!found.played_searched) SearchPlayedMove(run, played, side);
  s.searching_own_move = 0;
  const BlockFacts facts{
      found.played_line.depth_found,
      found.played_line.pathl,
      found.played_value,
      found.count,
      found.count > 0 ? found.values[0] : 0,
      found.count > 0 && FirstMove(found.lines[0]) == FirstMove(found.played_line),
      run->margin,
      run->nmoves};
  if (!ShowsVariationBlock(facts)) return false;
  WriteBlock(run, played, side);
  return true;
}

bool AnnotateSuggestion(AnnotateRun* run, const char* text, int side) {
  SharedState& s = *shared;
  SearchBlock* block = s.block_table[0];
  const Move move = ParseMoveToken(block, text, 0, side);
  if (move == 0 || move == kExitToken) return false;
  PrintMasked(kDisplayAlways, "\n              Searching only the move suggested.\n");
  PrintMasked(kDisplayAlways, "              --------------------\n");
  s.searching_own_move = 1;
  // The list is built here so that the book never answers for the move.
  BuildRootMoveList(side);
  root_move_filter = static_cast<int>(move);
  s.fixed_move_time = 3 * run->time;
  // Uses the depth of the game's latest first best-move search, so the suggestion is judged at a
  // like depth.
  depth_limit = run->game_depth > 0 ? run->game_depth : run->start_depth;
  const int value = SearchRoot(side, 1);
  // The settings are put back before the return for a short line below, so that path leaves none
  // behind.
  root_move_filter = 0;
  s.searching_own_move = 0;
  s.fixed_move_time = run->time;
  depth_limit = run->start_depth;
  const PrincipalVariation line = block->best_line[0];
  // A suggestion has no margin to beat; a depth of 2 and one move are enough.
  if (line.depth_found < 2 || line.pathl < 1) return false;
  // Skipped when a block for the same move has already closed White's line.
  if (side && !run->block_open) {
    std::fprintf(run->out, "%s\n", run->suffix);
    run->block_open = true;
  }
  const bool latex = run->style == kAnnotateLatex;
  std::fprintf(run->out, "                ({suggested %d:%s}", line.depth_found,
               FormatScore(value, side));
  // No move numbers in this form.
  const int saved_mask = s.display_mask;
  s.display_mask &= ~kDisplayMoveNumbers;
  const std::string moves = AnnotateMoveText(*run, FormatVariationText(block, side, &line));
  s.display_mask = saved_mask;
  // The variation text brings its own leading blank, so none is written after the brace.
  std::fprintf(run->out, "%s %s)%s\n", moves.c_str(),
               SelectEvaluationSymbol(value, side, run->style == kAnnotateHtml, latex),
               run->suffix);
  return true;
}
