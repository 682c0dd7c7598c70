#include "book/book_learn.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game_snapshot.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/book_file.h"
#include "book/book_streams.h"
#include "book/learn_files.h"
#include "book/learn_settings.h"
#include "common/shared_state.h"
#include "game/game_record.h"
#include "output/output.h"
#include "search/game_facts.h"

int exit_search_values[kExitSearches + 1];
int exit_search_depths[kExitSearches + 1];

const float learn_losing_factors[11] = {0.00625f, 0.0125f, 0.025f, 0.05f, 0.075f, 0.1f,
                                        0.15f,    0.2f,    0.25f,  0.3f,  0.35f};
const float learn_other_factors[11] = {0.25f,  0.2f,   0.15f,  0.1f,   0.05f, 0.025f,
                                       0.012f, 0.006f, 0.003f, 0.001f, 0.0f};

namespace {

constexpr int kMaxLearnSlots = 512;
// A move learned down to this (pawns) no longer counts as a book choice.
constexpr float kRejectedLearnValue = -0.8f;

// The game as the record holds it, with the book choices of its positions.
struct GameBookLine {
  int slots;
  int last_choice_slot;
  int choices[kMaxLearnSlots];
  Move moves[kMaxLearnSlots];  // 0 for a pass
  char texts[kMaxLearnSlots][kGameRecordSlotSize];
};

GameBookLine game_line;

// Half-moves of the current game: slots past them may hold an older game.
int GameHalfMoves() {
  const int half_moves = 2 * shared->move_number - wtm - 1;
  return std::clamp(half_moves, 0, kMaxLearnSlots);
}

// Book moves of side from block's game position whose learned value still
// lets them be chosen.
int CountBookChoices(SearchBlock* block, int side) {
  const uint64_t parent = block->position.hash_key;
  if (ReadBookCluster(main_book_stream, parent, &book_cluster_buffer) == 0) return 0;
  Move moves[kMaxMovesPerPosition];
  Move* const limit = moves + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 0, side, moves, limit);
  end = ListQuietMoves(block, 0, side, end, limit);
  int choices = 0;
  for (const Move* m = moves; m < end; m++) {
    PlayMoveAtPly(block, 0, *m, side);
    const int king = side ? block->position.white_king : block->position.black_king;
    const bool legal = !IsAttackedBySide(block, king, side ^ 1);
    const uint64_t key = ComputeBookKey(parent, block->position.hash_key, side);
    TakeBackMoveAtPly(block, 0, *m, side);
    const int found = legal ? FindBookRecord(&book_cluster_buffer, key) : -1;
    if (found >= 0 && book_cluster_buffer.records[found].learned_score > kRejectedLearnValue) {
      choices++;
    }
  }
  return choices;
}

// First pass: the game's moves up to the first slot without a legal one,
// and the book choices before each.
void ReadGameBookLine(SearchBlock* block, int half_moves, GameBookLine* line) {
  line->last_choice_slot = -1;
  SetStartPosition(&block->ply_state[0]);
  int side = 1;
  int k = 0;
  for (; k < half_moves; k++) {
    char* text = line->texts[k];
    if (!ReadGameRecordSlot(k, text)) break;
    line->moves[k] = 0;
    line->choices[k] = 0;
    if (std::strcmp(text, "pass") != 0) {
      char parsed[kGameRecordSlotSize];
      std::memcpy(parsed, text, sizeof parsed);
      const Move move = ParseMoveText(block, parsed, 0, side, 1, 0);
      if (move == 0) break;
      line->choices[k] = CountBookChoices(block, side);
      if (line->choices[k] > 0) line->last_choice_slot = k;
      line->moves[k] = move;
      PlayGameMove(block, move, side);
    }
    side ^= 1;
  }
  line->slots = k;
}

// Second pass: each move gets its share of the learned value, growing with
// the book choices made up to it.
void SpreadLearnedValue(SearchBlock* block, const GameBookLine& line, int learned) {
  int branching = 0;
  for (int k = 0; k < line.slots; k++) branching += line.choices[k] > 1 ? 1 : 0;
  if (branching == 0) return;
  SetStartPosition(&block->ply_state[0]);
  int side = 1;
  int seen = 0;
  for (int k = 0; k < line.slots; k++) {
    const Move move = line.moves[k];
    seen += line.choices[k] > 1 ? 1 : 0;
    if (move != 0) {
      const float delta = static_cast<float>(learned) * 0.01f * static_cast<float>(seen) /
                          static_cast<float>(branching);
      // + 0.0f: a share of nothing is stored as 0, never as -0.
      if (ApplyLearnDeltaToBook(block, side, move, delta + 0.0f) < 0) return;
      PlayGameMove(block, move, side);
    }
    side ^= 1;
  }
}

int RatingDifference() {
  const int64_t difference = int64_t{rating_self} - rating_opponent;
  return static_cast<int>(std::clamp<int64_t>(difference, INT_MIN, INT_MAX));
}

// The book.lrn entry: the moves up to the last book choice, lines broken
// after 60 characters, then the value, the depth and the rating difference.
std::string BookLearnEntry(const GameBookLine& line, int learned, int depth) {
  std::string text = LearnEntryTags();
  std::string current;
  for (int k = 0; k <= line.last_choice_slot; k++) {
    current += ' ';
    current += line.texts[k];
    if (current.size() > 60) {
      text += current + "\n";
      current.clear();
    }
  }
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " {%d %d %d}\n", learned, depth, RatingDifference());
  return text + current + numbers;
}

// What walking the game changes on block 0 and in the shared record.
struct SavedGame {
  GameSnapshot game;
  int estimate_margin;
  int positional_margin;
};

SavedGame saved_game;

void SaveGame(const SearchBlock* block) {
  TakeGameSnapshot(block, &saved_game.game);
  saved_game.estimate_margin = shared->estimate_margin;
  saved_game.positional_margin = shared->positional_margin;
}

// The game exactly as it was, whatever the record holds.
void RestoreGame(SearchBlock* block) {
  PutGameSnapshotBack(block, saved_game.game);
  shared->estimate_margin = saved_game.estimate_margin;
  shared->positional_margin = saved_game.positional_margin;
}

// Walks the game twice on block 0 and puts the game back as it was.
void LearnFromGameRecord(SearchBlock* block, int learned, int depth) {
  game_line.slots = 0;
  game_line.last_choice_slot = -1;
  if (game_record_stream != nullptr) {
    SaveGame(block);
    ReadGameBookLine(block, GameHalfMoves(), &game_line);
    SpreadLearnedValue(block, game_line, learned);
    RestoreGame(block);
  }
  AppendLearnText(book_learn_stream, BookLearnEntry(game_line, learned, depth));
}

}  // namespace

ExitSearchChoice ChooseExitSearchValue(const int* values, const int* depths, int count) {
  int first_min = 1, last_max = 1;
  for (int i = 2; i <= count; i++) {
    if (values[i] < values[first_min]) first_min = i;
    if (values[i] >= values[last_max]) last_max = i;
  }
  const int chosen = last_max >= first_min ? values[last_max] : values[first_min];
  int depth = 0;
  for (int i = 1; i <= count; i++) {
    if (values[i] == chosen) depth = std::max(depth, depths[i]);
  }
  return {chosen, depth};
}

int ComputeLearnValue(int value, int depth, int rating_difference, int losing) {
  const int d = std::clamp(depth, 0, 19);
  const int rating_class = std::clamp(rating_difference / 200, -5, 5) + 5;
  const float factor = (losing ? learn_losing_factors : learn_other_factors)[rating_class];
  const int v = std::clamp(value, -600, 600);
  return static_cast<int>(static_cast<float>(v) * (static_cast<float>(d) * factor));
}

int ApplyLearnDeltaToBook(SearchBlock* block, int side, Move move, float delta) {
  if (main_book_stream == nullptr || !main_book_writable) return 0;
  const uint64_t parent = block->position.hash_key;
  if (ReadBookCluster(main_book_stream, parent, &book_cluster_buffer) == 0) return 0;
  block->ply_state[1] = block->ply_state[0];
  PlayMoveAtPly(block, 1, move, side);
  const uint64_t key = ComputeBookKey(parent, block->position.hash_key, side);
  TakeBackMoveAtPly(block, 1, move, side);
  const int found = FindBookRecord(&book_cluster_buffer, key);
  if (found < 0) return 0;
  float& learned = book_cluster_buffer.records[found].learned_score;
  // A value no learning can give (a damaged record) is replaced, not
  // averaged with.
  const bool fresh = !std::isfinite(learned) || std::fabs(learned) < 0.0001f;
  learned = fresh ? delta : (learned + delta) * 0.5f;
  if (RewriteBookCluster(main_book_stream, &book_cluster_buffer)) return 1;
  // Reported once by the rewrite; learning stops trying for this run.
  main_book_writable = false;
  return -1;
}

void LearnBook(SearchBlock* block, int, int value, int depth, int trusted, int mode) {
  if (main_book_stream == nullptr || !main_book_writable) return;
  const int flag = mode == 2 ? kResultLearning : kBookLearning;
  if ((learn_flags & flag) == 0) return;
  const int n = moves_since_book;
  if (mode == 0 && n <= kExitSearches) {
    if (n > 0) {
      exit_search_values[n] = value;
      exit_search_depths[n] = depth;
    }
    return;
  }
  if (n < 1 || (mode == 0 && n != kExitSearches + 1)) return;
  PrintMasked(kDisplayGeneral, "LearnBook() executed\n");
  learn_flags &= ~flag;
  const int count = std::min(n, kExitSearches);
  if (count < 2) return;
  const ExitSearchChoice choice =
      ChooseExitSearchValue(exit_search_values, exit_search_depths, count);
  const int learn_depth = std::max(choice.depth, depth);
  int learned = value;
  if (!trusted) {
    learned = ComputeLearnValue(choice.value, learn_depth, RatingDifference(), choice.value < 0);
    if (shared->engine_side == 0) learned = -learned;
  }
  LearnFromGameRecord(block, learned, learn_depth);
}
