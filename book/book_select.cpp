#include <cmath>

#include "board/make_move.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/book_candidates.h"
#include "book/book_file.h"
#include "book/book_hooks.h"
#include "book/book_settings.h"
#include "book/book_statistics.h"
#include "book/book_streams.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "eval/king_safety.h"
#include "eval/pawn_structure.h"
#include "eval/static_eval.h"
#include "output/output.h"
#include "search/draws.h"
#include "search/iterate.h"
#include "search/previous_search.h"
#include "search/root.h"
#include "search/search_settings.h"

namespace {

// Records of the selection book that match a root move.
struct SelectionHits {
  int count;
  BookRecord records[kRootListSize];
};

// Makes root move i at ply 1; answers its book key, and in *drawn whether
// the position after it repeats or meets the fifty-move rule.
uint64_t PlayRootMove(SearchBlock* block, int wtm, int i, bool* drawn) {
  const uint64_t parent = block->position.hash_key;
  PlayMoveAtPly(block, 1, shared->root_list[i].move, wtm);
  *drawn = IsRepetitionOrFiftyMove(block) != 0;
  return ComputeBookKey(parent, block->position.hash_key, wtm);
}

// false when a root move leads to a drawn position: then no book is used.
bool FindSelectionHits(SearchBlock* block, int wtm, SelectionHits* hits) {
  hits->count = 0;
  if (selection_book_stream == nullptr) return true;
  ReadBookCluster(selection_book_stream, block->position.hash_key, &selection_cluster_buffer);
  for (int i = 0; i < shared->root_list_count; i++) {
    bool drawn;
    const uint64_t key = PlayRootMove(block, wtm, i, &drawn);
    TakeBackMoveAtPly(block, 1, shared->root_list[i].move, wtm);
    if (drawn) return false;
    const int found = FindBookRecord(&selection_cluster_buffer, key);
    if (found >= 0) hits->records[hits->count++] = selection_cluster_buffer.records[found];
  }
  return true;
}

// A move only the selection book knows joins book.bin's cluster with no
// games; a full buffer leaves it out.
void AddSelectionHits(const SelectionHits* hits, BookCluster* cluster) {
  for (int i = 0; i < hits->count; i++) {
    if (FindBookRecord(cluster, hits->records[i].move_key) >= 0) continue;
    if (cluster->count >= kBookClusterCapacity) return;
    BookRecord record = hits->records[i];
    record.marks_and_count &= 0xFF000000u;
    cluster->records[cluster->count++] = record;
  }
}

int MoverDevelopment(SearchBlock* block, int ply, int wtm) {
  // The term reads the pawn entry, which must be this position's.
  ProbePawnStructure(block);
  return wtm ? ScoreDevelopmentWhite(block, ply) : ScoreDevelopmentBlack(block, ply);
}

// Learned pawns as centipawns from the mover's view; a value no game can
// give (from a damaged file) counts as nothing learned.
int LearnedCentipawns(float learned, int wtm) {
  if (!std::isfinite(learned) || std::fabs(learned) > 1.0e6f) return 0;
  const int centipawns = static_cast<int>(learned * 100.0f);
  return wtm ? centipawns : -centipawns;
}

// Fills a candidate from its record with the move made at ply 1.
BookCandidate MakeCandidate(SearchBlock* block, int wtm, Move move, const BookRecord& record,
                            int dev0) {
  BookCandidate c{};
  c.move = move;
  c.marks = RecordMarks(record);
  c.played = static_cast<int>(RecordCount(record)) + (shared->seeking_ponder_move ? 1 : 0);
  c.learn = LearnedCentipawns(record.learned_score, wtm);
  c.analysis = record.analysis_evaluation;
  block->ply_move[1] = move;
  const int static_score = ComputeStaticScore(block, 2, wtm, -999999, 999999);
  const int material = block->position.material_evaluation;
  c.score = static_score - (wtm ? material : -material);
  c.development = MoveCaptured(move) ? 0 : MoverDevelopment(block, 2, wtm) - dev0;
  return c;
}

// The candidates of every root move that book.bin's cluster holds; false
// when a root move leads to a drawn position.
bool GatherCandidates(SearchBlock* block, int wtm, const SelectionHits* hits,
                      BookCandidateList* list) {
  list->count = 0;
  list->total_played = 0;
  const int dev0 = MoverDevelopment(block, 1, wtm);
  for (int i = 0; i < shared->root_list_count; i++) {
    const Move move = shared->root_list[i].move;
    bool drawn;
    const uint64_t key = PlayRootMove(block, wtm, i, &drawn);
    const int found = drawn ? -1 : FindBookRecord(&book_cluster_buffer, key);
    if (found >= 0) {
      BookCandidate c = MakeCandidate(block, wtm, move, book_cluster_buffer.records[found], dev0);
      for (int h = 0; h < hits->count; h++) {
        if (hits->records[h].move_key != key) continue;
        c.percent = static_cast<int>(RecordCount(hits->records[h]));
        c.marks |= RecordMarks(hits->records[h]);
      }
      list->candidates[list->count++] = c;
      list->total_played += c.played;
    }
    TakeBackMoveAtPly(block, 1, move, wtm);
    if (drawn) return false;
  }
  return true;
}

void SetOneMoveLine(SearchBlock* block, Move move) {
  PrincipalVariation& line = block->best_line[1];
  line.line_moves[1] = move;
  line.pathl = 1;
  line.depth_found = 0;
  line.end_kind = kLineEndSearch;
}

int PlayWithoutSearch(SearchBlock* block, Move move) {
  SetOneMoveLine(block, move);
  return 1;
}

// The search leaves its line in block 0's best_line[0]; the caller reads
// the book's answer from best_line[1], which the search used for its own.
void TakeSearchResult(SearchBlock* block) {
  block->best_line[1] = shared->block_table[0]->best_line[0];
}

bool IsCandidate(const BookCandidateList* list, Move move) {
  for (int i = 0; i < list->count; i++) {
    if (list->candidates[i].move == move) return true;
  }
  return false;
}

// The search picks among the root moves the book did not offer, so that
// the move predicted for the opponent is one the book would not answer.
int SearchNonBookMoves(SearchBlock* block, int wtm, const BookCandidateList* list) {
  BuildRootMoveList(wtm);
  int kept = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    if (!IsCandidate(list, shared->root_list[i].move))
      shared->root_list[kept++] = shared->root_list[i];
  }
  shared->root_list_count = kept;
  PrintMasked(kDisplayGeneral, "               moves considered {only non-book moves}\n");
  if (kept > 1) {
    shared->book_search = 1;
    previous_pv.depth_found = 0;
    book_hooks.run_search(wtm, kSearchNormal, 1);
    shared->book_search = 0;
    TakeSearchResult(block);
    return 1;
  }
  if (list->count == 0) return 0;
  return PlayWithoutSearch(block, list->candidates[0].move);
}

// A short search among the candidates; its move stands unless it finds
// them all clearly bad.
int SearchCandidates(SearchBlock* block, int wtm, const BookCandidateList* list) {
  for (int i = 0; i < list->count; i++) {
    shared->root_list[i] = RootMove{0, list->candidates[i].move, 0};
  }
  shared->root_list_count = list->count;
  shared->book_search = 1;
  previous_pv.depth_found = 0;
  const int value = book_hooks.run_search(wtm, kSearchNormal, 1);
  shared->book_search = 0;
  StoreRelaxed(shared->halt_search, 0);
  if (value >= -50) {
    TakeSearchResult(block);
    return 1;
  }
  previous_pv.depth_found = 0;
  return 0;
}

int PlayWeightedChoice(SearchBlock* block, int wtm, const BookCandidateList* list) {
  uint32_t word = book_hooks.random_word();
  const uint64_t extra_draws = book_hooks.clock_milliseconds() / 1000 % 13;
  for (uint64_t i = 0; i < extra_draws; i++) word = book_hooks.random_word();
  const BookCandidate& chosen = list->candidates[ChooseWeightedCandidate(list, word)];
  SetOneMoveLine(block, chosen.move);
  const std::string san = FormatMoveText(block, chosen.move, 1, wtm);
  std::string reply_text;
  if (!tournament_play) {
    PlayMoveAtPly(block, 1, chosen.move, wtm);
    const Move reply = FindBookReplyMove(block, wtm ^ 1);
    if (reply) {
      block->best_line[1].line_moves[2] = reply;
      block->best_line[1].pathl = 2;
      reply_text = std::string(" ") + FormatMoveText(block, reply, 2, wtm ^ 1);
    }
    TakeBackMoveAtPly(block, 1, chosen.move, wtm);
  }
  PrintMasked(kDisplayGeneral, "               book   0.0s    %3d%%    %s%s%s\n",
              PlayedPercent(list, chosen), san.c_str(),
              FirstMarkText(chosen.marks & book_accept_mask), reply_text.c_str());
  return 1;
}

int DecideBookMove(SearchBlock* block, int wtm, const BookCandidateList* list, int chosen_by_mark) {
  const bool seeking = shared->seeking_ponder_move != 0;
  if (seeking && tournament_play) return SearchNonBookMoves(block, wtm, list);
  if (list->count == 0) return 0;
  const bool rarely_played =
      tournament_play && list->candidates[list->count - 1].played < book_trigger;
  if (!seeking && (book_random == 0 || rarely_played)) {
    if (chosen_by_mark) return PlayWithoutSearch(block, list->candidates[0].move);
    return SearchCandidates(block, wtm, list);
  }
  return PlayWeightedChoice(block, wtm, list);
}

// Marks, scores, screens and narrows the candidates, printing as it goes;
// answers whether the list was chosen by its "!!" or "!" marks.
int NarrowCandidates(SearchBlock* block, int wtm, BookCandidateList* list) {
  MarkBookCandidates(list, wtm);
  ComputeSortValues(list);
  SortBookCandidates(list);
  if (show_book_statistics) PrintScreeningTable(block, wtm, list);
  ScreenBookCandidates(list);
  int chosen_by_mark = 0;
  if (!shared->seeking_ponder_move) {
    SetBookKibitz(block, wtm, list);
    chosen_by_mark = FilterCandidatesByMarks(list);
  }
  PrintMasked(kDisplayGeneral, "               book moves {%s}\n",
              CandidateMoveTexts(block, wtm, list).c_str());
  ApplyBookWidth(list);
  if (show_book_statistics) {
    PrintMasked(kDisplayGeneral, "               moves considered {%s}\n",
                CandidateMoveTexts(block, wtm, list).c_str());
  }
  ApplyPlayPercentages(list);
  if (show_book_statistics) PrintSelectionTable(block, wtm, list);
  return chosen_by_mark;
}

// One list at a time: the selector runs on the main thread only.
BookCandidateList candidate_list;
SelectionHits selection_hits;

}  // namespace

int SelectBookMove(SearchBlock* block, int wtm, int root_list_ready) {
  if (moves_since_book > 3) return 0;
  // A list the caller prepared is for a search of its own, not the book's.
  if (root_list_ready) return 0;
  BuildRootMoveList(wtm);
  if (!FindSelectionHits(block, wtm, &selection_hits)) return 0;
  if (main_book_stream == nullptr) return 0;
  const int stored =
      ReadBookCluster(main_book_stream, block->position.hash_key, &book_cluster_buffer);
  if (stored == 0 && selection_hits.count == 0) return 0;
  AddSelectionHits(&selection_hits, &book_cluster_buffer);
  if (!GatherCandidates(block, wtm, &selection_hits, &candidate_list)) return 0;
  if (candidate_list.count == 0) return 0;
  const int chosen_by_mark = NarrowCandidates(block, wtm, &candidate_list);
  return DecideBookMove(block, wtm, &candidate_list, chosen_by_mark);
}
