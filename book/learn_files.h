// The learning files, kept open from start-up to the end of the run, and
// the text their logs share.
//
// book.lrn and position.lrn are text logs that only grow: each learning
// event appends one entry that an import can replay later. position.bin is
// a ring of ready-made table entries rewritten in place. A stream that is
// not open is null. A file that exists but refuses writing is never
// written: position.bin is then kept open for reading, so what it learned
// before still reaches the table, and the user is told once, at opening.
#pragma once

#include <cstdio>
#include <string>

#include "book/learn_settings.h"

extern FILE* book_learn_stream;
extern FILE* position_store_stream;
extern FILE* position_log_stream;
// position.bin was opened (or created) for update.
extern bool position_store_writable;

// Opens book.lrn, and position.bin and position.lrn while position learning
// is on, in directory; a file that cannot be opened is reported and turns
// its kind of learning off in learn_flags. Start-up calls it once.
void OpenLearningFiles(const char* directory);

// Closes every open learning file once.
void CloseLearningFiles();

// The three tag lines that open an entry of either log: the two players
// and today's date.
std::string LearnEntryTags();

// Writes text to a learning log and flushes it; false when the file
// refused (which is reported once per stream and run).
bool AppendLearnText(FILE* stream, const std::string& text);
