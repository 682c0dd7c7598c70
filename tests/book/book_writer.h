// Test-only book writer: builds book files from positions and moves so
// that tests can make fixtures, and damaged copies of them.
//
// The bytes follow the file layout exactly (index, clusters in slot order
// with records sorted by key, version word), so book creation must give
// the same file for the same records. Keys are formed here from the layout
// rule itself rather than with the engine's key function, so that the two
// check each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_record.h"

namespace book_writer {

// A move from a position; count is the game count in book.bin and the play
// percentage in a selection book.
struct BookMove {
  std::string fen;
  std::string move;
  uint32_t count = 1;
  // Default: games of every result, so neither side is marked for losing.
  uint32_t marks = kWhiteWon | kBlackWon | kGameDrawn;
  float learned = 0.0f;
  int32_t analysis = kNoAnalysis;
};

// The key of a move: the top 16 bits of the parent's hash key, the rest of
// the child's XOR the mover's side key. Uses block 0, which it leaves
// holding the FEN's position.
uint64_t KeyOfMove(const std::string& fen, const std::string& move);

BookRecord RecordOf(const BookMove& entry);
std::vector<BookRecord> RecordsOf(const std::vector<BookMove>& entries);

// One record for each move of a line played from fen, every one with
// count games of every result. Leaves block 0 at the line's end.
std::vector<BookRecord> RecordsOfLine(const std::string& fen, const std::vector<std::string>& sans,
                                      uint32_t count = 1);

// The whole file: records are sorted by key; keys must be distinct.
std::vector<uint8_t> BookFileBytes(std::vector<BookRecord> records, uint32_t version = 0x00010000);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A fresh empty directory under the system's temporary directory, removed
// by RemoveDirectory.
std::string MakeTestDirectory();
void RemoveDirectory(const std::string& path);

}  // namespace book_writer
