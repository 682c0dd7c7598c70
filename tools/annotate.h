// Annotating games: the flag the search reads while annotate runs.
#pragma once

// Non-zero while the annotator searches a game's positions.
extern int annotating;
