// The record of every book file and its byte form.
//
// A record maps one move from one position to its statistics. Files are
// shared between builds and machines, so a record is always written and
// read field by field in little-endian order (20 bytes, no padding), never
// as the image of the struct.
#pragma once

#include <cstdint>

inline constexpr int kBookRecordBytes = 20;

// Flag bits, bits 24-31 of marks_and_count: the annotation marks written
// after the move and the results of the games that played it.
inline constexpr uint32_t kMarkBlunder = 0x01;    // "??"
inline constexpr uint32_t kMarkDubious = 0x02;    // "?"
inline constexpr uint32_t kMarkEqual = 0x04;      // "="
inline constexpr uint32_t kMarkGood = 0x08;       // "!"
inline constexpr uint32_t kMarkBrilliant = 0x10;  // "!!"
inline constexpr uint32_t kBlackWon = 0x20;
inline constexpr uint32_t kGameDrawn = 0x40;
inline constexpr uint32_t kWhiteWon = 0x80;  // also an unknown result

// analysis_evaluation of a move that has no imported score.
inline constexpr int32_t kNoAnalysis = -65536;

struct BookRecord {
  uint64_t move_key;
  // Bits 24-31 the flag bits; bits 0-23 the game count in book.bin, the
  // OR of the play percentages in a selection book.
  uint32_t marks_and_count;
  // Learned value in pawns, White's view.
  float learned_score;
  // Imported analysis score in centipawns, or kNoAnalysis.
  int32_t analysis_evaluation;
};

inline uint32_t RecordMarks(const BookRecord& record) {
  return record.marks_and_count >> 24;
}
inline uint32_t RecordCount(const BookRecord& record) {
  return record.marks_and_count & 0xFFFFFF;
}

void EncodeBookRecord(const BookRecord& record, uint8_t bytes[kBookRecordBytes]);
BookRecord DecodeBookRecord(const uint8_t bytes[kBookRecordBytes]);

// Little-endian words of the file layout.
void PutWord32(uint32_t value, uint8_t* bytes);
uint32_t GetWord32(const uint8_t* bytes);
