// The book moves of one root position and the pipeline that scores,
// screens and narrows them before one is chosen.
//
// The steps are separate functions over one list so that each can be
// tested on numbers alone, without a book file or a board; the selector
// (book_select.cpp) runs them in order. A candidate's fields always move
// together when the list is sorted or filtered.
#pragma once

#include <cstdint>

#include "common/move.h"
#include "common/shared_state.h"

struct BookCandidate {
  Move move;
  // Flag bits (marks and results) of book.bin's and the selection book's
  // records together.
  uint32_t marks;
  // Games that played it (book.bin's count).
  int played;
  // Learned value in centipawns, from the mover's view.
  int learn;
  // Imported analysis score, or kNoAnalysis.
  int analysis;
  // Static score after the move less the material, the mover's view.
  int score;
  // Change of the mover's development term (0 for captures).
  int development;
  // Play percentage from the selection book, 0 when it has none.
  int percent;
  float sortv;
};

struct BookCandidateList {
  int count;
  // Sum of played over every candidate found, before any screening.
  int64_t total_played;
  BookCandidate candidates[kRootListSize];
};

// Whether the side that made the move (wtm) won a game with it.
inline bool MoverWonWith(uint32_t marks, int wtm) {
  return (marks & (wtm ? 0x80u : 0x20u)) != 0;
}

// played as a whole percentage of every game in the list.
int PlayedPercent(const BookCandidateList* list, const BookCandidate& candidate);

// Adds "?" and "!" from learning, results, frequency and analysis.
void MarkBookCandidates(BookCandidateList* list, int wtm);
// The sort value of every candidate, with the bonuses of "!" and "!!".
void ComputeSortValues(BookCandidateList* list);
// By percent, then sort value, both descending; equal ones keep their order.
void SortBookCandidates(BookCandidateList* list);
// Drops "??" and "?" candidates without a percent; sort values become whole.
void ScreenBookCandidates(BookCandidateList* list);
// Keeps the candidates of the strongest accepted mark; answers 1 when the
// "!!" or "!" filter chose the list.
int FilterCandidatesByMarks(BookCandidateList* list);
// Keeps the book_width best, or every "!" candidate when there are more.
void ApplyBookWidth(BookCandidateList* list);
// Gives candidates with a play percentage their share of the sort values.
void ApplyPlayPercentages(BookCandidateList* list);
// The candidate that random_word picks, weighing by sortv squared (or by
// sortv when the list has play percentages).
int ChooseWeightedCandidate(const BookCandidateList* list, uint32_t random_word);

// The Y/N verdicts of the two statistics tables.
bool AcceptedBeforeScreening(const BookCandidate& candidate, int wtm);
bool AcceptedAfterScreening(const BookCandidate& candidate, int wtm);
