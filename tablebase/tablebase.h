// Endgame tablebases: what the search and the commands may call.
//
// A probe answers a position with few men exactly, from the table file of its
// ending and side to move, as a search score from the side to move's view.
// The command processor finds the files (ScanTablebasePaths), then hands the
// block cache its buffer (AssignCacheBuffer); every scan must be followed by
// a new assignment before the next probe.
#pragma once

#include <cstdint>

#include "common/search_block.h"

// The largest number of men the available tables cover; 0 = no tables.
extern int tb_piece_limit;

// Bytes the last scan allocated for decoding compressed tables.
extern int32_t tb_decode_bytes;

// Looks up block's position at ply with wtm to move. Answers 1 and stores the
// score (centipawns, side to move's view) in *score when a table answers;
// answers 0 and leaves *score alone otherwise. Safe from every search thread.
int ScoreFromTablebase(SearchBlock* block, int ply, int wtm, int* score);

// Finds the table files in a list of directories separated by ',' or ';'
// and answers the largest number of men covered (6, 5, 4, 3, 0 for none).
// Main thread, no search running; the cache is off until reassigned.
int ScanTablebasePaths(const char* path_list);

// Gives the block cache the caller's buffer of size bytes (kept by the
// caller, used until the next call); 0 when it is too small for any use.
int AssignCacheBuffer(void* buffer, uint32_t size);
// The smallest buffer that holds one block of a table.
uint32_t SmallestCacheBytes();

// Prints the line of best play by the tables from the game position (block
// 0, the game's side to move), and leaves the position as it was. Prints
// nothing without tables, with castling rights, or when no table answers.
void PrintTablebaseLine(SearchBlock* block);
