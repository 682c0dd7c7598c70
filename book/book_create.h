// Building a book file from a PGN collection, and the "book" command.
//
// A build parses every game into sort records (one per move, keyed by the
// book key), sorts them in runs through files of the build's own and
// merges the runs into the file layout of book_file.h. A name holding
// "book.bin" gets game counts; any other file gets the play percentages of
// the games' comments. The book is written under a temporary name and
// renamed over the old file only when the build succeeded, so an empty or
// unreadable PGN, a full disk or a bad run file leaves the old book alone.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_build.h"
#include "common/search_block.h"

// The marks "??" 1, "?" 2, "=" 4, "!" 8, "!!" 16 found in text, ORed; a
// doubled mark takes both its characters, anything else is ignored.
uint32_t ParseMoveMarks(const char* text);

// Whether a book of this name holds game counts (else play percentages).
bool BookHoldsCounts(const std::string& output_path);

// Builds the book with block 0 and puts the game position back afterwards.
// Answers 1 when the new file is in place, else 0 (the old file is kept).
int CreateBook(SearchBlock* block, const BookBuildSettings& settings, BookBuildCounts* counts);

// The "book" command's options and the creation line
// ("<file> create <pgn> maxply [minplay] [win/lose %]").
void RunBookCommand(SearchBlock* block, int token_count, const char* const* tokens);
