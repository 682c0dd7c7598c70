// The pending-input buffer through which every line the engine reads
// passes: typed lines, an interface's pipe, the rc file and command scripts.
//
// Bytes are read with plain reads into one 4095-character buffer and handed
// out a line at a time, so a poll can tell whether a whole line waits. A
// command file that ends without a newline leaves its last piece waiting,
// and the next line read joins it. Lines longer than 511 characters are
// dropped with a message; a NUL byte becomes a blank.
#pragma once

#include <cstddef>

inline constexpr int kPendingInputSize = 4096;

// Answers of FillInputBuffer and TakeInputLine.
enum InputStatus : int {
  kStandardInputEnded = -2,  // standard input reached its end
  kCommandFileEnded = -1,    // a command file ended; standard input is next
  kNoLineYet = 0,            // no whole line waits (only without waiting)
  kLineTaken = 1,            // a line was copied (FillInputBuffer: bytes read)
};

// The descriptor read for commands: standard input, the rc file, or a
// script of the "input" command.
extern int command_source;
// "batch on": never look for input during a search.
extern int batch_input;

// Set while a search runs that nothing but input can end (an analysis
// without a depth or node limit): it then reads any source, even a
// console's pipe, a script or batch input.
extern int search_needs_input;

// Whether a search takes lines while it runs: from an interface's pipe or a
// terminal, and never the lines of a script, which are the game's next
// lines whatever a search does. Batch mode takes none.
bool SearchReadsInput();

// Whether standard input has reached its end.
bool StandardInputEnded();

// Non-zero when a line waits for a search to take it; never blocks.
int PollInput();

// Reads one chunk from command_source: kLineTaken when bytes came, else
// which source ended (a command file is closed and standard input is the
// source again). A read error ends the program with status 1.
int FillInputBuffer();

// Copies the next line (newline cut, its first carriage return made a
// blank) into out, which holds kLineBufferSize bytes. With wait 0 it reads
// at most once and only when PollInput reports input.
int TakeInputLine(int wait, char* out);

// Makes source the command source, closing every command file open now.
void SetCommandSource(int source);

// A script run from the current source: its lines come first, then the
// current source goes on where it was, with what it had buffered. Answers
// false (and closes source) when scripts are nested too deep.
inline constexpr size_t kMaxNestedSources = 16;
bool PushCommandSource(int source);
bool CommandSourceIsStandardInput();

// Empties the pending input ("exit").
void DiscardPendingInput();

// Forgets all input state, as at start-up (for tests that read several
// sources in one run).
void ResetLineReader();

// Whether input_line holds, unchanged, the line last taken into it, and
// that line was typed by a person at a terminal. Reading the mark clears it
// (as does taking any other line), so each typed line answers it once.
bool TakeTypedLineMark();
