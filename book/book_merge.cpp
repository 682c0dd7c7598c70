#include "book/book_merge.h"

#include <cstdint>
#include <vector>

#include "book/book_file.h"
#include "book/book_record.h"
#include "output/output.h"

namespace {

// Readers take offsets as signed words.
constexpr uint64_t kMaxBookBytes = 0x7FFFFFFF;
constexpr uint32_t kMaxCount = 0xFFFFFF;
constexpr int kDotRecords = 100000;
constexpr int kLineRecords = 6000000;

// One move's records as they are summed.
struct MoveGroup {
  uint64_t key = 0;
  uint32_t marks = 0;
  uint32_t play = 0;
  int games = 0;
  int wins = 0;
  int losses = 0;
};

// offset is where the next cluster will start, right after the index at first. slot -1 matches no
// key, so the first record always counts as a slot change and flushes an empty cluster, which does
// nothing.
struct MergeWriter {
  FILE* out = nullptr;
  const BookBuildSettings* settings = nullptr;
  bool count_mode = false;
  BookBuildCounts* counts = nullptr;
  std::vector<uint32_t> index = std::vector<uint32_t>(kBookIndexSlots, kEmptyBookSlot);
  std::vector<BookRecord> cluster;
  int slot = -1;
  uint64_t offset = kBookIndexBytes;
  bool failed = false;
};

void ReportWriteFailure(MergeWriter* w) {
  if (!w->failed) PrintMasked(kDisplayAlways, "ERROR!  write failed, disk probably full.\n");
  w->failed = true;
}

void WriteBytes(MergeWriter* w, const uint8_t* bytes, size_t size) {
  if (w->failed) return;
  if (std::fwrite(bytes, 1, size, w->out) != size) ReportWriteFailure(w);
}

// Results are counted from the mover's side: a Black win is a loss for a move by White. A record
// with neither win bit adds only to games.
void AddToGroup(MoveGroup* group, const BookSortRecord& record) {
  group->marks |= record.flag_bits;
  group->play |= record.mover_and_play & kPlayValueBits;
  group->games++;
  const bool white = (record.mover_and_play & kMovedByWhite) != 0;
  const uint8_t won = white ? kWhiteWon : kBlackWon;
  const uint8_t lost = white ? kBlackWon : kWhiteWon;
  if (record.flag_bits & won) group->wins++;
  if (record.flag_bits & lost) group->losses++;
}

void FinishGroup(MergeWriter* w, const MoveGroup& group) {
  BookBuildCounts* counts = w->counts;
  if (group.games < w->settings->min_play) {
    counts->minplay_discards++;
    return;
  }
  // With win_lose 0.5 and 3 losses the bar is 1.5, so 1 win is dropped and 2 are kept.
  if (group.wins < group.losses * w->settings->win_lose) {
    counts->winlose_discards++;
    return;
  }
  uint32_t low = group.play;
  if (w->count_mode) low = group.games > static_cast<int>(kMaxCount) ? kMaxCount : group.games;
  // The marks fill the top byte and the count or play value the 24 bits below, so a larger count
  // is capped before it can spill into the marks.
  w->cluster.push_back(BookRecord{group.key, group.marks << 24 | low, 0.0f, kNoAnalysis});
  counts->kept_moves++;
}

void FlushCluster(MergeWriter* w) {
  const size_t n = w->cluster.size();
  if (n == 0) return;
  if (static_cast<int>(n) > w->counts->longest_cluster)
    w->counts->longest_cluster = static_cast<int>(n);
  const uint64_t size = 4 + n * kBookRecordBytes;
  if (w->offset + size + 4 > kMaxBookBytes) {
    if (!w->failed)
      PrintMasked(kDisplayAlways, "ERROR!  book would grow past 2 GB, build abandoned.\n");
    // No return is needed: WriteBytes ignores all calls from here on, and the cluster is still
    // cleared below, so it does not grow while the remaining records are merged.
    w->failed = true;
  }
  w->index[w->slot] = static_cast<uint32_t>(w->offset);
  uint8_t word[4];
  PutWord32(static_cast<uint32_t>(n), word);
  WriteBytes(w, word, 4);
  std::vector<uint8_t> bytes(n * kBookRecordBytes);
  for (size_t i = 0; i < n; i++)
    EncodeBookRecord(w->cluster[i], bytes.data() + i * kBookRecordBytes);
  WriteBytes(w, bytes.data(), bytes.size());
  w->offset += size;
  w->cluster.clear();
}

void ShowMergeProgress(int records) {
  if (records % kDotRecords != 0) return;
  std::printf(".");
  if (records % kLineRecords == 0) std::printf(" (%dk)\n", records / 1000);
  std::fflush(stdout);
}

void WriteIndexAndVersion(MergeWriter* w) {
  if (w->failed) return;
  std::vector<uint8_t> bytes(kBookIndexBytes);
  for (int slot = 0; slot < kBookIndexSlots; slot++) PutWord32(w->index[slot], &bytes[slot * 4]);
  if (std::fseek(w->out, 0, SEEK_SET) != 0) return ReportWriteFailure(w);
  WriteBytes(w, bytes.data(), bytes.size());
  // Writing the index left the stream at the first cluster, which the version word would overwrite
  // without this seek.
  if (std::fseek(w->out, 0, SEEK_END) != 0) return ReportWriteFailure(w);
  uint8_t word[4];
  PutWord32(kBookVersionWord, word);
  WriteBytes(w, word, 4);
  if (std::fflush(w->out) != 0) ReportWriteFailure(w);
}

}  // namespace

int WriteMergedBook(SortRuns* runs, FILE* out, const BookBuildSettings& settings, bool count_mode,
                    BookBuildCounts* counts) {
  MergeWriter w;
  w.out = out;
  w.settings = &settings;
  w.count_mode = count_mode;
  w.counts = counts;
  // The index is written last; its room is kept now.
  const std::vector<uint8_t> room(kBookIndexBytes, 0xFF);
  WriteBytes(&w, room.data(), room.size());

  BookSortRecord record;
  int status = MergeNextSortedRecord(runs, &record, 1);
  if (status == kMergeOpenFailed) return kMergeRunsLost;
  MoveGroup group;
  bool open = false;
  int records = 0;
  for (; status == kMergeRecord; status = MergeNextSortedRecord(runs, &record, 0)) {
    // The finished move must join its cluster before the slot check below, which may flush that
    // cluster and move on to the next slot.
    if (open && record.move_key != group.key) {
      FinishGroup(&w, group);
      open = false;
    }
    if (BookSlotOf(record.move_key) != w.slot) {
      FlushCluster(&w);
      w.slot = BookSlotOf(record.move_key);
    }
    if (!open) group = MoveGroup{record.move_key};
    open = true;
    AddToGroup(&group, record);
    ShowMergeProgress(++records);
  }
  // No later record is left to close the last group and cluster, so both are finished here.
  if (open) FinishGroup(&w, group);
  FlushCluster(&w);
  WriteIndexAndVersion(&w);
  return w.failed ? kMergeWriteFailed : kMergeWritten;
}
