// Score bounds that the search, its table and its output share.
//
// Scores are centipawns. A mate is kMateScore minus the plies to it, so
// every score beyond kMateThreshold in absolute value is a mate.
#pragma once

inline constexpr int kMateScore = 32768;
inline constexpr int kMateThreshold = 32468;
