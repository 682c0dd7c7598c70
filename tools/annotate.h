// Annotating games: the games of a PGN file replayed, the chosen side's
// moves searched, and the games written again with the engine's variations
// wherever a move played fell short of its choice by more than a margin.
//
// Three forms: a commented PGN text (".can", assessments as NAGs), an HTML
// page and a LaTeX document (both with a board before each variation
// block). The search of one game move and the decision to show a block are
// kept apart from the file handling so they can be judged on their own.
#pragma once

// "annotate", "annotateh", "annotatet": reads the command word and its
// arguments from input_line.
void AnnotateGames();

// Whether the best-move search after one with value goes on, given the
// played move's value so far (-999999 when not yet found).
bool ContinuesBestMoveSearch(int value, int played_value, int margin, int nmoves);

// What decides whether a searched move gets a variation block.
struct BlockFacts {
  int played_depth;     // depth reached by the played move's line
  int played_length;    // moves in that line
  int played_value;     // its value
  int best_lines;       // best-move lines counted (0 with nmoves 0)
  int best_value;       // the first one's value
  bool best_is_played;  // its first move is the move played
  int margin;           // centipawns
  int nmoves;
};
bool ShowsVariationBlock(const BlockFacts& facts);
