// Setting up, mirroring and saving the game position, and measuring the
// move generator.
#include "control/position_commands.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/tablebase_calls.h"
#include "eval/eval.h"
#include "game/game_record.h"
#include "game/user_files.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/prepare.h"
#include "search/previous_search.h"

namespace {

// FEN letters by piece code (code 4 does not occur).
constexpr char kWhiteLetters[] = " PNK BRQ";
// Black men have negative codes, so the index must be negated first: -6 gives 'r'.
constexpr char kBlackLetters[] = " pnk brq";

constexpr int kPerfIterations = 4000000;

void PrintConsole(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// The FEN tokens from first on, then the bookkeeping of a new start
// position.
void SetUpFromTokens(SearchBlock* block, int first) {
  // The slash is not a separator, so the board field stays one token.
  RetokenizeInputLine(" \t;=");
  // The count is held at 0 or above, since first may exceed the number of tokens.
  SetupPositionFromFen(&block->ply_state[0], std::max(token_count - first, 0), TokenTexts() + first,
                       0);
  game_finished = 0;
  StartGameFromPosition(block);
  tablebase_calls::PrintTablebaseLine(block);
}

// A castling right needs its king and rook on their home squares.
void DropUnfitCastling(const int8_t board[64], PlyState* state) {
  // Bit 1 of the status is castling with the h-rook, bit 2 with the a-rook. With status 3, the
  // king at home and a rook on the a-file corner alone, 3 loses bit 1 and 2 is kept. A king away
  // from home loses both.
  auto fit = [&](int8_t status, int king, int rook_h, int rook_a, int sign) {
    if (board[king] != sign * kKing) return 0;
    int kept = status;
    if (board[rook_h] != sign * kRook) kept &= ~1;
    if (board[rook_a] != sign * kRook) kept &= ~2;
    return kept;
  };
  // Statuses of zero or below pass through unchanged, so a mirror can take rights away but never
  // grant one.
  if (state->white_castle_status > 0) {
    state->white_castle_status =
        static_cast<int8_t>(fit(state->white_castle_status, E1, H1, A1, 1));
  }
  if (state->black_castle_status > 0) {
    state->black_castle_status =
        static_cast<int8_t>(fit(state->black_castle_status, E8, H8, A8, -1));
  }
}

// Rebuilds block 0 from its board after a mirror. A mirror that leaves the
// side not to move in check (a flip with the side to move in check) is
// undone; answers whether the new position stands.
bool FinishMirror(SearchBlock* block, const Position& before, const PlyState& state_before) {
  PlyState& state = block->ply_state[0];
  // The pawn that just moved two squares stands elsewhere now.
  state.ep_square = 0;
  DropUnfitCastling(block->position.board, &state);
  // Noted before DeriveBitboards, so that the failure branch can put the history back as it was,
  // whatever the rebuilding does to it.
  const int history_top = block->key_history_top;
  DeriveBitboards(&state);
  if (CheckSetupLegality(&block->position)) {
    // The whole structures are copied back, which restores the derived data along with the board.
    block->position = before;
    state = state_before;
    block->key_history_top = history_top;
    PrintMasked(kDisplayAlways, "ERROR.  the position was not changed.\n");
    return false;
  }
  // A mirrored position repeats nothing that went before it.
  block->key_history_top = 0;
  // The key has to be that of the mirrored board, so this store comes after the rebuilding and the
  // legality test.
  block->key_history[0] = block->position.hash_key;
  return true;
}

void PrintScoreLine(const char* label, int value) {
  PrintMasked(kDisplayGeneral, "%s%s\n", label, FormatScoreColumn(value, 1));
}

// Spins until the millisecond count changes, so that a measurement starts at the beginning of a
// tick and not somewhere inside one.
uint64_t WaitForClockTick() {
  const uint64_t last = TickMilliseconds();
  uint64_t now = last;
  while (now == last) now = TickMilliseconds();
  return now;
}

void PrintRate(const char* what, int64_t moves, uint64_t start) {
  // At least 1, because the rate below divides by it.
  const uint64_t elapsed = std::max<uint64_t>(TickMilliseconds() - start, 1);
  std::printf("%s %" PRId64 " moves, time=%.2f seconds\n", what, moves, elapsed * 0.001);
  // Multiplying before dividing keeps the precision: 120,000,000 moves in 2,500 ms give 48,000,000
  // per second. The product exceeds 32 bits, hence the 64-bit count.
  std::printf("%s %" PRId64 " moves per second\n", what,
              static_cast<int64_t>(moves * 1000 / static_cast<int64_t>(elapsed)));
  std::fflush(stdout);
}

}  // namespace

void StartGameFromPosition(SearchBlock* block) {
  shared->move_number = 1;
  // The record of a game starts with White, so when Black is to move first, White's half of move 1
  // is entered as a pass.
  if (!wtm) {
    wtm = 1;
    RecordPass();
  }
  ponder_move = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  // Stores the position in start_fen through the savepos command. This replaces the input line, so
  // a caller must be done with its tokens by now.
  if (ComposeInputLine("savepos *")) ExecuteCommand(block);
}

// Writes the board from rank 8 down, then the side to move and the castling rights. The en passant
// square is added only if there is one, and no move counters follow.
std::string FormatPositionFen(const Position* position, const PlyState* state, int wtm) {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = position->board[SquareAt(file, rank)];
      if (code == 0) {
        empty++;
        continue;
      }
      // The run of empty squares is written before the man that ends it, and a run reaching the
      // h-file after the loop: a lone white king on the e-file gives "4K3".
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += code > 0 ? kWhiteLetters[code] : kBlackLetters[-code];
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += wtm ? " w " : " b ";
  // A negative status means no right here. Without the lower bound its bits would be tested, and
  // -1 has them all set.
  const int white = std::max<int>(state->white_castle_status, 0);
  const int black = std::max<int>(state->black_castle_status, 0);
  if (white & 1) fen += 'K';
  if (white & 2) fen += 'Q';
  if (black & 1) fen += 'k';
  if (black & 2) fen += 'q';
  if ((white | black) == 0) fen += " -";
  if (state->ep_square) {
    fen += ' ';
    fen += static_cast<char>('a' + FileOf(state->ep_square));
    fen += static_cast<char>('1' + RankOf(state->ep_square));
  }
  return fen;
}

void RunMoveGeneratorSpeedTest(SearchBlock* block, int iterations) {
  Move* const list = block->move_store;
  Move* const limit = list + kMaxMovesPerPosition;
  // Everything happens at ply 1, so that a move made there never changes the
  // state the next generation reads.
  block->ply_state[1] = block->ply_state[0];
  uint64_t start = WaitForClockTick();
  Move* end = list;
  // Each round overwrites the same list from its start. The position does not change, so the
  // length of the last list stands for every round.
  for (int i = 0; i < iterations; i++) {
    end = ListCaptures(block, 1, wtm, list, limit);
    end = ListQuietMoves(block, 1, wtm, end, limit);
  }
  const int64_t per_list = end - list;
  PrintRate("generated", per_list * iterations, start);
  start = WaitForClockTick();
  // Generation is repeated inside this timing too, so the cost of making and unmaking is the
  // difference between the two results.
  for (int i = 0; i < iterations; i++) {
    end = ListCaptures(block, 1, wtm, list, limit);
    end = ListQuietMoves(block, 1, wtm, end, limit);
    for (Move* move = list; move < end; move++) {
      PlayMoveAtPly(block, 1, *move, wtm);
      TakeBackMoveAtPly(block, 1, *move, wtm);
    }
  }
  PrintRate("generated/made/unmade", per_list * iterations, start);
}

int CommandSetboard(SearchBlock* block) {
  // Token 0 is the command word, so the FEN starts at token 1.
  SetUpFromTokens(block, 1);
  return kCommandDone;
}

int CommandFenBoard(SearchBlock* block) {
  // Here the line itself is the FEN, with no command word to skip.
  SetUpFromTokens(block, 0);
  return kCommandDone;
}

int CommandWild(SearchBlock* block) {
  if (token_count < 2) {
    PrintConsole("usage:  wild <value>\n");
  } else if (std::atoi(tokens[1]) != 7) {
    // A word that is not a number reads as 0 and ends up here as well.
    PrintConsole("sorry, only wild7 implemented at present\n");
  } else if (ComposeInputLine("setboard 4k/5ppp/////PPP/3K/ w")) {
    // During a search the set-up is refused, and the line waits for its end.
    return ExecuteCommand(block);
  }
  return kCommandDone;
}

// Ranks 1 and 8, 2 and 7, ... exchange their men, which change colour; so do
// the castling rights.
int CommandFlip(SearchBlock* block) {
  // Both copies are taken before the first change, because FinishMirror may have to undo the flip.
  const Position before = block->position;
  PlyState& state = block->ply_state[0];
  const PlyState state_before = state;
  int8_t* board = block->position.board;
  for (int file = 0; file < 8; file++) {
    // Four ranks are enough, as each step handles a pair; going on to eight would swap everything
    // back. A white rook on a1, code 6, becomes -6 on a8, while an empty square stays 0.
    for (int rank = 0; rank < 4; rank++) {
      const int low = SquareAt(file, rank), high = SquareAt(file, 7 - rank);
      const int8_t man = board[low];
      board[low] = static_cast<int8_t>(-board[high]);
      board[high] = static_cast<int8_t>(-man);
    }
  }
  // Kings stay on their files in a flip, so a swapped right normally still finds its king and rook
  // at home. The side to move is not changed.
  std::swap(state.white_castle_status, state.black_castle_status);
  FinishMirror(block, before, state_before);
  return kCommandDone;
}

// Files a and h, b and g, ... exchange their men.
int CommandFlop(SearchBlock* block) {
  const Position before = block->position;
  const PlyState state_before = block->ply_state[0];
  int8_t* board = block->position.board;
  for (int rank = 0; rank < 8; rank++) {
    for (int file = 0; file < 4; file++) {
      // Men keep their colour here. A king on e1 lands on d1, so FinishMirror then drops White's
      // castling rights.
      std::swap(board[SquareAt(file, rank)], board[SquareAt(7 - file, rank)]);
    }
  }
  FinishMirror(block, before, state_before);
  return kCommandDone;
}

int CommandSavepos(SearchBlock* block) {
  // File names keep their slashes.
  RetokenizeInputLine(" \t;=");
  // During a search block 0 holds the node being searched; the game
  // position is the copy the game loop took before the search.
  const Position* position = SearchIsRunning() ? &position_at_move_start : &block->position;
  const std::string fen = FormatPositionFen(position, &block->ply_state[0], wtm);
  if (token_count < 2) {
    std::printf("setboard %s\n", fen.c_str());
    PrintConsole("FEN save complete.\n");
    return kCommandDone;
  }
  if (std::strcmp(tokens[1], "*") == 0) {
    if (fen.size() >= sizeof start_fen) {
      PrintMasked(kDisplayAlways, "ERROR.  FEN too long to keep as the start position.\n");
      return kCommandDone;
    }
    std::memcpy(start_fen, fen.c_str(), fen.size() + 1);
    return kCommandDone;
  }
  if (IsEnginesOwnFile(tokens[1])) return kCommandDone;
  FILE* file = std::fopen(tokens[1], "wb");
  if (file == nullptr) {
    std::printf("unable to open %s for write.\n", tokens[1]);
    std::fflush(stdout);
    return kCommandDone;
  }
  std::fprintf(file, "setboard %s\nexit\n", fen.c_str());
  if (FinishUserFile(file, tokens[1])) PrintConsole("FEN save complete.\n");
  return kCommandDone;
}

int CommandScore(SearchBlock* block) {
  SharedState& s = *shared;
  s.side_at_root = wtm ^ 1;
  // The scoring calls below work at ply 1, which therefore needs the game's state.
  block->ply_state[1] = block->ply_state[0];
  PrepareForSearch(block, wtm ^ 1);
  // The bounds are wide so that they do not cut the evaluation short. The result is from the
  // mover's view and is turned to White's: 50 with Black to move becomes -50.
  int total = ComputeStaticScore(block, 1, wtm, -99999, 99999);
  if (!wtm) total = -total;
  const int material = ComputeMaterialWithTrades(block);
  int development = 0;
  // Development counts only for a side that still has a castling right.
  if (block->ply_state[1].black_castle_status > 0) development += ScoreDevelopmentBlack(block, 1);
  if (block->ply_state[1].white_castle_status > 0) development += ScoreDevelopmentWhite(block, 1);
  int pawns = 0, passed = 0, race = 0;
  const Position& p = block->position;
  // Without pawns on the board the three pawn terms stay 0.
  if (p.w_pawn | p.b_pawn) {
    pawns = ScorePawnStructure(block);
    passed = ScorePassedPawns(block);
    race = ScorePassedPawnRaces(block, wtm);
  }
  const int king_safety = block->skip_king_safety ? 0 : ScoreKingSafety(block, 1);
  // The piece score is what remains of the total, not a sum of its own. With total 120, material
  // 100, development -10, pawns 15, king safety 5 and the rest 0, it is 10. A term that the lines
  // above do not list therefore shows up here.
  const int pieces = total - material - development - pawns - passed - race - king_safety;
  PrintMasked(kDisplayGeneral, "note: scores are for the white side\n");
  PrintScoreLine("material evaluation.................", material);
  PrintScoreLine("development.........................", development);
  PrintScoreLine("pawn evaluation.....................", pawns);
  PrintScoreLine("passed pawn evaluation..............", passed);
  PrintScoreLine("passed pawn race evaluation.........", race);
  PrintScoreLine("king safety evaluation..............", king_safety);
  PrintScoreLine("interactive piece evaluation........", pieces);
  PrintScoreLine("total evaluation....................", total);
  return kCommandDone;
}

int CommandPerf(SearchBlock* block) {
  RunMoveGeneratorSpeedTest(block, kPerfIterations);
  return kCommandDone;
}

int CommandPerft(SearchBlock*) {
  // The tokens are passed on whole, with the command word still at index 0.
  return RunPerftCommand(token_count, TokenTexts());
}
