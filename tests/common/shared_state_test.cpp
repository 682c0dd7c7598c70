/*
 * Pins the starting values and memory layout of the engine's shared records. A new SharedState is
 * compared byte for byte with one filled in by hand, while block 0 is read through the global
 * shared, which must be set up before these tests run.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "common/pawn_hash_entry.h"
#include "common/shared_state.h"
#include "platform/platform.h"

namespace {

TEST(SharedState, FreshRecordHoldsTheDefaultsAndZeroElsewhere) {
  auto* fresh = static_cast<SharedState*>(AllocatePages(sizeof(SharedState)));
  SetSharedDefaults(fresh);

  static SharedState expected;
  // memcmp looks at padding too, so the whole record is cleared before its fields are set. A
  // default added to SetSharedDefaults needs a line here as well.
  std::memset(&expected, 0, sizeof expected);
  expected.nodes_per_check = 1000000;
  expected.measured_nps = 1000000;
  expected.asymmetry_on = 1;
  expected.display_mask = 0xcff;
  expected.split_min_depth = 180;
  expected.split_group_size = 4;
  expected.root_split = 1;
  expected.noise_nodes = 1000000;
  expected.control_moves = 60;
  // Times are in hundredths of a second: 180000 / 6000 is 30 minutes.
  expected.control_time = 180000;
  expected.engine_clock = 180000;
  expected.opponent_clock = 180000;
  expected.moves_to_control = 60;
  expected.later_control_moves = 30;
  expected.later_control_time = 90000;
  expected.move_number = 1;
  EXPECT_EQ(std::memcmp(fresh, &expected, sizeof expected), 0);
  ReleasePages(fresh, sizeof(SharedState));
}

TEST(SharedState, BlockZeroHoldsTheGamePosition) {
  ASSERT_NE(shared, nullptr);
  SearchBlock* block = shared->block_table[0];
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
  EXPECT_EQ(block->in_use, 1);
  EXPECT_EQ(block->cut_off, 0);
  EXPECT_EQ(block->split_ply, 1);
  EXPECT_EQ(block->helpers_busy, 0);
  EXPECT_EQ(block->worker_id, 0);
  EXPECT_EQ(offsetof(SearchBlock, position), 0u);
}

TEST(PawnHashEntry, IsThreeWords) {
  EXPECT_EQ(sizeof(PawnHashEntry), 24u);
  EXPECT_EQ(offsetof(PawnHashEntry, structure_score), 8u);
  EXPECT_EQ(offsetof(PawnHashEntry, open_file_mask), 22u);
}

}  // namespace
