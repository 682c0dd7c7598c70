// The game as files hold it: what the book, the tools and the commands may
// use of it.
//
// The PGN reader (pgn_reader.h) and the game's tag texts (game_tags.h), the
// numbered log and game-record files (game_record.h), the directories those
// and the book's files are found in (directories.h), and the guard of files
// written under names the user gives (user_files.h). It needs only the
// board, the input lines and the output, so book creation, the learning
// imports, annotation and the console all read games with one reader.
#pragma once

#include "game/directories.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "game/user_files.h"
