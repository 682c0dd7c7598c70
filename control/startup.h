// Start-up of the engine.
#pragma once

// Builds the global tables in the one order their builders depend on:
// file-mask bytes, square masks, hash keys, attack tables, neighbour and
// colour masks, pawn-catch masks, then Black's mirrored square tables.
void BuildGlobalTables();

// The large search tables of start-up: both hash tables at their default
// sizes and the main thread's split blocks; counts the main thread ready.
void AllocateSearchTables();

// The start-up that opens no file, in the order it must run: the shared
// record, block 0, the global tables and the search tables. The tests,
// benchmarks and tools start with this alone.
void StartEngineWithoutFiles();

// The banner printed once the engine is ready.
void PrintBanner();
