// Engine control: what the other modules may call of it.
//
// The command processor and its tokens, the input buffer and the input hook
// of the search, masked output and the formatters, the search output lines,
// the game record and logs, the PGN reader and the game's tag texts, the
// directories, the memory and tablebase settings, the FEN writer, the game
// state the search reads, personality files and the player lists, the files
// written under names the user gives, and start-up. The command families'
// handlers and the game loop are this module's own.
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
#include "game/directories.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "game/user_files.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/search_output.h"
