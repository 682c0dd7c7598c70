#include "board/fen.h"

char start_fen[81] = "";

void SetupPositionFromFen(PlyState*, int, const char* const*, int) {}
int CheckSetupLegality(const Position*) {
  return 0;
}
void DeriveBitboards(PlyState*) {}
void SetStartPosition(PlyState*) {}
