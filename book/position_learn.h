// Position learning: positions shortly after the book where the engine's
// value fell sharply, kept as ready-made table entries and loaded into the
// transposition table before a search, so the next game meets them with
// the worse value already known.
//
// position.bin is an 8-byte header (records stored, at most 65536, and the
// ring slot written last, -1 in a new file) and a ring of 65536 16-byte
// records: a table entry's data word (exact bound, age 0) and the
// position's table key. The ring keeps the newest 65536 positions. Every
// record also goes to position.lrn as text that an import can replay; the
// record writer and the log entry are shared with that import. A damaged
// file never becomes a table entry that no position could hold: header
// values are clamped to the ring, and records with bits the writer never
// sets, or a move no piece can make, are skipped.
#pragma once

#include <cstdint>
#include <string>

#include "common/move.h"
#include "common/search_block.h"

inline constexpr int kPositionRingSlots = 65536;
inline constexpr int kPositionHeaderBytes = 8;
inline constexpr int kPositionRecordBytes = 16;

struct PositionLearnRecord {
  uint64_t entry_data;
  uint64_t position_key;
};

// The header of position.bin, clamped to the ring.
struct PositionRingHeader {
  int learned_position_count;
  int last_learned_slot;
};

// The data word of an exact entry with move, draft (depth x 60) and value
// from the side to move's view; value and draft are kept within what an
// entry can hold.
uint64_t PositionEntryData(Move move, int draft, int value);

// Whether a record could have come from the writer: an exact bound of age
// 0 without a threat, a value within the mate range, a draft below the
// tablebase mark, and no move or one that a piece can make.
bool IsLoadablePositionRecord(const PositionLearnRecord& record);

// The header as stored, clamped to the ring; a header cut short reads as
// a new ring.
PositionRingHeader ReadPositionRingHeader(FILE* stream);

// Adds record to the ring of the open position.bin: the count grows up to
// the ring's size, the next slot wraps to 0. False (nothing counted) when
// the file is not open for writing or refuses the write; a refusal is
// reported once and ends writing to it for the run.
bool StorePositionLearnRecord(const PositionLearnRecord& record);

// The "setboard" line of block's position with wtm to move (no newline):
// empty squares after a rank's last man are not written, and the castling
// field is "-" when neither side may castle, so that an en-passant square
// never stands where the castling field belongs.
std::string SetboardText(const SearchBlock* block, int wtm);

// Appends the position.lrn entry of block's position: the players, the
// date, the setboard line and "{value move draft}". False when the log is
// not open or refuses.
bool AppendPositionLogEntry(const SearchBlock* block, int wtm, int value, Move move, int draft);

// After an engine search: stores the position of block (the game side wtm
// to move) when the value fell from previous to value by the trigger, near
// the book, with the first move and depth of block's best_line[0]. side is
// not read. Answers 1 when the position was stored.
int SaveLearnedPosition(SearchBlock* block, int side, int previous, int value);

// Loads every record of position.bin into the depth-preferred entries of
// the transposition table, near the book and for searches of at least one
// second.
void PreloadLearnedPositions();
