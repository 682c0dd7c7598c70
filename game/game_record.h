// The numbered log and game-record files, and the two operations on the
// record that are not part of the game loop. Which pair is open, from
// start-up to the end, is control/log_files.h.
//
// Each game leaves log.NNN (a copy of the output and of the lines read) and
// game.NNN (its moves in 10-byte slots: SAN right-aligned in nine
// characters and a newline, or "pass") in the log directory. Slot 2(m-1) is
// White's move m, the next slot Black's; a move taken back and replayed
// overwrites its slot and cuts the file behind it, so the file never holds
// moves past the game's end.
// Both files of a new pair are created exclusively: a pair that exists is
// never overwritten, and two engines in one directory never take the same
// number.
#pragma once

#include <cstdio>
#include <string>

inline constexpr int kMaxLogNumber = 299;
inline constexpr int kGameRecordSlotSize = 10;
inline constexpr int kMaxSlotText = kGameRecordSlotSize - 1;
inline constexpr int kMaxReplaySlots = 500;
// The largest move number a game may be given.
inline constexpr int kMaxMoveNumber = 9999;

extern int log_number;
extern FILE* game_record_stream;
// The names log_stream and game_record_stream were opened under, "" for
// none or an unnamed file. A later "logpath" moves the next pair, not these:
// what is deleted or read back is the file that was opened.
extern std::string log_path;
extern std::string game_record_path;

// "%s/log.%03d" or "%s/game.%03d" (kind "log" or "game").
std::string LogPairFileName(const char* directory, const char* kind, int number);
// Sets log_path and game_record_path to the names of pair number in
// log_directory, just opened.
void NameLogPair(int number);

// Creates the pair with the lowest number from first to 299 of which
// neither file exists. Answers its number, or 0 (streams null) when no
// number is free or the directory refuses new files.
int CreateLogPair(const char* directory, int first, FILE** log, FILE** game);

// The first number from 1 whose log file does not exist; 300 when all do.
int FirstFreeLogNumber(const char* directory);

// The slot of the half-move of side wtm at move move_number.
inline int GameRecordSlot(int move_number, int wtm) {
  return 2 * (move_number - 1) + (wtm ? 0 : 1);
}
// Writes text into slot, which becomes the last of the record; a text
// longer than nine characters would spill into the next slot and is
// refused.
bool WriteGameRecordSlot(int slot, const char* text);
// Reads the word of slot into text (kGameRecordSlotSize bytes); false when
// the slot holds none.
bool ReadGameRecordSlot(int slot, char* text);

// The side to move passes; a pass right after a pass cancels both.
void RecordPass();
// Sets block 0 to the start position and plays the recorded moves of the
// current game on it, up to the first that is not legal.
void ReplayGameRecord();
