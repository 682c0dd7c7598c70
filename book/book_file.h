// The book key of a move, and reading and rewriting the cluster of one
// position.
//
// All moves from one position share a slot of the index (book_layout.h)
// because the top 16 bits of a move's key come from the position it was
// played from. A reader holds one cluster at a time in a fixed buffer; a
// cluster that does not fit, an offset past the end or a short read gives
// "no book moves" for that position with a message naming the book, so a
// damaged file never stops the program.
#pragma once

#include <cstdint>
#include <cstdio>

#include "book/book_layout.h"
#include "book/book_record.h"

inline constexpr int kBookClusterCapacity = 8000;

struct BookCluster {
  // Records in the buffer; may exceed stored_count when a reader appends.
  int count;
  // Records that came from the file, the only ones a rewrite writes back.
  int stored_count;
  // File offset of the cluster's count word.
  uint32_t offset;
  BookRecord records[kBookClusterCapacity];
};

// The selection book's buffer and book.bin's, which every other reader of
// book.bin shares.
extern BookCluster selection_cluster_buffer;
extern BookCluster book_cluster_buffer;

inline int BookSlotOf(uint64_t key) {
  return static_cast<int>(key >> 49);
}

// The key of a move by side (1 White, 0 Black) from the position with key
// parent_key to the one with key child_key.
uint64_t ComputeBookKey(uint64_t parent_key, uint64_t child_key, int side);

// Reads the cluster of the position with position_key; answers its count,
// 0 when the position has no book moves (or the file fails to give them).
int ReadBookCluster(FILE* stream, uint64_t position_key, BookCluster* cluster);

// Writes the stored records of a cluster back where they were read and
// flushes; 1 on success, 0 (with a message) when the file refuses.
int RewriteBookCluster(FILE* stream, const BookCluster* cluster);

// Index of the record with key in the cluster, or -1.
int FindBookRecord(const BookCluster* cluster, uint64_t key);
