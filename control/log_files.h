// The pair of log and game-record files the engine has open: the first at
// start-up (or the last one again, with its game replayed), the next for
// each new game after moves, and none at the end. With no number free the
// game is kept in an unnamed temporary file.
//
// The pairs themselves, their names and the record's slots are
// game/game_record.h; opening them belongs to start-up and the game loop,
// since replaying a continued game runs the "reset" command.
#pragma once

// Start-up: a new pair; with continue_flag the last pair is reopened (the
// log for appending) and its game replayed by "reset".
void OpenLogFilesAtStartup(int continue_flag);
// A new game after moves: the next pair, or the current game file emptied
// when no log is open.
void StartNextLogFiles();
void CloseLogFiles();
