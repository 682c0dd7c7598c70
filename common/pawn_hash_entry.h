// The pawn-structure cache entry.
//
// One entry per pawn structure: the structure score and the per-file
// summaries that the other evaluation terms read. File bytes have bit 7 for
// the a-file and bit 0 for the h-file. Every search block keeps the entry of
// its current structure; the table of them is eval/pawn_hash.h.
#pragma once

#include <cstdint>

struct PawnHashEntry {
  uint64_t pawn_key;
  int16_t structure_score;
  uint8_t black_pawn_files;
  uint8_t black_kside_defects;
  uint8_t black_qside_defects;
  uint8_t black_passed_files;
  uint8_t black_candidate_files;
  uint8_t white_pawn_files;
  uint8_t white_kside_defects;
  uint8_t white_qside_defects;
  uint8_t white_passed_files;
  uint8_t white_candidate_files;
  uint8_t protected_passer_flags;
  uint8_t outside_passer_flags;
  uint8_t open_file_mask;
};

static_assert(sizeof(PawnHashEntry) == 24, "a pawn hash entry is three 64-bit words");
