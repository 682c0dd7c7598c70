// The evaluation curves that depend on the side to move at the root and on
// the scale settings.
//
// The curves are rebuilt per search rather than per evaluation because the
// king-safety asymmetry favours the side to move at the root, and a scale
// change by command must take effect at the next search without every
// evaluation multiplying by it. The evaluation reads them without a lock:
// they change only between searches, when the search's preparation
// (search/prepare.h) rebuilds them.
#pragma once

#include <array>

// King-safety defect curves, indexed by defect count 0..63, already scaled.
extern std::array<int, 64> white_defect_curve;
extern std::array<int, 64> black_defect_curve;
// King tropism by defect count 0..127, scaled by the tropism scale factor.
extern std::array<int, 128> tropism_curve;
// Pawn-ram penalty by ram count 0..8, scaled by the blocked-pawn factor.
extern std::array<int, 9> ram_penalty_table;

// Rebuilds the four curves for a search with side wtm to move at the root.
void BuildSearchCurves(int wtm);
