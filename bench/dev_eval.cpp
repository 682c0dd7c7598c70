/*
 * Prints the static evaluation of FEN or EPD positions term by term. DevEval gathers words from
 * its arguments or from standard input, and EvaluateFen sets up block 0 from them, checks that the
 * board matches, prepares the state that depends on the root side and prints the breakdown. Block
 * 0, the shared state and the global wtm carry over from one position to the next, so they are
 * renewed for each line before scoring.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "common/shared_state.h"
#include "dev_commands.h"
#include "eval/static_eval.h"
#include "fen_text.h"
#include "search/hash_table.h"
#include "search/prepare.h"

namespace {

void PrintTerm(const char* name, int value) {
  std::printf("  %-24s %+6d\n", name, value);
}

void PrintBreakdown(const EvalBreakdown& b) {
  // Indexed by exit_kind, so the order of the texts must follow its numeric values.
  static const char* const kExits[] = {"full", "dead draw", "pawnless ending", "lazy cutoff"};
  std::printf("  can-win mask %d (%s), evaluation: %s\n", b.winnable,
              b.winnable == 3   ? "both sides"
              : b.winnable == 2 ? "only Black"
              : b.winnable == 1 ? "only White"
                                : "neither side",
              kExits[b.exit_kind]);
  // The listing ends where the evaluation left off: a dead draw shows no terms, a pawnless ending
  // stops after the bare-king term and a lazy cutoff after the estimate.
  if (b.exit_kind == kEvalDeadDraw) return;
  PrintTerm("material", b.material);
  PrintTerm("trade adjustment", b.trade_adjustment);
  if (b.exit_kind == kEvalPawnless) {
    PrintTerm("bare-king ending", b.bare_king_ending);
    return;
  }
  PrintTerm("pawn structure", b.pawn_structure);
  std::printf("  %-24s %+6d  (passers %+d, races %+d before scaling)\n", "passed pawns",
              b.passed_scaled, b.passed_pawns, b.passed_pawn_races);
  PrintTerm("outside passers", b.outside_passers);
  PrintTerm("split passers / kp ending", b.split_passers);
  PrintTerm("trapped bishops", b.trapped_bishops);
  PrintTerm("development White", b.development_white);
  PrintTerm("development Black", b.development_black);
  std::printf("  %-24s %+6d  (defects White %d, Black %d)\n", "king safety", b.king_safety,
              b.white_king_defects, b.black_king_defects);
  std::printf("  %-24s %+6d\n", "= lazy estimate", b.lazy_estimate);
  if (b.exit_kind == kEvalLazyCutoff) return;
  PrintTerm("king squares (endgame)", b.king_squares);
  PrintTerm("rooks shut in", b.rooks_shut_in);
  PrintTerm("knights", b.knights);
  PrintTerm("bishops", b.bishops);
  PrintTerm("bishop pair and colour", b.bishop_pair);
  PrintTerm("rooks", b.rooks);
  PrintTerm("queens", b.queens);
  std::printf("  %-24s %+6d  (totals White %d, Black %d)\n", "tropism", b.tropism,
              b.white_tropism_total, b.black_tropism_total);
  PrintTerm("opposite bishops", b.opposite_bishops);
  PrintTerm("can-win clamp", b.can_win_clamp);
  PrintTerm("fifty-move scaling", b.fifty_moves);
}

// A placement field with every empty square written as '1'.
std::string ExpandPlacement(const std::string& placement) {
  std::string squares;
  for (char c : placement) {
    if (c >= '1' && c <= '8') {
      // A digit stands for that many empty squares, so "4P3" becomes "1111P111" and can be
      // compared with the board square by square.
      squares.append(static_cast<size_t>(c - '0'), '1');
    } else {
      squares += c;
    }
  }
  return squares;
}

// Block 0's board as an expanded placement, to see whether set-up took a
// FEN (it replaces a refused one with the initial position).
std::string BoardPlacement(const SearchBlock* block) {
  std::string placement;
  // FEN lists the eighth rank first, so ranks run downwards while files run from a to h.
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const int code = block->position.board[rank * 8 + file];
      // The piece code's size picks the letter and its sign the colour: 3 gives 'K', -6 gives 'r'.
      // An empty square, code 0, gives '1' and skips the upper-case step.
      const char letter = "1pnk brq"[code > 0 ? code : -code];
      placement += code > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    if (rank) placement += '/';
  }
  return placement;
}

// Evaluates one FEN as the "score" command does: at ply 1 with an open
// window, the curves built for the side to move at the root.
void EvaluateFen(const std::vector<std::string>& words) {
  SearchBlock* block = shared->block_table[0];
  SetupFromFenWords(words);
  std::string fen;
  for (const std::string& word : words) fen += (fen.empty() ? "" : " ") + word;
  // The empty test must come first, since words[0] does not exist for an empty list.
  if (words.empty() || BoardPlacement(block) != ExpandPlacement(words[0])) {
    std::printf("%s\n  not evaluated: set-up refused this FEN\n", fen.c_str());
    return;
  }
  // The evaluation below runs at ply 1, while set-up fills ply 0.
  block->ply_state[1] = block->ply_state[0];
  shared->side_at_root = wtm;
  BuildSearchCurves(wtm);
  shared->trojan_watch = DetectTrojanPattern(block);
  // Stored pawn scores depend on the side at the root, which each line sets.
  ClearPawnHashTable();
  // The block keeps its latest pawn entry outside the hash table. Without this reset, a line with
  // the same pawns as the one before could reuse scores made for the other root side.
  block->current_pawn_entry.pawn_key = 0;
  EvalBreakdown breakdown;
  const int score = ComputeStaticScoreWithBreakdown(block, 1, wtm, -999999, 999999, &breakdown);
  std::printf("%s\n", fen.c_str());
  PrintBreakdown(breakdown);
  std::printf("  %-24s %+6d  (%+d for the side to move)\n", "score, White's view", breakdown.score,
              score);
}

}  // namespace

int DevEval(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: olvane-dev eval FEN...  (or \"-\" to read FEN/EPD lines from stdin)\n");
    return 2;
  }
  std::string text;
  // The added blanks let a FEN arrive as one quoted argument or as separate words.
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + " ";
  const std::vector<std::string> words = FenWords(text);
  // "-" means standard input only when it stands alone, because FEN fields may also be "-".
  if (words.size() == 1 && words[0] == "-") {
    for (std::string line; std::getline(std::cin, line);) {
      const std::vector<std::string> line_words = FenWords(line);
      // Blank lines, and lines with nothing before a ';', are passed over.
      if (!line_words.empty()) EvaluateFen(line_words);
    }
    return 0;
  }
  EvaluateFen(words);
  return 0;
}
