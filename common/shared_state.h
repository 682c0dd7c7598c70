// The one record that every thread of the program shares.
//
// Search status and stop flags, the root move list, times, the block and
// thread tables, spin locks, settings and the time-control block. It is
// allocated zero-filled and given its defaults once at start-up; fields with
// no default stay 0. Flags that other threads poll (halt_search, time_up,
// threads_quit, thread_work, cut_off) are read and written through the
// relaxed helpers in common/atomic_word.h so each pass of a busy loop sees the
// current value.
#pragma once

#include <cstdint>

#include "common/search_block.h"

inline constexpr int kRootListSize = 256;
inline constexpr int kBlockTableSize = 1 + kMaxThreads * kBlocksPerThread;

struct SharedState {
  // Search status.
  int time_up;
  int halt_search;
  int current_iteration;
  int window_alpha;
  int window_beta;
  int best_value;
  int side_at_root;
  int settled_value;

  // Root move list.
  RootMove root_list[kRootListSize];
  int root_list_count;
  int obvious_move;

  // Time, in centiseconds.
  int target_time;
  int hard_limit;
  int fixed_move_time;
  int next_status_time;
  int threads_quit;
  int opponent_clock_start;
  int opponent_clock_stop;
  int engine_clock_start;
  int engine_clock_stop;
  int search_started;
  int last_report_time;
  int deepening_started;
  int deepening_elapsed;

  // Blocks, threads and locks.
  SearchBlock* block_table[kBlockTableSize];
  SearchBlock* thread_work[kMaxThreads];
  // The words that threads write while others search get cache lines of
  // their own, away from the settings that every node reads.
  alignas(64) int split_lock;
  alignas(64) int output_lock;
  int best_move_lock;
  int splits_done;
  int split_cutoffs;
  int blocks_peak;
  int split_busy;
  alignas(64) int idle_count;
  alignas(64) int helpers_started;
  int threads_ready;

  // Settings, measurements and flags.
  alignas(64) int engine_side;
  int nps_estimate;
  int positional_margin;
  int estimate_margin;
  int nodes_per_check;
  int measured_nps;
  int hash_age;
  int searching_own_move;
  int ponder_search;
  int seeking_ponder_move;
  int book_search;
  int trojan_watch;
  int opponent_is_engine;
  int asymmetry_on;
  int display_mask;
  int threads_wanted;
  int split_min_depth;
  int split_group_size;
  int root_split;
  int noise_nodes;

  // Time control.
  int control_moves;
  int control_time;
  int engine_clock;
  int opponent_clock;
  int moves_to_control;
  int later_control_moves;
  int later_control_time;
  int increment;
  int sudden_death_mode;
  int operator_delay;
  int surplus_margin;

  // Output and game.
  int draw_value[2];
  char whisper_text[512];
  int whisper_depth;
  int move_number;
  int output_enabled;
};

extern SharedState* shared;

// Gives a zero-filled record the defaults that differ from 0.
void SetSharedDefaults(SharedState* state);

// Allocates the shared record (zero-filled, defaults set) and points `shared`
// at it.
SharedState* AllocateSharedState();
