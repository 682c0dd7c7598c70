// The parts of a test suite run that both file formats share: the counts,
// the banners, the solution list, the search with its verdict, and the
// summary.
#pragma once

#include <cstdint>
#include <cstdio>

struct SuiteRun {
  const char* path;
  int positions_in_file;  // for the progress line
  int positions;          // searched so far
  int right;
  uint64_t nodes;
  int64_t centiseconds;
  double depth_sum;
};

// The value exitcnt takes during the suites: the "test" command's second
// argument, kept for later suites.
extern int suite_exitcnt;

// Runs the EPD lines of file, from where it stands.
void RunEpdLines(FILE* file, const char* path);

// Starts a run of the suite in file (the "test" command's run, the book
// closed); false, with the run not started, while another test runs.
bool BeginSuiteRun(SuiteRun* run, const char* path, int positions_in_file);
// Prints the summary when a position was searched, and ends the run.
void EndSuiteRun(const SuiteRun& run);

// The frame of a banner: 70 '='.
void PrintBannerFrame();

// Starts a solution list: empty, best-move mode, "solution " printed.
void StartSolutionList(int avoid);
// Parses text (marks already applied) for the side to move at ply 0: a legal
// move is listed and printed, anything else is reported with the board.
void AddSolutionMove(char* text);

// Searches block 0's position when the list holds a move (a list without
// one could not judge the answer: the position is reported and skipped),
// prints the progress line and the verdict, and counts it.
void SearchSuitePosition(SuiteRun* run, const char* name);
