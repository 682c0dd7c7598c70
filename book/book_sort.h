// The external sort of book creation: sort records, the run files they are
// sorted into, and the k-way merge that reads the runs back in key order.
//
// A build may see far more moves than fit in memory, so records are sorted
// a buffer at a time into numbered run files ("sort.N", 10 bytes a record,
// little-endian) in a directory of the build's own, and merged from there
// with a small buffer per run. Records with equal keys are summed later,
// so the order among them does not matter to the book.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int kSortRecordBytes = 10;
inline constexpr int kMergeBufferRecords = 1000;

// Flags of BookSortRecord::mover_and_play.
inline constexpr uint8_t kMovedByWhite = 0x80;
inline constexpr uint8_t kPlayValueBits = 0x7F;

struct __attribute__((packed)) BookSortRecord {
  uint64_t move_key;
  // Annotation marks of the move ORed with its game's result bits.
  uint8_t flag_bits;
  // kMovedByWhite, and the "play" value of a comment after the move.
  uint8_t mover_and_play;
};
static_assert(sizeof(BookSortRecord) == kSortRecordBytes);

// Unsigned order of the keys: -1, 0 or 1.
int CompareBookKeys(const BookSortRecord& a, const BookSortRecord& b);

// The run files of one build.
struct SortRuns {
  std::string directory;
  int count = 0;
  // Merge state: one open file, buffer and position per run.
  std::vector<FILE*> files;
  std::vector<std::vector<BookSortRecord>> buffers;
  std::vector<size_t> next;
};

// The path of run number of runs.
std::string SortRunPath(const SortRuns& runs, int number);

// Sorts count records and writes them as run number (from 1). Answers 1,
// or 0 after its message when the file cannot be made or written.
int WriteSortChunk(SortRuns* runs, BookSortRecord* records, size_t count, int number);

// Answers of MergeNextSortedRecord.
inline constexpr int kMergeRecord = 1;
inline constexpr int kMergeDone = 0;
inline constexpr int kMergeOpenFailed = -1;

// The record with the smallest key over all runs (the lowest-numbered run
// on ties). first = 1 opens the runs; at the end the runs are closed and
// record gets key 0. A run that cannot be opened gives kMergeOpenFailed
// after its message.
int MergeNextSortedRecord(SortRuns* runs, BookSortRecord* record, int first);

// Closes what the merge holds open and deletes every run file.
void RemoveSortRuns(SortRuns* runs);
