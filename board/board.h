// Board and moves: what the other subsystems may use of the position, its
// tables, move generation, move making, legality and notation.
#pragma once

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "board/move_legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "common/move.h"
#include "common/position.h"
#include "common/search_block.h"
