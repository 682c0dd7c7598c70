// The root move list: the legal moves of block 0's position that a search
// walks at ply 1.
#pragma once

// Fills root_list and root_list_count for block 0's position, wtm to move.
void BuildRootMoveList(int wtm);
