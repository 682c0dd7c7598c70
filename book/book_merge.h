// The second half of a book build: the sorted runs merged into the clusters,
// index and version word of a book file.
#pragma once

#include <cstdio>

#include "book/book_build.h"
#include "book/book_sort.h"

// Answers of WriteMergedBook.
inline constexpr int kMergeWritten = 1;
inline constexpr int kMergeWriteFailed = 0;  // message printed; file unusable
inline constexpr int kMergeRunsLost = -1;    // a run file could not be opened

// Merges runs into out (opened "wb+"), summing the records of each move,
// and leaves out the moves that minplay or win/lose reject. Game counts go
// into bits 0-23 when count_mode is set, else the OR of the play values.
int WriteMergedBook(SortRuns* runs, FILE* out, const BookBuildSettings& settings, bool count_mode,
                    BookBuildCounts* counts);
