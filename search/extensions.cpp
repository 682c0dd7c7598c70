// The extensions of a move, shared by the tree search and split helpers.
#include "board/attacks.h"
#include "common/shared_state.h"
#include "search/alpha_beta.h"
#include "search/move_select.h"
#include "search/search_settings.h"

namespace {

// Equal order values are required of the two captured pieces, except after a capturing promotion,
// when taking back on that square is enough.
bool IsEvenRecapture(Move previous, Move move) {
  if (MoveCaptured(previous) == 0 || MoveTo(move) != MoveTo(previous)) return false;
  return kOrderValue[MoveCaptured(move)] == kOrderValue[MoveCaptured(previous)] ||
         MovePromote(previous) != 0;
}

}  // namespace

int TaperExtension(int ext, int ply) {
  if (ext > 60) ext = 60;
  const int n = shared->current_iteration;
  if (ply > 4 * n) return 0;
  // Falls linearly from full at 2n to nothing at 4n: in iteration 10 an extension of 60 becomes 30
  // at ply 30.
  if (ply > 2 * n) return ext * (4 * n - ply) / (2 * n);
  return ext;
}

int ExtendMove(SearchBlock* block, int ply, int wtm, int threat, int recapture_done, int first_move,
               int* recapture) {
  const Position& p = block->position;
  int ext = 0;
  *recapture = 0;
  if (threat) {
    ext = mate_threat_extension;
    block->ext_mate_threat++;
  }
  if (IsAttackedBySide(block, wtm ? p.black_king : p.white_king, wtm)) {
    block->in_check_at[ply + 1] = 1;
    ext += check_extension;
    block->ext_check++;
  } else {
    // Cleared explicitly, since an earlier move tried at this ply may have left it set.
    block->in_check_at[ply + 1] = 0;
  }
  // Applies only when neither threat nor check has added anything, and not straight after another
  // recapture extension.
  if (ext == 0 && !recapture_done && ply >= 2 &&
      IsEvenRecapture(block->ply_move[ply - 1], block->ply_move[ply])) {
    ext = recapture_extension;
    block->ext_recapture++;
    *recapture = 1;
  }
  if (first_move && block->in_check_at[ply] &&
      block->list_end[ply + 1] - block->list_end[ply] == 1) {
    ext += one_reply_extension;
    block->ext_one_reply++;
  }
  return ext ? TaperExtension(ext, ply) : 0;
}
