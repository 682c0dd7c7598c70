// Passed pawns seen together with the kings and pieces.
//
// The pawn hash only knows which files hold passers; what they are worth
// depends on where the kings stand, whether something blocks them, whether
// they are connected, and, with no pieces left, whether a king can catch
// them at all. Both terms read the passed files from current_pawn_entry, so
// ScorePawnStructure (or its probe) must have run for the position first.
// Both are White-positive and leave the position untouched.
#pragma once

#include "common/search_block.h"

// King support, blockades, connected passers, and the rook-and-pawn against
// rook exception.
int ScorePassedPawns(SearchBlock* block);

// Won king-and-pawn endings and races of unstoppable passers; wtm is the
// side to move.
int ScorePassedPawnRaces(SearchBlock* block, int wtm);

// Whether the king on king holds the opposition against other_king in the
// sense the race term needs; flag is 1 when king's side is to move.
int TestOpposition(int flag, int king, int other_king);
