#include "common/shared_state.h"

#include <cstring>

#include "common/node_memory.h"

SharedState* shared = nullptr;
int wtm = 1;

void SetSharedDefaults(SharedState* state) {
  state->nodes_per_check = 1000000;
  state->measured_nps = 1000000;
  state->asymmetry_on = 1;
  state->display_mask = 0xcff;
  state->split_min_depth = 180;
  state->split_group_size = 4;
  state->root_split = 1;
  state->noise_nodes = 1000000;
  // Clock values are centiseconds: 180000 is 30 minutes and 90000 is 15.
  state->control_moves = 60;
  state->control_time = 180000;
  state->engine_clock = 180000;
  state->opponent_clock = 180000;
  state->moves_to_control = 60;
  state->later_control_moves = 30;
  state->later_control_time = 90000;
  state->move_number = 1;
}

SharedState* AllocateSharedState() {
  auto* state = static_cast<SharedState*>(AllocateOnNode(sizeof(SharedState), 0));
  SetSharedDefaults(state);
  shared = state;
  return state;
}
