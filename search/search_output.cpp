#include "search/search_output.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/move_legality.h"
#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "input/protocol.h"
#include "output/output.h"
#include "search/hash_table.h"

int kibitz_level = 0;
int tell_channel = 0;
char tell_title[32] = "";
int post_thinking = 0;

namespace {

// Where a console line breaks: at the first blank from this column on.
constexpr size_t kBreakColumn = 34;

void AppendFormat(std::string* text, const char* format, int value) {
  char piece[32];
  std::snprintf(piece, sizeof(piece), format, value);
  *text += piece;
}

bool LineHasMove(const PrincipalVariation* pv, int last, Move move) {
  for (int i = 1; i <= last; i++) {
    if (pv->line_moves[i] == move) return true;
  }
  return false;
}

// Appends the SAN of move at ply (with a move number before White's moves)
// and makes it.
void AppendMove(SearchBlock* block, std::string* text, Move move, int ply, int side,
                int* move_number, bool numbers) {
  if (numbers && side && ply > 1) AppendFormat(text, " %d.", *move_number);
  *text += ' ';
  *text += FormatMoveText(block, move, ply, side);
  PlayMoveAtPly(block, ply, move, side);
  if (!side) ++*move_number;
}

// Moves the table still knows after a line that ended in a table hit.
void ExtendFromTable(SearchBlock* block, PrincipalVariation* pv, std::string* text, int* side,
                     int* move_number, bool numbers) {
  while (pv->pathl < 64) {
    const int ply = pv->pathl + 1;
    int alpha = -32769;
    int threat = 0;
    ProbeHashTable(block, ply, 0, *side, &alpha, 32769, &threat);
    const Move move = block->table_move[ply];
    if (move == 0 || !IsMoveFullyLegal(block, ply, *side, move) ||
        LineHasMove(pv, pv->pathl, move)) {
      break;
    }
    pv->line_moves[ply] = move;
    pv->pathl = static_cast<uint8_t>(ply);
    AppendMove(block, text, move, ply, *side, move_number, numbers);
    *side = !*side;
  }
}

void TakeBackLine(SearchBlock* block, const PrincipalVariation* pv, int wtm) {
  for (int ply = pv->pathl; ply >= 1; ply--) {
    const int side = (ply & 1) ? wtm : !wtm;
    TakeBackMoveAtPly(block, ply, pv->line_moves[ply], side);
  }
}

// The line without its first blank, broken for the console.
void PrintBrokenText(int mask, const std::string& text) {
  std::string rest = text.empty() ? text : text.substr(1);
  for (;;) {
    const size_t blank =
        rest.size() >= kBreakColumn + 1 ? rest.find(' ', kBreakColumn) : std::string::npos;
    if (blank == std::string::npos) break;
    PrintMasked(mask, "%s\n", rest.substr(0, blank).c_str());
    PrintMasked(mask, "%36s", "");
    rest = rest.substr(blank + 1);
  }
  PrintMasked(mask, "%s\n", rest.c_str());
}

int CountRootMovesStillExpensive() {
  int count = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    const uint8_t flags = LoadRelaxed(shared->root_list[i].flags);
    if ((flags & kRootManyNodes) && !(flags & kRootSearched)) count++;
  }
  return count;
}

void FormatSpeed(char* out, size_t size, uint64_t nodes, int time) {
  const uint64_t nps = time > 0 ? nodes * 100 / static_cast<uint64_t>(time) : nodes;
  if (nps > 999999) {
    std::snprintf(out, size, "%.2fM", static_cast<double>(nps) / 1000000.0);
  } else {
    std::snprintf(out, size, "%dK", static_cast<int>(nps / 1000));
  }
}

void FormatChatPrefix(char* out, size_t size) {
  if (tell_channel) {
    if (tell_title[0]) {
      std::snprintf(out, size, "tell %d (%s) ", tell_channel, tell_title);
    } else {
      std::snprintf(out, size, "tell %d", tell_channel);
    }
  } else {
    std::snprintf(out, size, "%s", (kibitz_level & 0x10) ? "whisper" : "kibitz");
  }
}

void PrintChatLines(int type, int wtm, int depth, int time, int score, uint64_t nodes, int tb_hits,
                    const char* text) {
  char speed[32];
  char prefix[64];
  FormatSpeed(speed, sizeof(speed), nodes, time);
  FormatChatPrefix(prefix, sizeof(prefix));
  const int level = kibitz_level & 15;
  const bool big = nodes > 5000;
  const char* star = ics_protocol ? "*" : "";
  if (type == 1 && level >= 2) {
    if (score > 0) std::printf("%s%s mate in %d moves.\n\n", star, prefix, score);
    if (score < 0) std::printf("%s%s mated in %d moves.\n\n", star, prefix, -score);
  } else if (type == 2 && level >= 2) {
    std::printf("%s%s ply=%d; eval=%s; nps=%s; time=%s; egtb=%d\n", star, prefix, depth,
                FormatScore(score, wtm), speed, FormatTimeShort(time), tb_hits);
    if (level >= 3) std::printf("%s%s %s\n", star, prefix, text);
  } else if (type == 4 && level >= 4) {
    std::printf("%s%s %s\n", star, prefix, text);
  } else if (type == 5 && level >= 5 && big) {
    std::printf("%s%s d%d-> %s/s %s %s %s ", star, prefix, depth, speed, FormatTimeShort(time),
                FormatScore(score, wtm), text);
    if (tb_hits) std::printf("egtb=%d", tb_hits);
    std::printf("\n");
  } else if (type == 6 && level >= 6 && big) {
    std::printf("%s%s d%d+ %s/s %s %s(%s) %s <re-searching>\n", star, prefix, depth, speed,
                FormatTimeShort(time), wtm ? ">" : "<", FormatScore(score, wtm), text);
  }
}

// An interface reads the score from the engine's side, a mate as 100000
// plus the moves to it (negated when the engine is mated).
int InterfaceScore(int score) {
  const int size = score < 0 ? -score : score;
  if (size < kMateThreshold || size > kMateScore) return score;
  const int moves = (kMateScore - size) / 2;
  return score > 0 ? 100000 + moves : -100000 - moves;
}

}  // namespace

void PrintVariation(SearchBlock* block, int type, int wtm, int elapsed, int score,
                    PrincipalVariation* pv) {
  SharedState& s = *shared;
  s.output_enabled = s.output_enabled || block->node_count > static_cast<uint64_t>(s.noise_nodes);
  const int still_expensive = CountRootMovesStillExpensive();
  const bool numbers = (s.display_mask & kDisplayMoveNumbers) != 0;
  int move_number = s.move_number;
  std::string text;
  if (numbers) {
    AppendFormat(&text, " %d.", move_number);
    if (!wtm) text += " ...";
  }
  int side = wtm;
  for (int ply = 1; ply <= pv->pathl; ply++) {
    AppendMove(block, &text, pv->line_moves[ply], ply, side, &move_number, numbers);
    side = !side;
  }
  if (pv->end_kind == kLineEndHashHit) {
    ExtendFromTable(block, pv, &text, &side, &move_number, numbers);
    text += " <HT>";
  } else if (pv->end_kind == kLineEndTablebase) {
    text += " <EGTB>";
  }
  std::snprintf(s.whisper_text, sizeof(s.whisper_text), "%s", text.c_str());
  if (still_expensive > 1 && s.threads_wanted > 1) AppendFormat(&text, " (s=%d)", still_expensive);
  if (s.output_enabled) {
    const int mask = type == 5 ? kDisplayVariation : kDisplayChanges;
    AcquireSpinLock(s.output_lock);
    PrintMasked(mask, "               ");
    PrintMasked(mask, type == 5 ? "%2i-> %s%s   " : "%2i   %s%s   ", s.current_iteration,
                FormatTimeColumn(elapsed), FormatScoreColumn(score, wtm));
    PrintBrokenText(mask, text);
    ReportThinking(type, wtm, s.current_iteration,
                   LoadRelaxed(s.last_report_time) - s.search_started, score, block->node_count,
                   static_cast<int>(block->tb_hit_count), s.whisper_text);
    ReleaseSpinLock(s.output_lock);
  }
  TakeBackLine(block, pv, wtm);
}

void ReportThinking(int type, int wtm, int depth, int time, int score, uint64_t nodes, int tb_hits,
                    const char* text) {
  if (LoadRelaxed(shared->seeking_ponder_move)) return;
  PrintChatLines(type, wtm, depth, time, score, nodes, tb_hits, text);
  if (type > 1 && post_thinking) {
    const char* shown = text;
    if (std::strstr(text, "book") != nullptr) shown = std::strlen(text) > 10 ? text + 10 : "";
    const int posted = xboard_protocol ? InterfaceScore(score) : wtm ? score : -score;
    std::printf("\t%2d  %5d %7d %6" PRIu64 " %s\n", depth, posted, time, nodes, shown);
  }
  std::fflush(stdout);
}

void PrintSearchProgress(SearchBlock* block, int first_ply, int indent, int last_ply) {
  std::string line;
  char piece[48];
  int ply;
  if (first_ply == 1) {
    int left = 0;
    for (int i = 0; i < shared->root_list_count; i++) {
      if (!(LoadRelaxed(shared->root_list[i].flags) & kRootSearched)) left++;
    }
    std::snprintf(piece, sizeof(piece), "%d:%d/%d  ", 1, left, shared->root_list_count);
    line += piece;
    ply = 2;
  } else {
    if (indent - 6 > 0) line.append(static_cast<size_t>(indent - 6), ' ');
    std::snprintf(piece, sizeof(piece), "[p%2d] ", block->worker_id);
    line += piece;
    ply = first_ply < 2 ? 2 : first_ply;
  }
  if (last_ply > 64) last_ply = 64;
  int helper_indent = indent;
  for (; ply <= last_ply; ply++) {
    const Move* start = LoadRelaxed(block->list_end[ply]);
    const Move* end = LoadRelaxed(block->list_end[ply + 1]);
    int entries = 0;
    int left = 0;
    for (const Move* m = start; m != nullptr && end != nullptr && m < end && entries < 256; m++) {
      entries++;
      if (LoadRelaxed(*const_cast<Move*>(m)) != 0) left++;
    }
    std::snprintf(piece, sizeof(piece), "%d:%d/%d  ", ply, left, entries);
    line += piece;
    if (ply % 8 == 0) line += '\n';
    if (first_ply != 1) break;
    if (ply == block->split_ply && LoadRelaxed(block->helpers_busy) > 1) {
      helper_indent = static_cast<int>(line.size());
      break;
    }
  }
  std::printf("%s\n", line.c_str());
  if (first_ply == 1 && LoadRelaxed(block->helpers_busy) && shared->threads_wanted > 0) {
    for (int t = 0; t < shared->threads_wanted && t < kMaxThreads; t++) {
      SearchBlock* helper = LoadRelaxed(block->helper_blocks[t]);
      if (helper != nullptr) {
        PrintSearchProgress(helper, block->split_ply + 1, helper_indent, last_ply);
      }
    }
  }
}
