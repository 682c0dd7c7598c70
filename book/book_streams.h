// The open book files, kept open from start-up to the end of the run.
//
// book.bin holds game counts, learned values and analysis scores and is
// rewritten in place by learning, so it is opened for update when it can
// be. The selection book (books.bin, or bookc.bin against computers, or a
// player's own book) only adds play percentages and marks. A stream that
// is not open is null, and every reader treats that as "no book".
#pragma once

#include <cstdio>

extern FILE* main_book_stream;
extern FILE* books_stream;
extern FILE* computer_book_stream;
extern FILE* selection_book_stream;
// book.bin was opened for update; learning never writes a stream that was
// opened for reading only.
extern bool main_book_writable;

// What OpenBookFiles found of book.bin.
inline constexpr int kBookMissing = 0;
inline constexpr int kBookReadOnly = 1;  // learning cannot write
inline constexpr int kBookWritable = 2;

// Opens book.bin, books.bin and bookc.bin in directory, reports what is
// missing, refuses files too short to be books and a book.bin of an older
// version (which also closes books.bin). Start-up calls it once.
int OpenBookFiles(const char* directory);

// Closes every open book file once and empties all four streams.
void CloseBookFiles();

// "book.bin", "books.bin", "bookc.bin" or "selection book", for messages.
const char* BookStreamName(FILE* stream);
