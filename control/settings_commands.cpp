// Search and play settings.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "book/book_settings.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/previous_search.h"
#include "search/search_settings.h"

namespace {

// Null-move reductions beyond any search depth, in plies.
constexpr int kMaxNullPlies = 99;
// A threshold of more pawns than a mate is worth would never be reached.
constexpr int kMaxResignPawns = kMateThreshold / 100;
constexpr int kMaxResignMoves = 9999;

// Compares the whole word, case included, so "On" is not "on".
bool TokenIs(int index, const char* word) {
  return std::strcmp(tokens[index], word) == 0;
}

// With both values at zero the next search has no earlier line to start from.
void ForgetPreviousLine() {
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
}

// A depth of plies as iterations; a negative one means no limit.
int SetDepthLimit(const char* usage) {
  if (token_count < 2) {
    std::printf("%s", usage);
    return kCommandDone;
  }
  depth_limit = ReadIntegerInRange(tokens[1], 0, INT_MAX);
  PrintMasked(kDisplayGeneral, "search depth set to %d.\n", depth_limit);
  return kCommandDone;
}

// Plies as 1/60 ply, kept within 0..60.
int ExtensionFromPlies(const char* text) {
  // "0.75" gives 45 and "1.5" gives 90, cut to 60. The negated test sends negative values, zero,
  // words and NaN to 0.
  const float value = static_cast<float>(std::atof(text)) * 60.0f;
  if (!(value > 0)) return 0;
  return value > 60 ? 60 : static_cast<int>(value);
}

// Parses a copy, so tokens[1] stays as typed; CommandSearch needs it again for its second try.
Move ReadMoveForSideToMove(SearchBlock* block, int silent) {
  char text[kTokenSize];
  std::memcpy(text, tokens[1], sizeof text);
  return ParseMoveText(block, text, 0, wtm, silent, 0);
}

// Also leaves tournament mode, so "mode match" and "mode normal" differ only in the weights they
// pass. The learning weight goes back to 1 in either case.
void SetNormalBookWeights(float freq, float analysis, float eval) {
  tournament_play = 0;
  book_weight_learn = 1.0f;
  book_weight_freq = freq;
  book_weight_analysis = analysis;
  book_weight_eval = eval;
}

}  // namespace

int CommandSd(SearchBlock*) {
  return SetDepthLimit("usage:  sd <depth>\n");
}

int CommandDepth(SearchBlock*) {
  return SetDepthLimit("usage:  depth <n>\n");
}

int CommandSn(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  sn <nodes>\n");
    return kCommandDone;
  }
  const long long nodes = std::strtoll(tokens[1], nullptr, 10);
  // Zero, a negative number or a word stores 0. Pondering is switched off as well and stays off
  // until "ponder on" or "hard" turns it on again.
  node_limit = nodes > 0 ? static_cast<uint64_t>(nodes) : 0;
  ponder_enabled = 0;
  PrintMasked(kDisplayGeneral, "search nodes set to %llu.\n",
              static_cast<unsigned long long>(node_limit));
  return kCommandDone;
}

int CommandSearch(SearchBlock* block) {
  if (token_count < 2) {
    std::printf("usage:  search <move>\n");
    return kCommandDone;
  }
  // Only a move of this position: one of the other side's would leave the
  // search nothing to search.
  const Move move = ReadMoveForSideToMove(block, 0);
  FilterRootMoves(static_cast<int>(move), block, wtm);
  if (move == 0) std::printf("illegal move.\n");
  return kCommandDone;
}

int CommandSelective(SearchBlock*) {
  if (token_count < 3) {
    PrintMasked(kDisplayGeneral, "usage: selective min max\n");
  } else {
    const int low = ReadIntegerInRange(tokens[1], 0, kMaxNullPlies);
    const int high = ReadIntegerInRange(tokens[2], 0, kMaxNullPlies);
    null_reduction_min = low > 0 ? (low + 1) * 60 : 0;
    null_reduction_max = high > 0 ? (high + 1) * 60 : 0;
  }
  if (personality_loading) return kCommandDone;
  if (null_reduction_min + null_reduction_max != 0) {
    PrintMasked(kDisplayGeneral, "null depth set to %d/%d (min/max)\n", null_reduction_min / 60 - 1,
                null_reduction_max / 60 - 1);
  } else {
    PrintMasked(kDisplayGeneral, "null move disabled.\n");
  }
  return kCommandDone;
}

// The kind may be shortened, as command words may, and a kind that matches none changes nothing.
// The values are kept in 1/60 ply, so "0.5" is stored as 30 and shown as 0.50.
int CommandExtensions(SearchBlock*) {
  const char* kind = tokens[1];
  const int value = ExtensionFromPlies(tokens[2]);
  if (MatchCommandPrefix("check", kind)) check_extension = value;
  if (MatchCommandPrefix("onerep", kind)) one_reply_extension = value;
  if (MatchCommandPrefix("recapture", kind)) recapture_extension = value;
  if (MatchCommandPrefix("mate", kind)) mate_threat_extension = value;
  if (personality_loading) return kCommandDone;
  PrintMasked(kDisplayTime, "one-reply extension..................%4.2f\n",
              one_reply_extension / 60.0);
  PrintMasked(kDisplayTime, "in-check extension...................%4.2f\n", check_extension / 60.0);
  PrintMasked(kDisplayTime, "recapture extension..................%4.2f\n",
              recapture_extension / 60.0);
  PrintMasked(kDisplayTime, "mate thrt extension..................%4.2f\n",
              mate_threat_extension / 60.0);
  return kCommandDone;
}

int CommandSwindle(SearchBlock*) {
  if (TokenIs(1, "on")) {
    swindle_enabled = 1;
  } else if (TokenIs(1, "off")) {
    swindle_enabled = 0;
  } else {
    std::printf("usage:  swindle on|off\n");
  }
  return kCommandDone;
}

int CommandAsymmetry(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  asymmetry on|off\n");
    return kCommandDone;
  }
  if (TokenIs(1, "on")) shared->asymmetry_on = 1;
  if (TokenIs(1, "off")) shared->asymmetry_on = 0;
  // Reports the setting as it now stands, so a word other than "on" or "off" just shows the
  // current state.
  if (shared->asymmetry_on) {
    PrintMasked(kDisplayAlways, "asymmetric evaluation enabled\n");
  } else {
    PrintMasked(kDisplayAlways, "asymmetric evaluation disabled\n");
  }
  return kCommandDone;
}

int CommandPonder(SearchBlock* block) {
  if (token_count < 2) {
    std::printf("usage:  ponder off|on|<move>\n");
    return kCommandDone;
  }
  if (TokenIs(1, "on")) {
    ponder_enabled = 1;
    PrintMasked(kDisplayGeneral, "pondering enabled.\n");
  } else if (TokenIs(1, "off")) {
    ponder_enabled = 0;
    PrintMasked(kDisplayGeneral, "pondering disabled.\n");
  } else {
    // Any other word is read as the move to ponder on, for the side to move. The previous line was
    // found for another expectation, so it is dropped with it.
    ponder_move = ReadMoveForSideToMove(block, 0);
    ForgetPreviousLine();
  }
  return kCommandDone;
}

int CommandHard(SearchBlock*) {
  ponder_enabled = 1;
  PrintMasked(kDisplayGeneral, "pondering enabled.\n");
  return kCommandDone;
}

// An interface may send it while the engine thinks; a ponder search then
// stops, as pondering is what it switches off.
int CommandEasy(SearchBlock*) {
  ponder_enabled = 0;
  PrintMasked(kDisplayGeneral, "pondering disabled.\n");
  if (shared->ponder_search && !analysis_mode) return kCommandDoneStopSearch;
  return kCommandDone;
}

int CommandDraw(SearchBlock*) {
  if (token_count < 2) {
    // A bare "draw" is how xboard passes on the opponent's offer. The other words are settings:
    // accepting draws and offering them are switched separately.
    opponent_draw_offer = 1;
  } else if (TokenIs(1, "accept")) {
    draw_acceptance = 1;
    PrintMasked(kDisplayGeneral, "accept draw offers\n");
  } else if (TokenIs(1, "decline")) {
    draw_acceptance = 0;
    PrintMasked(kDisplayGeneral, "decline draw offers\n");
  } else if (TokenIs(1, "offer")) {
    draw_offers_enabled = 1;
    PrintMasked(kDisplayGeneral, "offer draws\n");
  } else if (TokenIs(1, "nooffer")) {
    draw_offers_enabled = 0;
    PrintMasked(kDisplayGeneral, "do not offer draws\n");
  } else {
    PrintMasked(kDisplayGeneral, "usage: draw accept|decline|offer|nooffer\n");
  }
  return kCommandDone;
}

int CommandDrawscore(SearchBlock*) {
  if (token_count > 2) {
    std::printf("usage:  drawscore <n>\n");
    return kCommandDone;
  }
  if (token_count == 2) {
    draw_score_setting = ReadIntegerInRange(tokens[1], -kMateThreshold, kMateThreshold);
  }
  std::printf("draw score set to %7.2f pawns.\n", draw_score_setting / 100.0);
  return kCommandDone;
}

int CommandLearn(SearchBlock*) {
  if (token_count == 2) {
    learn_flags = ReadIntegerInRange(tokens[1], INT_MIN, INT_MAX);
    PrintMasked(kDisplayGeneral,
                (learn_flags & 1) ? "book learning enabled\n" : "book learning disabled\n");
    PrintMasked(kDisplayGeneral,
                (learn_flags & 4) ? "result learning enabled\n" : "result learning disabled\n");
    PrintMasked(kDisplayGeneral,
                (learn_flags & 2) ? "position learning enabled\n" : "position learning disabled\n");
  } else if (token_count == 3) {
    position_learn_trigger = ReadDecimalInRange(tokens[1], 100, -kMateScore, kMateScore);
    position_learn_cutoff = ReadDecimalInRange(tokens[2], 100, -kMateScore, kMateScore);
    PrintMasked(kDisplayGeneral, "learning trigger = %s\n",
                FormatScoreColumn(position_learn_trigger, 1));
    PrintMasked(kDisplayGeneral, "learning cutoff = %s\n",
                FormatScoreColumn(position_learn_cutoff, 1));
  }
  return kCommandDone;
}

// Without arguments lists the weights; otherwise sets the one that is named. The names are matched
// exactly, capitals in "ANA" included, and another name changes nothing.
int CommandBookw(SearchBlock*) {
  if (token_count < 2) {
    PrintMasked(kDisplayGeneral, "frequency (freq)..............%4.2f\n",
                static_cast<double>(book_weight_freq));
    PrintMasked(kDisplayGeneral, "static evaluation (eval)......%4.2f\n",
                static_cast<double>(book_weight_eval));
    PrintMasked(kDisplayGeneral, "learning (learn)..............%4.2f\n",
                static_cast<double>(book_weight_learn));
    PrintMasked(kDisplayGeneral, "ANA (analysis score)..........%4.2f\n",
                static_cast<double>(book_weight_analysis));
    return kCommandDone;
  }
  const float value = static_cast<float>(std::atof(tokens[2]));
  if (TokenIs(1, "freq")) book_weight_freq = value;
  if (TokenIs(1, "eval")) book_weight_eval = value;
  if (TokenIs(1, "learn")) book_weight_learn = value;
  if (TokenIs(1, "ANA")) book_weight_analysis = value;
  return kCommandDone;
}

int CommandMode(SearchBlock*) {
  if (token_count < 2) {
    std::printf(tournament_play ? "tournament mode.\n" : "normal mode.\n");
    return kCommandDone;
  }
  // Only the flag changes here; the book weights stay as they were. Leaving tournament mode
  // through the calls below does reset them.
  if (TokenIs(1, "tournament")) {
    tournament_play = 1;
    std::printf("use 'settc' command if a game is restarted after olvane\n");
    std::printf("has been terminated for any reason.\n");
    std::printf("tournament mode.\n");
    return kCommandDone;
  }
  if (TokenIs(1, "match")) {
    // Match play gives frequency, analysis and evaluation much less weight against learning, which
    // stays at 1, than the normal weights do.
    SetNormalBookWeights(0.2f, 0.1f, 0.1f);
  } else {
    if (!TokenIs(1, "normal")) std::printf("usage:  mode normal|tournament\n");
    SetNormalBookWeights(1.0f, 0.7f, 0.5f);
  }
  std::printf("normal mode.\n");
  return kCommandDone;
}

// With arguments a setting; without, the opponent resigns.
int CommandResign(SearchBlock*) {
  if (token_count < 2) {
    const bool engine_white = shared->engine_side == 1;
    PrintMasked(kDisplayAlways, engine_white ? "result 1-0\n" : "result 0-1\n");
    std::strcpy(game_tag_result, engine_white ? "1-0" : "0-1");
    return kCommandDone;
  }
  resign_threshold = ReadIntegerInRange(tokens[1], -kMaxResignPawns, kMaxResignPawns);
  if (token_count > 2) resign_moves = ReadIntegerInRange(tokens[2], 0, kMaxResignMoves);
  if (resign_threshold != 0) {
    PrintMasked(kDisplayGeneral, "resign after %d consecutive moves with score < %d.\n",
                resign_moves, -resign_threshold);
  } else {
    PrintMasked(kDisplayGeneral, "disabled resignations.\n");
  }
  return kCommandDone;
}
