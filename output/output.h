// Masked output, logging, console colours and the fixed text formats.
//
// Every message of the engine goes through PrintMasked: it reaches standard
// output when its category meets display_mask and is copied to the log by a
// separate rule, so a message hidden from the console can still be logged.
// The formatters return a per-thread buffer that the next call of the same
// formatter on the same thread overwrites, so one formatter may appear only
// once among the arguments of one print call; threads never share a buffer.
// It needs only the shared record and the platform, so it sits below the
// board and everything else that prints.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/position.h"

// Bits of display_mask; 4095 marks a message that is always shown. Bits 0x400
// and 0x800 have no option word and are on by default, so the mask set by the
// "display" command is never zero.
enum DisplayOption : int {
  kDisplayTime = 0x1,
  kDisplayChanges = 0x2,
  kDisplayVariation = 0x4,
  kDisplayStats = 0x8,
  kDisplayExtStats = 0x10,
  kDisplayMoves = 0x20,
  kDisplayMoveNumbers = 0x40,
  kDisplayGeneral = 0x80,
  kDisplayNodes = 0x100,
  kDisplayPly1 = 0x200,
  kDisplayAlways = 4095,
};

// display_mask before the shared record exists, and its start-up default.
inline constexpr int kDefaultDisplayMask = 0xcff;

// The open log file, or null.
extern FILE* log_stream;
// Non-zero: the colour switches change the console's text colour.
extern int console_colour;

// Prints to standard output when mask meets display_mask, always flushes it,
// and copies the text to the log when one is open and the game is slow enough
// to be worth logging (target time above 99 cs or engine clock above 6000 cs)
// or the mask is 4095.
void PrintMasked(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Both return "" so that a call can stand as a "%s" argument.
const char* SelectNormalTextColour();
const char* SelectHighlightTextColour();

// Centiseconds: "  1:00" / " 59.99", "1:00" / "59.99", hours "  1:01".
const char* FormatTimeColumn(unsigned centiseconds);
const char* FormatTimeShort(unsigned centiseconds);
const char* FormatHoursMinutes(unsigned centiseconds);
// score is from the view of side wtm; the text is from White's view, with
// mates as "Mate", "MatNN" (moves to mate) and out-of-range values "infnty".
const char* FormatScoreColumn(int score, int wtm);
const char* FormatScore(int score, int wtm);
// Sizes (is_bytes non-zero, binary K and M) or counts (decimal K and M).
const char* FormatByteCount(uint64_t value, int is_bytes);

// The ASCII diagram of position's board, rank 8 at the top.
void PrintBoardDiagram(FILE* stream, const Position* position);
