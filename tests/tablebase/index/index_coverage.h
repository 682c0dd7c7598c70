// Every legal placement of an ending through one of its index functions.
//
// The check that fixes a table layout: the largest index plus one is the
// table's length, no index lies beyond it, and two placements share an
// index only when one is a symmetry image of the other (any of the eight
// board symmetries without pawns, the left-right mirror with them; like men
// exchanged in either case). Positions are the test solver's boards, so the
// legality test is not the engine's.
#pragma once

#include <cstdint>
#include <string>

struct IndexCoverage {
  uint64_t placements = 0;
  uint64_t largest = 0;  // largest index plus one
  std::string error;     // the first fault found, empty when none
};

// Square maps of the eight board symmetries: bit 0 of symmetry mirrors
// files, bit 1 ranks, bit 2 exchanges files and ranks.
int MapSquare(int symmetry, int square);

// Every placement when every_king is set; else only those with the side to
// move's king where the index functions normalise it (the a1-d1-d4 triangle
// without pawns, files a-d with them), which reach every index as well.
IndexCoverage CoverIndexFunction(int ending_id, int side, bool every_king);
