// Start-up of the engine.
#pragma once

// Builds the global tables in the one order their builders depend on:
// file-mask bytes, square masks, hash keys, attack tables, neighbour and
// colour masks, pawn-catch masks.
void BuildGlobalTables();

// The banner printed once the engine is ready.
void PrintBanner();
