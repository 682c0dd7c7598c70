// Which tables are attached, and the values stored in them.
//
// A table entry is one byte or two. Two-byte entries are little-endian
// signed values; one-byte entries are decoded by a table that maps the byte
// onto the same value range (wins and losses in at most 127 moves). 32767
// means no answer either way: the file lacks that entry, cannot be read or
// holds something that is not a value.
#pragma once

#include <cstdint>

#include "tablebase/endings.h"

inline constexpr int kNoTableValue = 32767;
// The deepest loss: the side to move is mated.
inline constexpr int kMatedValue = -32766;

// 1 when some extent of that side's table has a file attached.
int HasTableFile(int ending_id, int side);

// The index function of that side, null for a slot that holds no ending.
IndexFunction SelectIndexFunction(int ending_id, int side);

// The stored value of one entry, or kNoTableValue.
int FetchTableValue(int ending_id, int side, uint64_t index);

// The value of a one-byte entry.
int DecodeOneByteEntry(int stored);

// A stored value (not kNoTableValue) as a search score for the side to move:
// two centipawns a step, so a stored 32766 (mate in one) stays 32766 and a
// side already mated gets -32768; a draw is the side's draw score.
int ScoreFromTableValue(int value, int wtm);
