#include "tablebase/material_tree.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "tablebase/index/index_tables.h"

MaterialNode* material_root = nullptr;

namespace {

// The tree position of a man's letter: p n b r q.
int CountSlot(char letter) {
  switch (letter) {
    case 'n':
      return 1;
    case 'b':
      return 2;
    case 'r':
      return 3;
    case 'q':
      return 4;
    default:
      return 0;
  }
}

// The leaf slot of ten counts, or null when a count exceeds its node.
int* FindLeaf(const int counts[kMaterialLevels]) {
  MaterialNode* node = material_root;
  if (node == nullptr) return nullptr;
  for (int level = 0; level < kMaterialLevels; ++level) {
    const int count = counts[level];
    if (count < 0 || count > node->max_count) return nullptr;
    if (level == kMaterialLevels - 1) return &node->ending_id[count];
    node = node->child[count];
  }
  return nullptr;
}

}  // namespace

MaterialNode* AllocMaterialNode(int max_count, int levels_below) {
  MaterialNode* node = new (std::nothrow) MaterialNode{};
  if (node == nullptr) {
    std::printf("*** Cannot allocate %d bytes of memory\n", static_cast<int>(sizeof(MaterialNode)));
    std::exit(1);
  }
  node->max_count = max_count;
  if (levels_below > 0) {
    for (int count = 0; count <= max_count; ++count) {
      node->child[count] = AllocMaterialNode(max_count - count, levels_below - 1);
    }
  }
  return node;
}

void BuildMaterialTree() {
  if (material_root == nullptr) {
    material_root = AllocMaterialNode(kMaxMenBesideKings, kMaterialLevels - 1);
  }
}

int FindEndingByMaterial(const int counts[kMaterialLevels]) {
  const int* leaf = FindLeaf(counts);
  return leaf ? *leaf : 0;
}

bool RegisterEndingMaterial(const EndingDescriptor* ending) {
  int first[5] = {};
  int other[5] = {};
  int* side = first;
  for (const char* letter = ending->ending_name + 1; *letter != '\0'; ++letter) {
    if (*letter == 'k') {
      side = other;
      continue;
    }
    side[CountSlot(*letter)]++;
  }
  int counts[kMaterialLevels];
  for (int k = 0; k < 5; ++k) {
    counts[k] = first[k];
    counts[k + 5] = other[k];
  }
  int* leaf = FindLeaf(counts);
  if (leaf == nullptr) return false;
  *leaf = ending->ending_id;
  if (ending->ending_flags & kOneTableForBothSides) return true;
  for (int k = 0; k < 5; ++k) {
    counts[k] = other[k];
    counts[k + 5] = first[k];
  }
  // When both sides have the same men this is the same leaf: the id stays
  // negative, which the probe reads with the colours exchanged.
  leaf = FindLeaf(counts);
  if (leaf == nullptr) return false;
  *leaf = -ending->ending_id;
  return true;
}

void BuildTablebaseTables() {
  BuildIndexTables();
  LinkIndexFunctions();
  BuildMaterialTree();
}
