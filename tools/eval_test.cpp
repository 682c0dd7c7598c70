#include "tools/eval_test.h"

#include <cstring>
#include <string>

#include "board/board.h"
#include "common/shared_state.h"
#include "eval/static_eval.h"
#include "input/file_lines.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/search.h"
#include "tools/tool_run.h"

namespace {

char fields[kMaxTokens][kTokenSize];

// The word after the first "id" from the third field on; null without one.
const char* FindPositionName(int count) {
  for (int i = 2; i < count; i++) {
    if (std::strcmp(fields[i], "id") == 0) return i + 1 < count ? fields[i + 1] : "";
  }
  return nullptr;
}

// Castling rights are no part of the score. Clearing them changes the key,
// which is rebuilt so that the position stays consistent.
void ClearCastlingRights(SearchBlock* block) {
  PlyState& state = block->ply_state[0];
  state.white_castle_status = 0;
  state.black_castle_status = 0;
  Position& position = block->position;
  ComposePositionKeys(&position, &state, &position.hash_key, &position.pawn_hash_key);
  if (block->key_history_top == 0) block->key_history[0] = position.hash_key;
}

void EvaluateLine(int count) {
  SearchBlock* block = shared->block_table[0];
  const char* name = FindPositionName(count);
  const char* field_texts[4] = {fields[0], fields[1], fields[2], fields[3]};
  // A refused position is reported and replaced by the initial one, which
  // is then evaluated.
  SetupPositionFromFen(&block->ply_state[0], count < 4 ? count : 4, field_texts, 0);
  ClearCastlingRights(block);
  shared->side_at_root = wtm;
  PrepareForSearch(block, wtm);
  // The pawn structure is scored afresh, not taken from the last position.
  block->current_pawn_entry.pawn_key = 0;
  const Position copy = block->position;
  PrintBoardDiagram(stdout, &copy);
  const int score = ComputeStaticScore(block, 0, 1, -999999, 999999);
  if (name != nullptr) PrintMasked(kDisplayAlways, "id=%s  ", name);
  PrintMasked(kDisplayAlways, "score=%d\n", score);
}

}  // namespace

void RunEvalTest(const char* path) {
  const std::string name = path;
  FILE* file = OpenToolFile(name.c_str());
  if (file == nullptr) return;
  if (BeginToolRun("evtest")) {
    char line[kLineBufferSize];
    while (ReadFileLine(file, line, sizeof line, name.c_str())) {
      const int count = TokenizeLine(line, fields, " ;");
      if (count == 0) continue;
      if (std::strcmp(fields[0], "end") == 0) break;
      EvaluateLine(count);
    }
    EndToolRun();
  }
  std::fclose(file);
}
