// Raw table files made from the test solver's values.
//
// Every legal position of an ending is valued by the solver and its value
// stored at the index that the engine's own index function gives, so that a
// probe of the written file checks the index functions, the file reading and
// the score conversion together. Positions are visited with the side to
// move's king where the index functions normalise it (the a1-d1-d4 triangle
// without pawns, files a-d with them), which reaches every index once per
// stored position; entries no position reaches hold 127, no answer.
#pragma once

#include <cstdint>
#include <string>

namespace solver {

// The byte a one-byte table stores for a solver value.
int OneByteEntry(int value);

struct WrittenTables {
  std::string path[2];     // empty when that side's file is not written
  uint64_t positions = 0;  // positions whose value was stored
  std::string error;       // empty when every position fitted
};

// Writes ending_name.qzw and, unless one table serves both sides,
// ending_name.qzb into directory.
WrittenTables WriteTableFiles(int ending_id, const std::string& directory);

// The compressed file names the scan accepts, for krk side 0: krk.qzw.qzc,
// krk_qzw.qzc, krk_qzw_qzc, krkqzw.qzc.
enum class CompressedName { kDotted, kUnderscore, kAllUnderscores, kRun };

// Compresses each raw table written into directory under the name form;
// the error text, empty on success.
std::string WriteCompressedTables(int ending_id, const WrittenTables& raw,
                                  const std::string& directory,
                                  CompressedName form = CompressedName::kDotted);

}  // namespace solver
