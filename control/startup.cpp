#include "control/startup.h"

#include "board/board.h"
#include "control/output.h"
#include "eval/eval.h"

void BuildGlobalTables() {
  BuildFileMaskTables();
  BuildSquareMasks();
  GenerateHashKeys();
  BuildAttackTables();
  BuildNeighbourAndColourMasks();
  BuildPawnCatchMasks();
  MirrorSquareTables();
}

void PrintBanner() {
  PrintMasked(kDisplayAlways, "\nOlvane (64-bit)\n\n");
}
