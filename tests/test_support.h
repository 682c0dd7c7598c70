// What every test program shares: the engine's tables and records, built
// once as start-up builds them.
#pragma once

#include <string>

// Allocates the shared record and block 0 and builds the global tables.
void InitEngineForTests();

// The path of a file of the repository's test data (tests/data); a missing
// file fails the test and gives an empty text.
std::string TestDataPath(const std::string& file);

// Sets up block 0 from a FEN text (placement, side, castling, en passant).
void SetupTestPosition(const std::string& fen);
