// Board and moves: what the other subsystems may use of the position, its
// tables, move generation, move making, legality and notation.
#pragma once

#include "board/hash_keys.h"
#include "board/masks.h"
#include "common/move.h"
#include "common/position.h"
#include "common/search_block.h"
