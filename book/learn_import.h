// Learning imports: learning logs from other runs or other machines, and
// analysis scores, merged into the engine's book and position files.
//
// The "import" command picks the kind by the file's first word: a
// position.lrn log ("position") goes into position.bin through the record
// writer of position learning, a book.lrn log ("[White ...") is replayed
// through book learning, and anything else is read as analysis lines whose
// scores go into book.bin. Every function takes the file name first and,
// optionally, the word "clear", which empties what the import fills before
// it starts. A bad entry or line is reported with its line number and
// skipped, so one damaged line never costs the rest of the file; numbers
// from a file are range-checked, and moves checked against their position,
// before they become a table entry or a book value. The summaries are
// always shown, and count only what was written.
#pragma once

#include "common/search_block.h"

// "import <file> [clear]": tokens[0] is the file name. The general
// messages (display mask 0x80) are off from here on, so that a long import
// is not drowned in the learning's own messages. Ends at the start
// position.
void RunImportCommand(SearchBlock* block, int token_count, const char* const* tokens);

// Replays each book.lrn entry as a game and learns its value from it.
void ReapplyBookLearnFile(SearchBlock* block, int token_count, const char* const* tokens);

// Adds each position.lrn entry to position.bin and to position.lrn.
void MergePositionLearnFile(SearchBlock* block, int token_count, const char* const* tokens);

// Stores the ce score of each analysis line (FEN, "acd", "ce", and "pm" or
// "pv") in the book.bin record of its move.
void StoreAnalysisScoresInBook(SearchBlock* block, int token_count, const char* const* tokens);
