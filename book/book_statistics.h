// The book selector's printed lines: the candidate tables shown with
// show_book_statistics, the move lists and the kibitz text.
#pragma once

#include <string>

#include "book/book_candidates.h"
#include "common/search_block.h"

// The SANs of the candidates at block's ply 1, separated by ", ".
std::string CandidateMoveTexts(SearchBlock* block, int wtm, const BookCandidateList* list);

// The table of every candidate after marking and sorting.
void PrintScreeningTable(SearchBlock* block, int wtm, const BookCandidateList* list);
// The table of the candidates left to choose from.
void PrintSelectionTable(SearchBlock* block, int wtm, const BookCandidateList* list);

// Fills whisper_text with the candidates and their game shares, or
// empties it when none is left.
void SetBookKibitz(SearchBlock* block, int wtm, const BookCandidateList* list);

// The first of "??", "?", "=", "!", "!!" that marks holds, or "".
const char* FirstMarkText(uint32_t marks);
