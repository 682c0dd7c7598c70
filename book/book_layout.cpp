#include "book/book_layout.h"

#include "book/book_record.h"

bool ReadBookBytes(FILE* stream, long offset, uint8_t* bytes, size_t size) {
  if (std::fseek(stream, offset, SEEK_SET) != 0) return false;
  return std::fread(bytes, 1, size, stream) == size;
}

long BookFileSize(FILE* stream) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
  return std::ftell(stream);
}

uint32_t ReadBookVersion(FILE* stream) {
  const long size = BookFileSize(stream);
  uint8_t word[4];
  if (size < 4 || !ReadBookBytes(stream, size - 4, word, 4)) return 0;
  return GetWord32(word);
}
