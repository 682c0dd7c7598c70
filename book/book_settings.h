// Settings of book move selection, changed by the "book" and "bookw"
// commands. Marks are the flag bits of a record (book_record.h).
#pragma once

#include <cstdint>

// 1: choose among the candidates by weighted chance; 0: search them.
extern int book_random;
// In tournament mode, search the candidates when the last one kept was
// played fewer times than this.
extern int book_trigger;
// How many of the best candidates are kept.
extern int book_width;
// Marks that select candidates, and marks shown as rejected.
extern uint32_t book_accept_mask;
extern uint32_t book_reject_mask;
// Weights of game frequency, learned value, analysis score and static
// score in a candidate's sort value.
extern float book_weight_freq;
extern float book_weight_learn;
extern float book_weight_analysis;
extern float book_weight_eval;
// Non-zero prints the candidate tables.
extern int show_book_statistics;
