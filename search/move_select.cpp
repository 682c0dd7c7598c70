#include "search/move_select.h"

#include "board/attacks.h"
#include "board/move_legality.h"
#include "board/movegen.h"
#include "output/output.h"

namespace {

// Lower than real exchange values, so the struck hash move sorts to the end, behind the losing
// captures.
constexpr int kHashMoveKey = -999999;

Move* StoreEnd(SearchBlock* block) {
  return block->move_store + kMoveStoreSize;
}

// Room for one list of ply: the per-position maximum, within the store.
Move* ListLimit(SearchBlock* block, Move* start) {
  // The distance is compared first, because start plus the maximum could lie beyond the store.
  Move* end = StoreEnd(block);
  return end - start > kMaxMovesPerPosition ? start + kMaxMovesPerPosition : end;
}

int* HistoryOf(SearchBlock* block, int wtm) {
  return wtm ? block->white_history : block->black_history;
}

// Captured value minus mover value when the mover is worth less, else the
// static exchange value.
int CaptureKey(const SearchBlock* block, Move move, int wtm, bool* good) {
  // A cheaper mover wins material even if it is retaken, so the costly exchange is skipped: pawn
  // takes queen gives 900 - 100 = 800. Equal trades and king captures go through the exchange.
  const int mover = kOrderValue[MovePiece(move)];
  const int captured = kOrderValue[MoveCaptured(move)];
  if (mover < captured) {
    *good = true;
    return captured - mover;
  }
  const int key = ComputeExchangeGain(block, MoveFrom(move), MoveTo(move), wtm);
  *good = key >= 0;
  return key;
}

// Highest key first; equal keys keep their generation order.
void SortByKey(Move* list, int* keys, int count) {
  for (int i = 1; i < count; i++) {
    const Move move = list[i];
    const int key = keys[i];
    int j = i - 1;
    for (; j >= 0 && keys[j] < key; j--) {
      list[j + 1] = list[j];
      keys[j + 1] = keys[j];
    }
    list[j + 1] = move;
    keys[j + 1] = key;
  }
}

void OrderCaptures(SearchBlock* block, int ply, int wtm) {
  NextMoveStatus& status = block->next_status[ply];
  Move* list = block->list_end[ply];
  const int count = static_cast<int>(block->list_end[ply + 1] - list);
  status.pending_count = 0;
  for (int i = 0; i < count; i++) {
    // A hash move that is a capture is struck here and forgotten. A quiet one stays in table_move,
    // so that the killer test and TakeHistoryPick can still recognise it.
    if (list[i] == block->table_move[ply]) {
      block->order_key[i] = kHashMoveKey;
      list[i] = 0;
      block->table_move[ply] = 0;
      continue;
    }
    bool good = false;
    block->order_key[i] = CaptureKey(block, list[i], wtm, &good);
    // Good captures have keys of 0 or more and all others negative ones, so after the sort exactly
    // the first pending_count entries are good.
    if (good) status.pending_count++;
  }
  SortByKey(list, block->order_key, count);
  status.cursor = list;
}

bool KillerPlayable(const SearchBlock* block, int ply, int wtm, Move killer) {
  // Killers come from other nodes at this ply and may not fit this position; one equal to the hash
  // move has already been tried.
  return killer != 0 && killer != block->table_move[ply] &&
         IsStoredMovePlayable(block, ply, wtm, killer);
}

// Takes the move of the largest positive history value (the first of
// equals) from the ply's list; with drop_known the hash move and killers are
// struck from the list on the way.
Move TakeHistoryPick(SearchBlock* block, int ply, int wtm, bool drop_known) {
  const int* history = HistoryOf(block, wtm);
  const Move killer1 = block->killer_pair[ply][0];
  const Move killer2 = block->killer_pair[ply][1];
  const Move hash_move = block->table_move[ply];
  Move* best = nullptr;
  int best_value = 0;
  for (Move* m = block->list_end[ply]; m < block->list_end[ply + 1]; m++) {
    // Zero marks a move already handed out or struck.
    if (*m == 0) continue;
    if (drop_known && (*m == hash_move || *m == killer1 || *m == killer2)) {
      *m = 0;
      continue;
    }
    // The low 12 bits of the move choose the slot, so moves that differ only above them share one
    // history value.
    const int value = history[*m & 4095];
    // Starting from 0 with a strict test leaves moves without history in the list for
    // TakeRemaining.
    if (value > best_value) {
      best_value = value;
      best = m;
    }
  }
  if (best == nullptr) return 0;
  const Move move = *best;
  *best = 0;
  return move;
}

int TakeRemaining(SearchBlock* block, int ply, bool clear_entry) {
  NextMoveStatus& status = block->next_status[ply];
  // The cursor moves on before the move is returned, so no entry is given twice even when
  // clear_entry is false.
  while (status.cursor < block->list_end[ply + 1]) {
    Move* entry = status.cursor++;
    if (*entry == 0) continue;
    block->ply_move[ply] = *entry;
    if (clear_entry) *entry = 0;
    return kStageRemaining;
  }
  return kStageNone;
}

}  // namespace

int SelectNextMove(SearchBlock* block, int ply, int wtm) {
  NextMoveStatus& status = block->next_status[ply];
  switch (status.phase) {
    case 1:
      status.phase = 2;
      // A table move may come from another position (a key collision, a
      // loaded learning file): only one the generators could emit is tried.
      if (block->table_move[ply] != 0) {
        if (IsStoredMovePlayable(block, ply, wtm, block->table_move[ply])) {
          block->ply_move[ply] = block->table_move[ply];
          return kStageHashMove;
        }
        block->table_move[ply] = 0;
      }
      [[fallthrough]];
    case 2: {
      status.phase = 3;
      Move* start = block->list_end[ply];
      // This end is also where the child's list starts, so it has to be set before a move of this
      // node is searched.
      block->list_end[ply + 1] = ListCaptures(block, ply, wtm, start, ListLimit(block, start));
      OrderCaptures(block, ply, wtm);
    }
      [[fallthrough]];
    case 3:
      if (status.pending_count > 0) {
        block->ply_move[ply] = *status.cursor;
        *status.cursor++ = 0;
        // The phase changes with the last good capture; the losing ones stay in the list for phase
        // 10.
        if (--status.pending_count == 0) status.phase = 4;
        return kStageGoodCapture;
      }
      status.phase = 4;
      [[fallthrough]];
    case 4:
      if (KillerPlayable(block, ply, wtm, block->killer_pair[ply][0])) {
        block->ply_move[ply] = block->killer_pair[ply][0];
        status.phase = 5;
        return kStageKiller1;
      }
      [[fallthrough]];
    case 5:
      if (KillerPlayable(block, ply, wtm, block->killer_pair[ply][1])) {
        block->ply_move[ply] = block->killer_pair[ply][1];
        status.phase = 6;
        return kStageKiller2;
      }
      [[fallthrough]];
    case 6:
      // Quiet moves are appended behind the leftover captures. The children used this space for
      // their own lists, but those are finished by now.
      block->list_end[ply + 1] =
          ListQuietMoves(block, ply, wtm, block->list_end[ply + 1], StoreEnd(block));
      [[fallthrough]];
    case 8: {
      status.phase = 9;
      // pending_count is reused to count history picks, this one being the first.
      status.pending_count = 1;
      const Move move = TakeHistoryPick(block, ply, wtm, true);
      if (move != 0) {
        block->ply_move[ply] = move;
        return kStageHistoryFirst;
      }
      status.phase = 10;
      // Restarts at the head of the list, so the losing captures come first, in exchange order,
      // and then the untried quiet moves.
      status.cursor = block->list_end[ply];
      return TakeRemaining(block, ply, true);
    }
    case 9: {
      const Move move = TakeHistoryPick(block, ply, wtm, false);
      if (move != 0) {
        block->ply_move[ply] = move;
        // The count goes 2, 3, 4 over the next picks and passes 3 on the last, so at most four
        // moves are chosen by history before the rest follow in list order.
        if (++status.pending_count > 3) {
          status.phase = 10;
          status.cursor = block->list_end[ply];
        }
        return kStageHistory;
      }
      status.phase = 10;
      status.cursor = block->list_end[ply];
      return TakeRemaining(block, ply, true);
    }
    case 10:
      return TakeRemaining(block, ply, true);
    default:
      PrintMasked(kDisplayAlways, "oops!  next_status.phase is bad! [normal %d]\n", status.phase);
      return kStageNone;
  }
}

int SelectNextEvasion(SearchBlock* block, int ply, int wtm) {
  NextMoveStatus& status = block->next_status[ply];
  switch (status.phase) {
    case 1: {
      Move* start = block->list_end[ply];
      Move* end = ListCheckEvasions(block, ply, wtm, start, ListLimit(block, start));
      block->list_end[ply + 1] = end;
      // The evasions are exactly the legal moves: a table move that is not
      // among them is not played.
      const Move hash_move = block->table_move[ply];
      bool listed = false;
      for (Move* m = start; m < end && !listed; m++) listed = *m == hash_move;
      if (hash_move != 0 && listed) {
        status.phase = 7;
        block->ply_move[ply] = hash_move;
        return kStageHashMove;
      }
      // Cleared to 0, which matches no evasion when the list is ordered below.
      block->table_move[ply] = 0;
    }
      [[fallthrough]];
    case 7: {
      status.phase = 10;
      Move* list = block->list_end[ply];
      const int count = static_cast<int>(block->list_end[ply + 1] - list);
      for (int i = 0; i < count; i++) {
        if (list[i] == block->table_move[ply]) {
          block->order_key[i] = kHashMoveKey;
          list[i] = 0;
          continue;
        }
        bool good = false;
        // Only the key is used here. A quiet evasion captures nothing, so its key is the exchange
        // value of the square it goes to.
        block->order_key[i] = CaptureKey(block, list[i], wtm, &good);
      }
      SortByKey(list, block->order_key, count);
      status.cursor = list;
    }
      [[fallthrough]];
    case 10:
      // Entries need not be cleared, since the cursor only moves forward and no later stage
      // rereads the list.
      return TakeRemaining(block, ply, false);
    default:
      std::printf("oops!  next_status.phase is bad! [evasion %d]\n", status.phase);
      return kStageNone;
  }
}

void UpdateKillersHistory(SearchBlock* block, int ply, int depth, int wtm, Move move) {
  // Captures and promotions have no place in the quiet tables.
  if (MoveCaptured(move) != 0 || MovePromote(move) != 0) return;
  int& history = HistoryOf(block, wtm)[move & 4095];
  // Summed in 64 bits, so the limit is applied before the value is narrowed. A depth of 600 adds
  // 360000.
  const int64_t grown = static_cast<int64_t>(history) + static_cast<int64_t>(depth) * depth;
  history = grown > kHistoryLimit ? kHistoryLimit : static_cast<int>(grown);
  // A move that is already first is left alone; shifting it would fill both slots with the same
  // move.
  if (move != block->killer_pair[ply][0]) {
    block->killer_pair[ply][1] = block->killer_pair[ply][0];
    block->killer_pair[ply][0] = move;
  }
}
