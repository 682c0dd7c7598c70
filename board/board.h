// Board and moves: what the other subsystems may use of the position, its
// tables, move generation, move making, legality and notation. The board
// needs nothing above the output: the piece values it counts are its own
// (piece_values.h), and a new position tells the floors above through a
// hook (fen.h).
#pragma once

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/fen.h"
#include "board/game_snapshot.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "board/move_legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/piece_values.h"
#include "common/move.h"
#include "common/position.h"
#include "common/search_block.h"
