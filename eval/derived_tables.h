// Tables the evaluation derives from fixed rules or from its parameters.
//
// A file set is one byte, bit 7 the a-file and bit 0 the h-file, the layout
// of the file bytes of a pawn hash entry.
#pragma once

#include <cstdint>

extern uint8_t file_mask_first[256];
extern uint8_t file_mask_last[256];
extern uint8_t file_mask_count[256];
extern uint8_t file_mask_adjacent_pair[256];
extern uint8_t file_mask_widest_gap[256];
extern uint8_t outside_by_two[256][256];
extern uint8_t outside_by_one[256][256];

// The file-mask byte tables and the two outside tables; the first builder
// of start-up.
void BuildFileMaskTables();
