// The material lookup: piece counts -> ending id.
//
// A tree of ten levels, one per count (White's pawns, knights, bishops,
// rooks, queens, then Black's), whose nodes only admit counts that keep the
// total at four men besides the kings, so a lookup is ten array steps and
// never touches an ending that cannot exist. A leaf holds the ending id,
// positive when White is the first-named side, negative when Black is, 0
// when no table is known. The tree is built once and never freed; only the
// ids in its leaves change, when endings are registered.
#pragma once

#include "tablebase/endings.h"

inline constexpr int kMaterialLevels = 10;
inline constexpr int kMaxMenBesideKings = 4;

struct MaterialNode {
  int max_count;
  // Slots for the counts 0..max_count: children on the first nine levels,
  // ending ids on the tenth.
  MaterialNode* child[kMaxMenBesideKings + 1];
  int ending_id[kMaxMenBesideKings + 1];
};

extern MaterialNode* material_root;

// A node of maximum max_count with all its children down to levels_below
// further levels, every id 0. Ends the program when memory runs out.
MaterialNode* AllocMaterialNode(int max_count, int levels_below);

// Builds the tree once; later calls return at once.
void BuildMaterialTree();

// Everything a probe reads besides the files: the index tables, the linked
// index functions and, on top of them, the material tree, built once. The
// path scan calls it before it attaches any file.
void BuildTablebaseTables();

// The signed ending id of ten counts in tree order; 0 when none.
int FindEndingByMaterial(const int counts[kMaterialLevels]);

// Enters the ending's id for its material, and unless one table serves both
// sides, minus the id for the colours exchanged. False when the material does
// not fit the tree (or no tree exists).
bool RegisterEndingMaterial(const EndingDescriptor* ending);
