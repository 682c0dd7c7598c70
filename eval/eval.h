// Evaluation: what the other subsystems may use of the static evaluation,
// its tables and its parameters, the pawn hash table it probes and the
// curves it reads, which the search rebuilds before each search.
#pragma once

#include "eval/curves.h"
#include "eval/derived_tables.h"
#include "eval/king_safety.h"
#include "eval/parameters.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_structure.h"
#include "eval/pawn_tables.h"
#include "eval/piece_terms.h"
#include "eval/static_eval.h"
