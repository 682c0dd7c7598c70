#include "control/startup.h"

#include "board/board.h"
#include "common/shared_state.h"
#include "control/output.h"
#include "eval/eval.h"
#include "search/search.h"

void BuildGlobalTables() {
  BuildFileMaskTables();
  BuildSquareMasks();
  GenerateHashKeys();
  BuildAttackTables();
  BuildNeighbourAndColourMasks();
  BuildPawnCatchMasks();
  MirrorSquareTables();
}

void AllocateSearchTables() {
  AllocateHashTables();
  AllocateThreadBlocks(0);
  shared->threads_ready++;
}

void StartEngineWithoutFiles() {
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
  AllocateSearchTables();
}

void PrintBanner() {
  PrintMasked(kDisplayAlways, "\nOlvane (64-bit)\n\n");
}
