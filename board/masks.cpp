#include "board/masks.h"

// Placeholder until the tables are written.
const int rotation_left90[64] = {};
const int rotation_left45[64] = {};
const int rotation_right45[64] = {};
const int rotation_left90_inverse[64] = {};
const int rotation_left45_inverse[64] = {};
const int rotation_right45_inverse[64] = {};
const int diagonal_length[64] = {};
const uint8_t diagonal_shift_left45[64] = {};
const uint8_t diagonal_shift_right45[64] = {};
Bitboard rank_reach[64][64], file_reach[64][64], diag_left45_reach[64][64],
    diag_right45_reach[64][64];
void BuildSquareMasks() {}
void BuildAttackTables() {}
void BuildNeighbourAndColourMasks() {}
