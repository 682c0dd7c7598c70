/*
 * Checks the exchange evaluator one capture at a time: a row's FEN is set up, the gain of one move
 * is computed, and the result is compared with the row's figure. The gain is seen from the side to
 * move and assumes that either side stops recapturing on the target square once going on would
 * lose material. A second test pins the piece values from which those figures are summed.
 */
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "common/move.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

struct ExchangeCase {
  const char* fen;
  int from;
  int to;
  // Negative when the capture loses material: a king taking a guarded pawn gives 100 - 40000 =
  // -39900.
  int gain;
  const char* what;
};

TEST(Exchange, SwapListCases) {
  // In the doubled-rook row White wins 100, then Black's retake wins 500 but gives 500 back to the
  // rear rook, so the result stays 100.
  const ExchangeCase cases[] = {
      {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", E4, D5, 200, "PxN, knight defended by a pawn"},
      {"4k3/8/4p3/3p4/8/8/8/3RK3 w - - 0 1", D1, D5, -400, "RxP, pawn defended by a pawn"},
      {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", D2, D5, 100, "doubled rooks: the rear one x-rays"},
      {"3rk3/8/8/3p4/8/8/8/3RK3 w - - 0 1", D1, D5, -400, "a single rook loses the exchange"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6, 0, "en passant onto an empty square"},
      {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6, -100, "en passant, then recaptured"},
      {"4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", E3, D5, 500, "undefended rook"},
      {"4k3/5n2/8/4p3/4K3/8/8/8 w - - 0 1", E4, E5, -39900, "KxP, pawn defended by a knight"},
      {"4k3/8/8/4p3/4K3/8/8/8 w - - 0 1", E4, E5, 100, "KxP, pawn undefended"},
      {"4k3/8/5p2/4p3/3P4/8/1B6/4K3 w - - 0 1", D4, E5, 100, "bishop behind the capturing pawn"},
      {"4k3/8/5p2/4p3/3P4/8/8/4K3 w - - 0 1", D4, E5, 0, "pawn trade"},
      {"4k3/3q4/8/3p4/8/8/3Q4/3RK3 w - - 0 1", D2, D5, 100, "queen first, rook behind it x-rays"},
      {"4k3/8/8/8/8/4p3/3P4/4K3 b - - 0 1", E3, D2, 0, "black pawn takes pawn, king retakes"},
      {"4k3/8/2n5/8/3P4/8/8/4K3 b - - 0 1", C6, D4, 100, "black knight takes an undefended pawn"},
      {"4k3/8/2n5/8/3P4/4P3/8/4K3 b - - 0 1", C6, D4, -200, "black NxP, pawn defended"},
      // gain 100, 500 - 100, 40000 - 400: the king stops before retaking.
      {"8/8/4k3/3p4/8/8/3R4/3RK3 w - - 0 1", D2, D5, 100, "king defends, a rook x-rays behind"},
      // The x-ray behind the capturing man may be the other side's.
      {"4k3/8/8/4p3/3Q4/2b5/8/7K w - - 0 1", D4, E5, -800, "enemy bishop behind the queen"},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
    SetupTestPosition(c.fen);
    // Set-up must come first, because wtm then holds the side named in the FEN.
    EXPECT_EQ(ComputeExchangeGain(move_lists::BlockZero(), c.from, c.to, wtm), c.gain);
  }
}

TEST(Exchange, ValuesShareOneTableForBothColours) {
  // The table mirrors about index 7: entries 7 - k and 7 + k are equal, as with 900 at 0 and 14.
  const int expected[15] = {900, 500, 300,   0, 40000, 300, 100, 0,
                            100, 300, 40000, 0, 300,   500, 900};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(exchange_values[i], expected[i]) << i;
}

}  // namespace
