// Masked output, logging, console colours and the fixed text formats.
//
// Every message of the engine goes through PrintMasked: it reaches standard
// output when its category meets display_mask and is copied to the log by a
// separate rule, so a message hidden from the console can still be logged.
// The formatters return a per-thread buffer that the next call of the same
// formatter on the same thread overwrites.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/position.h"

// Bits of display_mask; 4095 marks a message that is always shown.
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

extern FILE* log_stream;
extern int console_colour;

void PrintMasked(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));

const char* SelectNormalTextColour();
const char* SelectHighlightTextColour();

const char* FormatTimeColumn(unsigned centiseconds);
const char* FormatTimeShort(unsigned centiseconds);
const char* FormatHoursMinutes(unsigned centiseconds);
const char* FormatScoreColumn(int score, int wtm);
const char* FormatScore(int score, int wtm);
const char* FormatByteCount(uint64_t value, int is_bytes);

void PrintBoardDiagram(FILE* stream, const Position* position);
