// Placement walks of the five- and six-man index functions.
//
// Tables of these endings are too long to keep a placement per entry, so
// the checks split the work along the index's own order: the king pair is
// its most significant part, the side to move's men (the group) the next,
// the other men the least significant.
//
// FindLargestIndex ranks king pairs by one placement each, walks every
// group placement of the best king pair, and every placement of the other
// men for the best group placement, stepping down until a legal placement
// turns up; it is exact because a lower king pair or group never outranks a
// higher one. The same search over the en-passant placements gives the
// largest index of those, which lie after all regular ones.
//
// WalkEveryPlacement visits every legal placement once per symmetry class
// (one bit per table entry, so five men only): the largest index, and a
// fault when two classes share an index. CheckBlock does the same for the
// placements of a few free men around fixed kings and men, for any ending.
// Positions are the test solver's boards and its legality test, so nothing
// here is the engine's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CoverageReport {
  uint64_t placements = 0;  // legal placements indexed
  uint64_t largest = 0;     // largest index plus one
  std::string error;        // the first fault found, empty when none
};

// The largest index of the regular and the en-passant placements.
CoverageReport FindLargestIndex(int ending_id, int side, uint32_t seed);

// Every legal placement of a five-man ending.
CoverageReport WalkEveryPlacement(int ending_id, int side);

// A block: the side to move's king on `king` (where the index functions
// normalise it), the other king on `other_king` and on the next square that
// leaves the kings apart, the men of `fixed` (board order: men after the
// kings) on their squares, every other man everywhere.
struct Block {
  int king = 0;
  int other_king = 0;
  std::vector<int> fixed_men;  // indices into the ending's men, 0 = first man
  std::vector<int> fixed_squares;
};
CoverageReport CheckBlock(int ending_id, int side, const Block& block);

// Blocks for an ending: `count` random king pairs, each with every choice
// of `free` men left free (the others fixed on random squares).
std::vector<Block> RandomBlocks(int ending_id, int side, int count, int free, uint32_t seed);
