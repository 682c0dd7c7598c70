#include "eval/curves.h"

#include "eval/parameters.h"

std::array<int, 64> white_defect_curve;
std::array<int, 64> black_defect_curve;
std::array<int, 128> tropism_curve;
std::array<int, 9> ram_penalty_table;

void BuildSearchCurves(int wtm) {
  std::array<int, 64>& root_side = wtm ? white_defect_curve : black_defect_curve;
  std::array<int, 64>& other_side = wtm ? black_defect_curve : white_defect_curve;
  for (int i = 0; i < 64; i++) {
    int defects = king_safety_indirect_temper[i];
    int asymmetric = defects + defects * king_safety_asymmetry / 100;
    root_side[i] = king_safety_scale_factor * defects / 100;
    other_side[i] = king_safety_scale_factor * asymmetric / 100;
  }
  for (int i = 0; i < 128; i++) {
    tropism_curve[i] = king_tropism_by_defects[i] * king_safety_tropism_scale_factor / 100;
  }
  for (int i = 0; i < 9; i++) {
    ram_penalty_table[i] = pawn_ram_value[i] * blocked_pawn_scale_factor / 100;
  }
}
