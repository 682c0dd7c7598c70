#include "solver/attached_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "tablebase/block_cache.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

namespace solver {

std::string TableFileName(int ending_id, int side) {
  return std::string(ending_table[ending_id].ending_name) + (side ? ".qzb" : ".qzw");
}

void AttachTestTableFile(int ending_id, int side, const std::string& path) {
  BuildTablebaseTables();
  EndingDescriptor* ending = &ending_table[ending_id];
  const int table = ending->ending_flags & kOneTableForBothSides ? 0 : side;
  std::free(ending->file_path[table][0]);
  ending->file_path[table][0] = strdup(path.c_str());
  if (ending->file_handle[table][0] != nullptr) std::fclose(ending->file_handle[table][0]);
  ending->file_handle[table][0] = nullptr;
  if (ending->cache_buckets[table] == nullptr) {
    ending->cache_buckets[table] =
        static_cast<CacheBucket*>(std::calloc(kCacheBucketsPerSide, sizeof(CacheBucket)));
  }
  RegisterEndingMaterial(ending);
}

void DetachTestTableFiles() {
  for (EndingDescriptor& ending : ending_table) {
    for (int side = 0; side < 2; ++side) {
      for (int extent = 0; extent < kMaxExtents; ++extent) {
        if (ending.file_handle[side][extent] != nullptr)
          std::fclose(ending.file_handle[side][extent]);
        ending.file_handle[side][extent] = nullptr;
        std::free(ending.file_path[side][extent]);
        ending.file_path[side][extent] = nullptr;
      }
      std::free(ending.cache_buckets[side]);
      ending.cache_buckets[side] = nullptr;
    }
  }
}

std::string MakeTemporaryDirectory() {
  std::random_device entropy;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    const auto path =
        base / ("olvane-tables-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(path)) return path.string();
  }
}

void RemoveTemporaryDirectory(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void ListsFromBoard(const Board& board, PieceSquareList* white, PieceSquareList* black) {
  constexpr int slots[7] = {0,         kPawnSlot,  kKnightSlot, kBishopSlot,
                            kRookSlot, kQueenSlot, kKingSlot};
  int used[2][7] = {};
  *white = {};
  *black = {};
  // Men of one kind come in ascending order from the solver's boards only
  // when the caller placed them so; sort each kind to be sure.
  for (int m = 0; m < board.count; ++m) {
    const Man& man = board.man[m];
    PieceSquareList* list = man.white ? white : black;
    const int base = slots[man.piece];
    int at = base + used[man.white][man.piece]++;
    list->square[at] = man.square;
    while (at > base && man.piece != kKing && list->square[at - 1] > list->square[at]) {
      std::swap(list->square[at - 1], list->square[at]);
      --at;
    }
  }
}

}  // namespace solver
