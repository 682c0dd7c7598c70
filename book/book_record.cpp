/*
 * Converts book records to bytes and back with shifts, so the host's byte order has no effect.
 * Encoder and decoder must agree on the offsets: key 0, marks and count 8, learned score 12,
 * analysis 16.
 */
#include "book/book_record.h"

#include <bit>

namespace {

void PutWord64(uint64_t value, uint8_t* bytes) {
  PutWord32(static_cast<uint32_t>(value), bytes);
  PutWord32(static_cast<uint32_t>(value >> 32), bytes + 4);
}

uint64_t GetWord64(const uint8_t* bytes) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return GetWord32(bytes) | static_cast<uint64_t>(GetWord32(bytes + 4)) << 32;
}

}  // namespace

void PutWord32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord32(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

void EncodeBookRecord(const BookRecord& record, uint8_t bytes[kBookRecordBytes]) {
  PutWord64(record.move_key, bytes);
  PutWord32(record.marks_and_count, bytes + 8);
  // The float's bit pattern is stored; a numeric conversion would turn 0.75 into 0.
  PutWord32(std::bit_cast<uint32_t>(record.learned_score), bytes + 12);
  PutWord32(static_cast<uint32_t>(record.analysis_evaluation), bytes + 16);
}

BookRecord DecodeBookRecord(const uint8_t bytes[kBookRecordBytes]) {
  BookRecord record;
  record.move_key = GetWord64(bytes);
  record.marks_and_count = GetWord32(bytes + 8);
  record.learned_score = std::bit_cast<float>(GetWord32(bytes + 12));
  record.analysis_evaluation = static_cast<int32_t>(GetWord32(bytes + 16));
  return record;
}
