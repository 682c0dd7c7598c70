// The lines the search prints while it runs: principal variations, the
// chess-server chat lines and xboard thinking lines, and the progress
// display of the "." request.
#pragma once

#include <cstdint>

#include "common/search_block.h"
#include "input/protocol.h"

// Kinds of ReportThinking and PrintVariation lines.
inline constexpr int kReportMate = 1;
inline constexpr int kReportSummary = 2;
inline constexpr int kReportBook = 4;
inline constexpr int kReportIteration = 5;
inline constexpr int kReportFailHigh = 6;

// Bits 0-3: the chat level 0..6; bit 0x10: whisper instead of kibitz.
extern int kibitz_level;
// Chat lines go to this channel as "tell" lines when non-zero.
extern int tell_channel;
extern char tell_title[32];
// xboard thinking lines are printed.
extern int post_thinking;

// Prints pv (type 5 end of iteration, 6 new best move) with wtm to move at
// the root; the block is left as it was.
void PrintVariation(SearchBlock* block, int type, int wtm, int elapsed, int score,
                    PrincipalVariation* pv);

// The chat and xboard forms of a line, a mate announcement, a summary or a
// book move.
void ReportThinking(int type, int wtm, int depth, int time, int score, uint64_t nodes, int tb_hits,
                    const char* text);

// The progress of a running search: moves left per ply, and the helpers'
// blocks below a split.
void PrintSearchProgress(SearchBlock* block, int first_ply, int indent, int last_ply);
