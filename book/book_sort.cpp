#include "book/book_sort.h"

#include <algorithm>

#include "output/output.h"

namespace {

void EncodeSortRecord(const BookSortRecord& record, uint8_t* bytes) {
  for (int i = 0; i < 8; i++) bytes[i] = static_cast<uint8_t>(record.move_key >> (8 * i));
  bytes[8] = record.flag_bits;
  bytes[9] = record.mover_and_play;
}

BookSortRecord DecodeSortRecord(const uint8_t* bytes) {
  BookSortRecord record;
  uint64_t key = 0;
  // Going from the last byte down leaves bytes[0] in the low bits, the reverse of
  // EncodeSortRecord.
  for (int i = 7; i >= 0; i--) key = key << 8 | bytes[i];
  record.move_key = key;
  record.flag_bits = bytes[8];
  record.mover_and_play = bytes[9];
  return record;
}

// Refills the buffer of run i; answers how many records it now holds.
size_t RefillRun(SortRuns* runs, int i) {
  std::vector<BookSortRecord>& buffer = runs->buffers[i];
  buffer.clear();
  runs->next[i] = 0;
  if (runs->files[i] == nullptr) return 0;
  uint8_t bytes[kMergeBufferRecords * kSortRecordBytes];
  const size_t read = std::fread(bytes, kSortRecordBytes, kMergeBufferRecords, runs->files[i]);
  for (size_t r = 0; r < read; r++)
    buffer.push_back(DecodeSortRecord(bytes + r * kSortRecordBytes));
  // A short read still delivers its records; only an empty one closes the file, and the null
  // pointer then marks the run as finished. A run of 1500 records is read as 1000, 500 and 0.
  if (read == 0) {
    std::fclose(runs->files[i]);
    runs->files[i] = nullptr;
  }
  return read;
}

void CloseRuns(SortRuns* runs) {
  for (FILE*& file : runs->files) {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
  runs->files.clear();
  runs->buffers.clear();
  runs->next.clear();
}

bool OpenRuns(SortRuns* runs) {
  CloseRuns(runs);
  // Every slot is null before the first open, so after a failure CloseRuns can close the files
  // already opened and skip the rest.
  runs->files.assign(runs->count, nullptr);
  runs->buffers.assign(runs->count, {});
  runs->next.assign(runs->count, 0);
  for (int i = 0; i < runs->count; i++) {
    runs->files[i] = std::fopen(SortRunPath(*runs, i + 1).c_str(), "rb");
    if (runs->files[i] == nullptr) {
      PrintMasked(kDisplayAlways, "unable to open sort.%d file, may be too many files open.\n",
                  i + 1);
      CloseRuns(runs);
      return false;
    }
    runs->buffers[i].reserve(kMergeBufferRecords);
    RefillRun(runs, i);
  }
  return true;
}

}  // namespace

int CompareBookKeys(const BookSortRecord& a, const BookSortRecord& b) {
  if (a.move_key < b.move_key) return -1;
  return a.move_key > b.move_key ? 1 : 0;
}

std::string SortRunPath(const SortRuns& runs, int number) {
  return runs.directory + "/sort." + std::to_string(number);
}

int WriteSortChunk(SortRuns* runs, BookSortRecord* records, size_t count, int number) {
  std::sort(records, records + count, [](const BookSortRecord& a, const BookSortRecord& b) {
    return CompareBookKeys(a, b) < 0;
  });
  FILE* file = std::fopen(SortRunPath(*runs, number).c_str(), "wb+");
  if (file == nullptr) {
    PrintMasked(kDisplayAlways, "ERROR.  unable to open sort output file\n");
    return 0;
  }
  // The run is counted once its file exists, before any data is written, so that RemoveSortRuns
  // also deletes a run whose write failed.
  if (number > runs->count) runs->count = number;
  constexpr size_t kChunk = 4096;
  uint8_t bytes[kChunk * kSortRecordBytes];
  bool written = true;
  for (size_t done = 0; written && done < count;) {
    // Records are encoded in blocks of at most 4096: 10000 records go out as 4096, 4096 and 1808.
    const size_t chunk = std::min(kChunk, count - done);
    for (size_t i = 0; i < chunk; i++)
      EncodeSortRecord(records[done + i], bytes + i * kSortRecordBytes);
    written = std::fwrite(bytes, kSortRecordBytes, chunk, file) == chunk;
    done += chunk;
  }
  // Buffered data may reach the disk only on closing, so a failed fclose is a failed write.
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    PrintMasked(kDisplayAlways, "ERROR!  write failed, disk probably full.\n");
    return 0;
  }
  return 1;
}

int MergeNextSortedRecord(SortRuns* runs, BookSortRecord* record, int first) {
  if (first && !OpenRuns(runs)) return kMergeOpenFailed;
  int best = -1;
  for (int i = 0; i < static_cast<int>(runs->files.size()); i++) {
    if (runs->next[i] >= runs->buffers[i].size() && RefillRun(runs, i) == 0) continue;
    const BookSortRecord& candidate = runs->buffers[i][runs->next[i]];
    // The strict comparison keeps the earlier run on equal keys: heads 7, 3 and 3 select the
    // second run.
    if (best < 0 || CompareBookKeys(candidate, runs->buffers[best][runs->next[best]]) < 0) {
      best = i;
    }
  }
  if (best < 0) {
    // This empties the file list, so a further call with first = 0 finds no run and answers
    // kMergeDone again.
    CloseRuns(runs);
    *record = BookSortRecord{0, 0, 0};
    return kMergeDone;
  }
  *record = runs->buffers[best][runs->next[best]++];
  return kMergeRecord;
}

void RemoveSortRuns(SortRuns* runs) {
  // Files are closed first because some systems refuse to delete an open one.
  CloseRuns(runs);
  for (int number = 1; number <= runs->count; number++) {
    std::remove(SortRunPath(*runs, number).c_str());
  }
  runs->count = 0;
}
