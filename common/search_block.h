// The per-thread search record and the small records kept inside it.
//
// Block 0 holds the game position and is the main thread's block; each
// search thread owns 32 more that split points borrow. A split copies the
// parent's Position and path state into a helper's block, so the record is
// plain data that can be copied whole.
#pragma once

#include <cstdint>

#include "common/move.h"
#include "common/pawn_hash_entry.h"
#include "common/position.h"

// Bits of RootMove::flags.
inline constexpr uint8_t kRootFailLow1 = 0x01;
inline constexpr uint8_t kRootFailLow2 = 0x02;
inline constexpr uint8_t kRootFailLow3 = 0x04;
inline constexpr uint8_t kRootFailHigh1 = 0x08;
inline constexpr uint8_t kRootFailHigh2 = 0x10;
inline constexpr uint8_t kRootFailHigh3 = 0x20;
inline constexpr uint8_t kRootManyNodes = 0x40;
inline constexpr uint8_t kRootSearched = 0x80;

struct RootMove {
  uint64_t node_total;
  Move move;
  uint8_t flags;
};

// How a principal variation ends.
inline constexpr uint8_t kLineEndSearch = 0;
inline constexpr uint8_t kLineEndHashHit = 1;
inline constexpr uint8_t kLineEndTablebase = 2;

struct PrincipalVariation {
  Move line_moves[65];
  uint8_t end_kind;
  uint8_t pathl;
  uint8_t depth_found;
};

struct NextMoveStatus {
  int phase;
  int pending_count;
  Move* cursor;
};

inline constexpr int kMoveStoreSize = 5120;
inline constexpr int kMaxThreads = 1024;
inline constexpr int kBlocksPerThread = 32;

struct SearchBlock {
  Position position;
  uint64_t key_before[67];
  uint64_t key_history[256];
  uint64_t both_pawns;
  uint64_t node_count;
  uint64_t pawn_key_before[67];
  PawnHashEntry current_pawn_entry;
  PlyState ply_state[kPlyStates];
  NextMoveStatus next_status[65];
  PrincipalVariation best_line[65];
  int key_history_top;
  Move ply_move[65];
  Move table_move[65];
  Move* list_end[66];
  int nodes_to_check;
  // Statistics of one search; 64 bits so that an endless analysis cannot
  // overflow them.
  uint64_t cutoff_count;
  uint64_t first_move_cutoffs;
  uint64_t eval_count;
  uint64_t tt_probes;
  uint64_t tt_key_hits;
  uint64_t tt_draft_hits;
  uint64_t tt_upper_cuts;
  uint64_t tt_lower_cuts;
  uint64_t tt_exact_hits;
  uint64_t pawn_table_probes;
  uint64_t pawn_table_hits;
  uint64_t tb_probe_count;
  uint64_t tb_hit_count;
  uint64_t ext_check;
  uint64_t ext_recapture;
  uint64_t ext_one_reply;
  uint64_t ext_mate_threat;
  Move killer_pair[65][2];
  int white_history[4096];
  int black_history[4096];
  Move move_store[kMoveStoreSize];
  int order_key[256];
  uint8_t in_check_at[65];
  uint8_t stage_at[65];
  int split_best;
  // The move that gave split_best: the parent's own ply_move is the last
  // move any helper took.
  Move split_best_move;
  // The best value any helper of this split has found so far, read by the
  // others before each move so that they search against it.
  int split_shared_alpha;
  int white_king_defects;
  int black_king_defects;
  int white_tropism_square;
  int black_tropism_square;
  int skip_king_safety;
  int root_index;
  int block_lock;
  int worker_id;
  uint8_t cut_off;
  char status_move_text[16];
  char status_count_text[16];
  SearchBlock* helper_blocks[kMaxThreads];
  SearchBlock* parent_block;
  int helpers_busy;
  int split_alpha;
  int split_beta;
  int split_value;
  int split_side;
  int split_depth;
  int split_ply;
  int split_threat;
  int split_no_recapture;
  int in_use;
  // Nodes added into node_count from helpers at joins, so that each
  // thread's own share of a search can be told.
  uint64_t merged_node_count;
};

// A free split block's parent_block holds all ones.
inline SearchBlock* const kNoParentBlock = reinterpret_cast<SearchBlock*>(~uintptr_t{0});
