// The evaluation test: the static evaluation of every position of a file,
// each shown as a board and a score from White's view.
#pragma once

// "evtest <file>": one position a line (FEN fields, then an optional "id"
// with the position's name), up to the end of the file or an "end" line.
void RunEvalTest(const char* path);
