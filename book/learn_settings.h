// What decides the engine's learning: which kinds are on, when position
// learning stores a position, and the two ratings by whose difference book
// learning weighs a result.
//
// Commands and start-up set them ("learn", "rating", "new"); they are
// declared here, with the learning that reads them.
#pragma once

// Bits of learn_flags.
inline constexpr int kBookLearning = 1;
inline constexpr int kPositionLearning = 2;
inline constexpr int kResultLearning = 4;

// Bit 0 book learning, bit 1 position learning, bit 2 result learning; "new"
// brings it back to its start-up value.
extern int learn_flags;
// Position learning: the drop in score that stores a position, and the
// lowest previous score that still counts (centipawns).
extern int position_learn_trigger;
extern int position_learn_cutoff;

// The ratings of the "rating" command.
extern int rating_self;
extern int rating_opponent;
