#include "search/prepare.h"

#include "common/move.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/hash_table.h"

int suppress_hash_clearing = 0;
int last_search_wtm = 0;
int last_search_trojan = 0;
int last_clear_move = 0;

namespace {

// Pieces on the board are signed by colour, positive for White and negative for Black, so
// side_sign turns a bare piece kind into the code to compare with.
bool IsMinorOf(int piece, int side_sign) {
  return piece == side_sign * kKnight || piece == side_sign * kBishop;
}

// The attacker's queen and rook, the defender's king on one of two corner
// squares, an attacking minor on the lever square, the defender's pawn
// pushed one square in front of its king's wing and the attacker's pawn
// facing it two squares further on.
struct TrojanPattern {
  int attacker;  // kWhite or kBlack
  int king_square_1, king_square_2;
  int minor_square;
  int defender_pawn_square;
  int attacker_pawn_square;
};

// In the first row Black attacks: White's king on G1 or H1, a black minor on G4, a white pawn on
// H3 and a black pawn on H5. The other rows mirror it to the other wing and the other colour.
constexpr TrojanPattern kTrojanPatterns[] = {
    {kBlack, G1, H1, G4, H3, H5},
    {kBlack, A1, B1, B4, A3, A5},
    {kWhite, G8, H8, G5, H6, H4},
    {kWhite, A8, B8, B5, A6, A4},
};

bool MatchesTrojanPattern(const Position& position, const TrojanPattern& pattern) {
  int sign = pattern.attacker == kWhite ? 1 : -1;
  bool has_queen_and_rook = pattern.attacker == kWhite
                                ? position.w_queen != 0 && position.w_rook != 0
                                : position.b_queen != 0 && position.b_rook != 0;
  int king = pattern.attacker == kWhite ? position.black_king : position.white_king;
  return has_queen_and_rook && (king == pattern.king_square_1 || king == pattern.king_square_2) &&
         IsMinorOf(position.board[pattern.minor_square], sign) &&
         position.board[pattern.defender_pawn_square] == -sign * kPawn &&
         position.board[pattern.attacker_pawn_square] == sign * kPawn;
}

}  // namespace

int DetectTrojanPattern(const SearchBlock* block) {
  for (const TrojanPattern& pattern : kTrojanPatterns) {
    if (MatchesTrojanPattern(block->position, pattern)) return 1;
  }
  return 0;
}

void PrepareForSearch(SearchBlock* block, int wtm) {
  BuildSearchCurves(wtm);
  shared->trojan_watch = DetectTrojanPattern(block);
  if ((wtm != last_search_wtm || shared->trojan_watch != last_search_trojan) &&
      !suppress_hash_clearing) {
    if (shared->trojan_watch) PrintMasked(kDisplayGeneral, "              trojan check enabled\n");
    PrintMasked(kDisplayGeneral, "              clearing hash tables\n");
    InvalidateHashScores(1);
    last_clear_move = shared->move_number;
  }
  int reversible = block->ply_state[0].reversible_plies;
  if (reversible > 50 && (last_clear_move < shared->move_number - 10 || reversible > 80)) {
    InvalidateHashScores(0);
    PrintMasked(kDisplayGeneral, "              clearing hash tables (50 moves fix)\n");
  }
  last_search_wtm = wtm;
  last_search_trojan = shared->trojan_watch;
}
