// Personality files and the rows of the evaluation parameter table.
//
// A personality file is a script of command lines: the four extensions, the
// null-move reductions and one "evaluation" line per parameter row, so a
// person can read and edit it. It runs line by line, with two differences
// from other scripts: a line may be as long as a row of 128 values needs,
// and only those settings run; every other line is refused with a message.
#pragma once

#include <cstdio>
#include <string>

#include "common/search_block.h"

// One row's values on the console: count > 0 a list in lines of 10, 16 or 8
// values; count < 0 a square table (stored a1 first) drawn rank 8 first with
// the rank numbers and file letters; count 0 nothing.
void PrintEvalParameterValues(const int* values, int count);

// Executes the file at path (used as given) line by line on block.
void LoadPersonality(SearchBlock* block, const char* path);

// An extension of `sixtieths` (1/60 ply) in plies as a personality file
// writes it: the shortest text from two decimals up that "extensions" reads
// back as exactly `sixtieths`, since it truncates plies x 60.
std::string FormatExtensionPlies(int sixtieths);

// The row change of "evaluation row values...": texts[0] is the command
// word, texts[1] the row, the rest its values. A wrong count or a bad
// number prints a message and changes nothing.
void ChangeEvalParameter(int count, const char* const* texts);

// "evaluation list": every defined row with its number, text and values.
void ListEvalParameters();

// One "evaluation" line for every row with values, in row order; square
// tables rank 8 first, as they are typed.
void WriteEvalParameterLines(FILE* stream);
