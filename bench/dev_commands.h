// Commands of the developer program, one file each.
#pragma once

// olvane-dev perft DEPTH FEN...: prints "total moves=N  time=T".
int DevPerft(int argc, char** argv);

// olvane-dev eval FEN...: prints the static score and each term.
int DevEval(int argc, char** argv);

// olvane-dev search [threads N] [hash SIZE] depth N|time S FEN...|-: the
// engine's search of each position, with its output.
int DevSearch(int argc, char** argv);

// olvane-dev bench [threads N] [cut D]: the benchmark's total nodes (the
// search's signature) and speed.
int DevBench(int argc, char** argv);

// olvane-dev tbgen ENDING DIR [raw|compressed|both]: the ending's table
// files, made by the test solver.
int DevTbgen(int argc, char** argv);
