// Input: the pending-input buffer every line passes through, and the input
// that arrives while thread 0 searches.
#pragma once

// Non-zero when a line of input waits; never blocks.
int PollInput();

// Called on thread 0 from the search's time checks when input waits; ply is
// the ply of the searching node.
void ProcessInputWhileSearching(int ply);
