#include "control/game_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/make_move.h"
#include "board/move_legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "control/book_calls.h"
#include "control/command_handlers.h"
#include "control/command_table.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/input.h"
#include "control/ponder.h"
#include "control/speech.h"
#include "control/startup.h"
#include "game/game_record.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/draws.h"
#include "search/game_facts.h"
#include "search/iterate.h"
#include "search/previous_search.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace {

// The fields that make two move words the same move.
constexpr Move kMoveFields = 0x1fffff;
// Mate scores count down from 32768 by two per move, so this limit leaves room for mates up to 150
// moves away.
constexpr int kMateThreshold = 32468;

enum InputEvent { kOpponentMoved, kSearchNow };

// The values index both text tables in PrintDrawClaim, so the order here must match theirs.
enum DrawClaim { kNoClaim, kRepetitionClaim, kFiftyMoveClaim, kMaterialClaim };

// The reply a ponder search that ended by itself found, and the game
// position it was for: commands may run searches or change the position
// before the opponent's move comes.
PrincipalVariation pondered_line;
uint64_t pondered_key = 0;
Move pondered_move = 0;

int Now() {
  return TickCentiseconds();
}

const char* SideName(int side) {
  return side ? "White" : "Black";
}

bool SameMove(Move a, Move b) {
  return ((a ^ b) & kMoveFields) == 0;
}

void PrintAlarm() {
  if (alarm_character != 0) std::printf("%c", alarm_character);
  std::fflush(stdout);
}

void Speak(const char* word) {
  if (speech_output) SpeakWord(word);
}

// Reads the next line into input_line, with the prompt and the log copy;
// the end of standard input becomes "end".
void ReadGameLine() {
  const char* side = SideName(wtm);
  if (!xboard_protocol && !ics_protocol) {
    std::printf("%s(%d): ", side, shared->move_number);
    std::fflush(stdout);
  }
  const int status = TakeInputLine(1, input_line);
  // Passing on an ordinary command lets ExecuteCommand end the program; without it the loop would
  // go on reading a stream that has ended.
  if (status == kStandardInputEnded) std::strcpy(input_line, "end");
  if (log_stream != nullptr) {
    std::fprintf(log_stream, "%s(%d): %s\n", side, shared->move_number, input_line);
    std::fflush(log_stream);
  }
}

// A claim on the position at ply of block (after the move of side wtm).
int FindDrawClaim(SearchBlock* block, int ply) {
  // The two rule claims are tested before material. The material test uses prior_move_score, so it
  // can succeed only when the engine's previous move was scored exactly as a draw.
  const int found = DetectDrawClaim(block, ply);
  if (found == kClaimRepetition) return kRepetitionClaim;
  if (found == kClaimFiftyMoves) return kFiftyMoveClaim;
  // Only a position that no play can win is claimed: an interface or an
  // arbiter refuses any other claim of insufficient material.
  if (ClassifyDrawishMaterial(block, prior_move_score) == 2 && NoMatePossible(block)) {
    return kMaterialClaim;
  }
  return kNoClaim;
}

// Announces the claim and sets the result tag, but does not end the game: the caller carries on
// with its pass.
void PrintDrawClaim(int claim, bool after_my_move) {
  static const char* const kTexts[] = {"", "I claim a draw by 3-fold repetition",
                                       "I claim a draw by the 50 move rule",
                                       "I claim a draw due to insufficient material"};
  static const char* const kResults[] = {"", "1/2-1/2 {Drawn by 3-fold repetition}\n",
                                         "1/2-1/2 {Drawn by 50-move rule}\n",
                                         "1/2-1/2 {Insufficient material}\n"};
  if (claim == kNoClaim) return;
  SelectHighlightTextColour();
  PrintMasked(kDisplayGeneral, "%s%s.", kTexts[claim], after_my_move ? " after my move" : "");
  SelectNormalTextColour();
  PrintMasked(kDisplayGeneral, "\n");
  if (xboard_protocol) PrintMasked(kDisplayAlways, "%s", kResults[claim]);
  std::strcpy(game_tag_result, "1/2-1/2");
}

// The clock of the opponent after its move.
void ChargeOpponentTime() {
  SharedState& s = *shared;
  opponent_time_spent = s.opponent_clock_stop - s.opponent_clock_start;
  // A stop stamp older than the start stamp counts as no time, so the clock cannot gain from it.
  if (opponent_time_spent < 0) opponent_time_spent = 0;
  if (!force_mode) {
    PrintMasked(kDisplayTime, "              time used: %s\n",
                FormatTimeColumn(static_cast<unsigned>(opponent_time_spent)));
  }
  // The deduction stops at zero before the increment is added: with 300 left, 500 spent and an
  // increment of 200, the clock becomes 0 and then 200.
  s.opponent_clock -= std::min(opponent_time_spent, s.opponent_clock);
  s.opponent_clock += s.increment;
}

// The move text, record slot and claim all need wtm to be the side that moved, and the text also
// needs the board before the move. So the slot is written first, then the move is played, and wtm
// flips last.
void PlayOpponentMove(SearchBlock* block, Move move, int* value) {
  WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm),
                      FormatMoveText(block, move, 0, wtm));
  PlayGameMove(block, move, wtm);
  game_in_progress = 1;
  opponent_last_move = move;
  const int claim = FindDrawClaim(block, 0);
  if (claim == kRepetitionClaim || claim == kFiftyMoveClaim) *value = shared->draw_value[wtm];
  PrintDrawClaim(claim, false);
  wtm ^= 1;
  // The number grows only when the turn comes back to White, that is after Black's move.
  if (wtm) shared->move_number++;
  ChargeOpponentTime();
  CheckBoardConsistency(block, 0, move, "Main(1)");
}

// Reads and executes lines, pondering while none waits, until the opponent
// moves or a search is asked for. *h is the ponder outcome of the pass.
int RunInputLoop(SearchBlock* block, int* h, int* value, Move* move) {
  *h = kNoPondering;
  for (;;) {
    if (*h != kPonderEnded) *h = kNoPondering;
    AnswerPendingPings();
    position_at_move_start = block->position;
    bool line_waits = false;
    // White's first move of a game has nothing to ponder on.
    if (*h != kPonderEnded && !(shared->move_number == 1 && wtm == 1)) {
      *h = SearchOnOpponentTime(wtm);
      if (*h == kPonderMovePlayed) {
        *move = ponder_move;
        *value = shared->settled_value;
        return kOpponentMoved;
      }
      if (*h == kPonderEnded) {
        *value = pondered_score;
        pondered_line = block->best_line[0];
        pondered_key = block->position.hash_key;
        pondered_move = ponder_move;
      }
      line_waits = *h == kPonderLineWaits;
    }
    if (!line_waits) ReadGameLine();
    shared->opponent_clock_stop = Now();
    const int result = ExecuteCommand(block);
    ponder_outcome = kNothingRelevant;
    if (result == kCommandDoneStopSearch) {
      *h = kNoPondering;
      continue;
    }
    if (result == kCommandDone || result == kCommandRefused) continue;
    if (result == kCommandStartSearch) {
      block->ply_state[1] = block->ply_state[0];
      *h = kNoPondering;
      return kSearchNow;
    }
    RetokenizeInputLine(" \t;");
    if (token_count == 0 || ReportUnknownCommand(tokens[0])) continue;
    const Move parsed = ParseMoveText(block, tokens[0], 0, wtm, 0, 0);
    if (parsed == 0) continue;
    previous_pv.line_moves[1] = 0;
    *move = parsed;
    return kOpponentMoved;
  }
}

// A line that stopped the engine's own search ("force", "new", "result",
// "mt") runs
// now; answers whether the engine is still to move and must search again.
bool RunLineThatStoppedSearch(SearchBlock* block) {
  ponder_outcome = kNothingRelevant;
  shared->searching_own_move = 0;
  ExecuteCommand(block);
  const CommandWord* entry = FindCommandWord(tokens[0], tokens[1]);
  // After a result the game is over: there is no move to make.
  const bool ends_game =
      entry != nullptr && (entry->handler == CommandNew || entry->handler == CommandResult);
  return !ends_game && !new_game_requested && !force_mode;
}

// The engine's search; h 1 means the ponder search already holds the move.
// Answers false when a line that stopped it leaves the engine not to move.
bool SearchEngineMove(SearchBlock* block, int h, int* value, bool line_waits) {
  // Each round either ends with a usable line in best_line[0] or runs the line that stopped the
  // search. If the engine is still to move after that, the next round searches afresh, since the
  // command may have changed the settings or the position.
  for (;;) {
    shared->engine_side = wtm;
    ponder_move = 0;
    shared->searching_own_move = 1;
    // A ponder search that became the engine's own has already filled best_line and value, so
    // searching again would throw its result away.
    if (h != kPonderMovePlayed) {
      std::strcpy(shared->whisper_text, "n/a");
      previous_pv.pathl = 0;
      previous_pv.depth_found = 0;
      position_at_move_start = block->position;
      block->ply_state[1] = block->ply_state[0];
      ponder_outcome = kNothingRelevant;
      *value = RunIterativeDeepening(wtm, kSearchNormal, 0);
      line_waits = ponder_outcome == kInputWaits;
    }
    if (!line_waits) return true;
    if (!RunLineThatStoppedSearch(block)) return false;
    h = kNoPondering;
    line_waits = false;
  }
}

void AnswerDrawOffer(int value) {
  if (!opponent_draw_offer) return;
  opponent_draw_offer = 0;
  const int limit = shared->move_number >= 40 && draw_acceptance ? draw_score_setting : -300;
  if (value <= limit && (shared->increment != 0 || shared->opponent_clock >= 1000)) {
    if (xboard_protocol) {
      // An interface accepts with an offer in turn: a result line would
      // claim a game over that the offer may no longer end.
      PrintMasked(kDisplayAlways, "tellics draw\n");
      PrintMasked(kDisplayAlways, "offer draw\n");
    } else {
      PrintMasked(kDisplayGeneral, "Draw accepted.\n");
      PrintAlarm();
      Speak(" Drawaccept");
      PrintMasked(kDisplayAlways, "1/2-1/2 {Draw agreed}\n");
    }
    std::strcpy(game_tag_result, "1/2-1/2");
    return;
  }
  if (xboard_protocol) {
    PrintMasked(kDisplayAlways, "tellics decline\n");
    PrintMasked(kDisplayGeneral, "Decline\n");
  } else {
    PrintMasked(kDisplayAlways, "Draw declined.\n");
  }
}

void AnnounceMate(SearchBlock* block, int value) {
  // 32766 is left out because that move mates at once: 32764 gives (32768 - 32764) / 2 = 2 moves.
  // On the losing side -32764 gives 2 as well, and -32767 means already mated.
  if (value > kMateThreshold && value < 32766) {
    const int moves = (32768 - value) / 2;
    PrintMasked(kDisplayGeneral, "\nmate in %d moves.\n\n", moves);
    ReportThinking(kReportMate, wtm, 0, 0, moves, block->node_count, 0, " ");
  } else if (-value > kMateThreshold && -value < 32767) {
    const int moves = (value + 32768) / 2;
    PrintMasked(kDisplayGeneral, "\nmated in %d moves.\n\n", moves);
    ReportThinking(kReportMate, wtm, 0, 0, -moves, block->node_count, 0, " ");
  }
}

// The claim that the engine's move will make, tried on a scratch ply.
int ClaimAfterMyMove(SearchBlock* block, Move move) {
  block->ply_state[kScratchPly] = block->ply_state[0];
  PlayMoveAtPly(block, kScratchPly, move, wtm);
  // The repetition test needs the new position's key in the history. The push is undone below,
  // before the move is taken back, so the game's own history stays as it was.
  block->key_history[++block->key_history_top] = block->position.hash_key;
  const int claim = FindDrawClaim(block, kScratchPly + 1);
  block->key_history_top--;
  TakeBackMoveAtPly(block, kScratchPly, move, wtm);
  return claim;
}

void PrintEngineMove(SearchBlock* block, Move move) {
  const char* san = FormatMoveText(block, move, 0, wtm);
  const char* side = SideName(wtm);
  const int number = shared->move_number;
  if (xboard_protocol) {
    if (log_stream != nullptr) std::fprintf(log_stream, "%s(%d): %s\n", side, number, san);
    // The interface gets the bare move and an immediate flush, since it waits for this line; the
    // numbered form goes to the log only.
    std::printf("move %s\n", san);
    std::fflush(stdout);
  } else if (ics_protocol) {
    PrintMasked(kDisplayGeneral, "*%s\n", san);
  } else {
    PrintMasked(kDisplayGeneral, "\n");
    SelectHighlightTextColour();
    PrintAlarm();
    Speak(san);
    PrintMasked(kDisplayGeneral, "%s(%d): %s ", side, number, san);
    SelectNormalTextColour();
    PrintMasked(kDisplayGeneral, "\n");
  }
}

// The opponent's reply in the engine's line becomes the move to ponder,
// and the rest of the line the start of the ponder search.
void PrepareNextPonderMove(SearchBlock* block) {
  PrincipalVariation& pv = previous_pv;
  // line_moves[1] is the engine's move and line_moves[2] the reply. The board already holds the
  // engine's move while wtm still names the engine, hence wtm ^ 1.
  if (pv.pathl < 2 || !IsMoveFullyLegal(block, 0, wtm ^ 1, pv.line_moves[2])) {
    ponder_move = 0;
    pv.pathl = 0;
    pv.depth_found = 0;
    return;
  }
  ponder_move = pv.line_moves[2];
  // Dropping two moves keeps the line aligned with the position after the reply. A line of 5 moves
  // found at depth 12 becomes 3 moves, and its depth min(10, 3) = 3.
  for (int i = 1; i + 2 <= pv.pathl; i++) pv.line_moves[i] = pv.line_moves[i + 2];
  pv.pathl = static_cast<uint8_t>(pv.pathl - 2);
  const int depth = std::min(pv.depth_found - 2, static_cast<int>(pv.pathl));
  pv.depth_found = static_cast<uint8_t>(pv.pathl == 0 || depth < 0 ? 0 : depth);
}

void PlayEngineMove(SearchBlock* block, Move move, int value) {
  AnnounceMate(block, value);
  // Checkmate ends the game before any draw rule could.
  const int claim = value == 32766 ? kNoClaim : ClaimAfterMyMove(block, move);
  if (claim == kRepetitionClaim || claim == kFiftyMoveClaim) value = shared->draw_value[wtm];
  CheckResignationAndDrawOffer(block, value);
  const char* san = FormatMoveText(block, move, 0, wtm);
  char move_text[kMaxSlotText + 8];
  std::snprintf(move_text, sizeof move_text, "%s", san);
  PrintEngineMove(block, move);
  // A claim is true only once the move is on the board.
  PrintDrawClaim(claim, true);
  if (value == 32766) {
    PrintMasked(kDisplayAlways, wtm ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    std::strcpy(game_tag_result, wtm ? "1-0" : "0-1");
  }
  engine_time_spent = shared->engine_clock_stop - shared->engine_clock_start;
  if (engine_time_spent < 0) engine_time_spent = 0;
  PrintMasked(kDisplayTime, "              time used: %s\n",
              FormatTimeColumn(static_cast<unsigned>(engine_time_spent)));
  DeductUsedTime(engine_time_spent, 0);
  WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm), move_text);
  book_calls::SaveLearnedPosition(block, wtm, prior_move_score, value);
  prior_move_score = value;
  PlayGameMove(block, move, wtm);
  game_in_progress = 1;
  if (log_stream != nullptr && shared->target_time > 300) {
    const Position copy = block->position;
    PrintBoardDiagram(log_stream, &copy);
  }
  PrepareNextPonderMove(block);
}

bool SideToMoveInCheck(const SearchBlock* block) {
  const Position& p = block->position;
  return IsAttackedBySide(block, wtm ? p.white_king : p.black_king, wtm ^ 1) != 0;
}

// A search stopped before its first line (a node limit, input) still
// leaves the side to move its legal moves: the best-ordered root move, else
// the first legal one. 0 only when there is none.
Move FirstLegalMove(SearchBlock* block) {
  const SharedState& s = *shared;
  for (int i = 0; i < s.root_list_count; i++) {
    if (IsMoveFullyLegal(block, 0, wtm, s.root_list[i].move)) return s.root_list[i].move;
  }
  Move list[kMaxMovesPerPosition];
  Move* const limit = list + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 0, wtm, list, limit);
  end = ListQuietMoves(block, 0, wtm, end, limit);
  for (const Move* m = list; m < end; m++) {
    if (IsMoveFullyLegal(block, 0, wtm, *m)) return *m;
  }
  return 0;
}

void ReportNoLegalMove(bool mated) {
  game_finished = 1;
  if (mated) {
    PrintMasked(kDisplayAlways, wtm ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    std::strcpy(game_tag_result, wtm ? "0-1" : "1-0");
    Speak(" Checkmate");
    return;
  }
  std::strcpy(game_tag_result, "1/2-1/2");
  if (xboard_protocol) {
    PrintMasked(kDisplayAlways, "1/2-1/2 {stalemate}\n");
    return;
  }
  SelectHighlightTextColour();
  PrintMasked(kDisplayGeneral, "stalemate\n");
  Speak(" Stalemate");
  SelectNormalTextColour();
}

void AgeHistory(SearchBlock* block) {
  // Shifting by 8 divides by 256, so 5120 becomes 20: old results fade but still order moves a
  // little in the next search.
  for (int& entry : block->white_history) entry >>= 8;
  for (int& entry : block->black_history) entry >>= 8;
}

void EndPass(SearchBlock* block, Move move, int value) {
  const int engine = shared->engine_side;
  // Without a move the side to move stays, or it would not match the board.
  if (move != 0) wtm ^= 1;
  if (played_from_book) {
    // Book moves are counted here; RunGamePass leaves them out of its own count so that none
    // counts twice.
    predicted++;
    moves_since_book = 0;
    if (ponder_move != 0) {
      // wtm has already flipped, so it names the side that would play this reply.
      std::snprintf(book_reply_text, sizeof book_reply_text, "%s",
                    FormatMoveText(block, ponder_move, 0, wtm));
    }
  } else {
    moves_since_book++;
  }
  if (move != 0 && wtm) shared->move_number++;
  CheckBoardConsistency(block, 0, move, "Main(2)");
  if (kibitz_level != 0) {
    if (shared->whisper_depth != 0) {
      ReportThinking(kReportSummary, engine, shared->whisper_depth,
                     shared->last_report_time - shared->search_started, value, block->node_count,
                     static_cast<int>(block->tb_hit_count), shared->whisper_text);
    } else {
      ReportThinking(kReportBook, engine, 0, 0, 0, 0, 0, shared->whisper_text);
    }
  }
  if (moves_since_book != 0) {
    book_calls::LearnBook(block, wtm, previous_result, previous_pv.depth_found + 2, 0, 0);
  }
  if (std::abs(value) > 32568) {
    // The learned result is from White's view: an engine playing Black with value -32700 is
    // losing, so White is ahead and 300 is stored.
    const bool white_ahead = (engine == 1) == (value > 0);
    book_calls::LearnBook(block, wtm, white_ahead ? 300 : -300, 0, 1, 2);
  }
  AgeHistory(block);
  if (tournament_play) {
    std::strcpy(input_line, "clock");
    ExecuteCommand(block);
    PrintMasked(kDisplayGeneral, "if clocks are wrong, use 'clock' command to adjust them\n");
  }
}

}  // namespace

int ClassifyDrawishMaterial(SearchBlock* block, int value) {
  const Position& p = block->position;
  if (p.white_pawns != 0 || p.black_pawns != 0 || value != shared->draw_value[wtm]) return 0;
  // Both sides below 5 give 2, so 3 against 3 counts as too little to win. A side at exactly 5 or
  // above 6 gives 0.
  if (p.white_pieces < 5 && p.black_pieces < 5) return 2;
  if (p.white_pieces == 5 || p.white_pieces > 6 || p.black_pieces == 5 || p.black_pieces > 6) {
    return 0;
  }
  if ((p.white_pieces == 6 && p.w_bishop == 0 && p.material_evaluation > 0) ||
      (p.black_pieces == 6 && p.b_bishop == 0 && p.material_evaluation < 0)) {
    return 2;
  }
  // At least one side has 6 here, so equality means 6 against 6; 6 against 3 with a bishop on the
  // stronger side gives 0.
  return p.white_pieces == p.black_pieces ? 1 : 0;
}

bool NoMatePossible(const SearchBlock* block) {
  const Position& p = block->position;
  if ((p.w_pawn | p.b_pawn | p.w_rook | p.b_rook | p.w_queen | p.b_queen) != 0) return false;
  const Bitboard knights = p.w_knight | p.b_knight;
  const Bitboard bishops = p.w_bishop | p.b_bishop;
  if (CountSetBits(knights | bishops) <= 1) return true;
  // With two or more minor pieces, a knight among them leaves some mating position reachable, if
  // only with the other side's help.
  if (knights != 0) return false;
  int colours = 0;
  for (Bitboard set = bishops; set != 0; set &= set - 1) {
    // set & (~set + 1) isolates one bishop. Rank plus file modulo 2 gives its square colour,
    // marked as bit 1 or 2, so 3 means bishops on both colours.
    const int square = HighestSquare(set & (~set + 1));
    colours |= 1 << (((square >> 3) + (square & 7)) & 1);
  }
  return colours != 3;
}

void CheckResignationAndDrawOffer(SearchBlock* block, int value) {
  const SharedState& s = *shared;
  // decision is 0 for nothing, 1 for resigning and 2 for offering a draw.
  int decision = ClassifyDrawishMaterial(block, value) == 1 ? 2 : 0;
  // When time is short for the opponent and the increment small, neither streak is touched: the
  // opponent might still lose on time.
  if (s.increment > 200 || s.opponent_clock >= 3000) {
    // With a threshold of 9, scores below -900 count, as do mates within 7 moves. A longer mate
    // such as -32700 does not count and resets the streak.
    const bool losing = resign_threshold != 0 &&
                        (value < -32753 || (value < -100 * resign_threshold && value > -32468));
    if (losing) {
      if (++losing_streak >= resign_moves) decision = 1;
    } else {
      losing_streak = 0;
    }
    // With a draw value of 0, scores of -1, 0 and 1 count as drawn, but not until more than three
    // moves after the last book move.
    if (std::abs(std::abs(value) - std::abs(s.draw_value[wtm])) < 2 && moves_since_book > 3) {
      if (++drawish_streak >= draw_offer_moves) {
        drawish_streak = 0;
        decision = 2;
      }
    } else {
      drawish_streak = 0;
    }
  }
  if (decision == 1) {
    book_calls::LearnBook(block, s.engine_side, s.engine_side ? -300 : 300, 0, 1, 2);
    if (xboard_protocol) PrintMasked(kDisplayAlways, "tellics resign\n");
    PrintAlarm();
    Speak("Resign");
    const bool white = s.engine_side == 1;
    PrintMasked(kDisplayAlways, white ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
    std::strcpy(game_tag_result, white ? "0-1" : "1-0");
  } else if (decision == 2 && draw_offers_enabled) {
    if (ics_protocol) {
      PrintMasked(kDisplayAlways, xboard_protocol ? "offer draw\n" : "\n*draw\n");
    } else if (xboard_protocol) {
      PrintMasked(kDisplayAlways, "offer draw\n");
    } else {
      PrintMasked(kDisplayGeneral, "\nI offer a draw.\n\n");
      PrintAlarm();
      Speak("Drawoffer");
    }
  }
}

void RunGamePass(SearchBlock* block) {
  if (new_game_requested) ResetForNewGame(0);
  shared->opponent_clock_start = Now();
  ponder_outcome = kNothingRelevant;
  position_at_move_start = block->position;
  if (xboard_protocol && !features_done_sent) {
    PrintMasked(kDisplayGeneral, "feature done=1\n");
    features_done_sent = 1;
  }
  int h = kNoPondering;
  int value = 0;
  Move opponent_move = 0;
  const int event = RunInputLoop(block, &h, &value, &opponent_move);
  // Set by the ponder search when the predicted move came and a later line
  // stopped the search that went on as the engine's own.
  bool line_waits = h == kPonderMovePlayed && ponder_outcome == kInputWaits;
  if (event == kOpponentMoved) {
    const bool as_pondered = h == kPonderEnded && SameMove(opponent_move, pondered_move) &&
                             block->position.hash_key == pondered_key;
    PlayOpponentMove(block, opponent_move, &value);
    if (force_mode && !line_waits) return;
    if (as_pondered) {
      h = kPonderMovePlayed;
      block->best_line[0] = pondered_line;
      if (!played_from_book) predicted++;
    }
  }
  if (!SearchEngineMove(block, h, &value, line_waits)) return;
  shared->searching_own_move = 0;
  AnswerDrawOffer(value);
  previous_pv = block->best_line[0];
  previous_result = value;
  if (std::abs(value) > kMateThreshold) previous_mate_result = value;
  if (previous_pv.pathl == 0) {
    previous_pv.line_moves[1] = FirstLegalMove(block);
    if (previous_pv.line_moves[1] != 0) previous_pv.pathl = 1;
  }
  Move move = 0;
  if (previous_pv.pathl == 0) {
    ReportNoLegalMove(SideToMoveInCheck(block));
  } else {
    move = previous_pv.line_moves[1];
    PlayEngineMove(block, move, value);
  }
  EndPass(block, move, value);
}

void RunGameLoop() {
  SearchBlock* block = shared->block_table[0];
  for (;;) RunGamePass(block);
}
