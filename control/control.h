// Engine control, the top of the engine: what the programs and the tests
// may call of it.
//
// The command processor, the game state of the game loop, the input that
// arrives during a search, personality files and the player lists, the
// memory and tablebase settings, speech, and start-up, which also fills the
// hooks through which the floors below call up. The command families'
// handlers and the game loop are this module's own. The output, the input
// lines and the game's files that control shares with the floors below
// live in output/, input/ and game/.
#pragma once

#include "control/commands.h"
#include "control/game_state.h"
#include "control/input.h"
#include "control/personality.h"
#include "control/player_lists.h"
#include "control/position_commands.h"
#include "control/setup_settings.h"
#include "control/speech.h"
#include "control/startup.h"
