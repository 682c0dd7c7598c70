// What the annotation driver and the search of its game moves share: the
// arguments of the run and the state of the game being written.
#pragma once

#include <cstdio>

#include "common/move.h"

enum AnnotateStyle { kAnnotateText, kAnnotateHtml, kAnnotateLatex };

// At most this many best-move lines are kept per searched move.
inline constexpr int kMaxAnnotateLines = 100;

struct AnnotateRun {
  AnnotateStyle style;
  const char* suffix;  // ends every header and comment line
  FILE* out;
  int margin;       // centipawns
  int time;         // centiseconds per searched move
  int nmoves;       // best moves searched before the move played
  int start_depth;  // depth_limit when the run began
  // The game being written.
  bool block_open;  // a block follows the move just written
  int game_depth;   // depth of the last first best-move search of this game; 0 none
};

// Searches the move played by side (the position before it on block 0)
// and writes its variation block when one is due; answers whether it did.
bool AnnotateGameMove(AnnotateRun* run, Move played, int side);

// Searches a move suggested by a comment or variation of the move just
// written (text, for side) and writes its line; an illegal text is skipped.
// Answers whether a line was written.
bool AnnotateSuggestion(AnnotateRun* run, const char* text, int side);

// A move's SAN as the style writes it.
const char* AnnotateMoveText(const AnnotateRun& run, const char* san);
