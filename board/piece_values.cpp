#include "board/piece_values.h"

int pawn_value = 100;
int knight_value = 300;
int bishop_value = 300;
int rook_value = 500;
int queen_value = 900;
