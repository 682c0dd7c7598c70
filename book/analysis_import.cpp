// Analysis scores: one line per position (its FEN fields, then "acd",
// "ce", and "pm" or "pv" fields, each ended by ';'); the score goes into
// the book.bin record of the line's move.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "book/book_file.h"
#include "book/book_streams.h"
#include "book/import_input.h"
#include "book/learn_import.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "input/tokenizer.h"
#include "output/output.h"

namespace {

constexpr size_t kAnalysisLineLimit = 512;

// The move text of a line, or the reason there is none.
struct AnalysisMove {
  std::string text;
  const char* error;  // null when text holds the move (or is empty)
};

void ReportLineError(const char* what, int line_number) {
  PrintMasked(kDisplayAlways, "\nERROR  %s\nline number %d\n", what, line_number);
}

// The first word of field (a "pm" or "pv" tag and what follows), which
// must be ended by ';'.
AnalysisMove FieldMove(const char* field, const char* partial) {
  const char* at = field + 2;
  const char* end = std::strchr(at, ';');
  if (end == nullptr) return {"", partial};
  at += std::strspn(at, " \t");
  const size_t length = std::min(std::strcspn(at, " \t;"), static_cast<size_t>(end - at));
  // A text too long for any move is cut, and then refused as a bad move.
  return {std::string(at, std::min(length, static_cast<size_t>(kMaxMoveTextLength))), nullptr};
}

AnalysisMove LineMove(const char* line) {
  if (const char* pm = std::strstr(line, "pm")) {
    return FieldMove(pm, "analysis input line with partial pm field");
  }
  if (const char* pv = std::strstr(line, "pv")) {
    return FieldMove(pv, "analysis input line with partial pv field");
  }
  return {"", "analysis input line with neither pm nor pv field"};
}

// Sets up the FEN fields in front of acd; false when they are refused.
bool SetupLinePosition(const std::string& line, size_t acd) {
  static char fields[kMaxTokens][kTokenSize];
  const int count = TokenizeLine(line.substr(0, acd).c_str(), fields, " \t;");
  if (count == 0) return false;
  const char* texts[kMaxTokens];
  for (int i = 0; i < count; i++) texts[i] = fields[i];
  return SetupPositionFromFen(&shared->block_table[0]->ply_state[0], count, texts, 0);
}

// The score as written goes into the record of move from block's position;
// answers whether a record was rewritten.
bool StoreScore(SearchBlock* block, Move move, int score) {
  if (main_book_stream == nullptr || !main_book_writable) return false;
  const uint64_t parent = block->position.hash_key;
  if (ReadBookCluster(main_book_stream, parent, &book_cluster_buffer) == 0) return false;
  block->ply_state[1] = block->ply_state[0];
  PlayMoveAtPly(block, 1, move, wtm);
  const uint64_t key = ComputeBookKey(parent, block->position.hash_key, wtm);
  TakeBackMoveAtPly(block, 1, move, wtm);
  const int found = FindBookRecord(&book_cluster_buffer, key);
  if (found < 0) return false;
  book_cluster_buffer.records[found].analysis_evaluation = score;
  if (RewriteBookCluster(main_book_stream, &book_cluster_buffer)) return true;
  main_book_writable = false;
  return false;
}

// One line: true when its score was stored.
bool ImportAnalysisLine(SearchBlock* block, const std::string& line, int line_number) {
  const char* text = line.c_str();
  const char* ce = std::strstr(text, "ce ");
  if (ce == nullptr) {
    ReportLineError("analysis input line with no ce field", line_number);
    return false;
  }
  int score = 0;
  if (!ReadBoundedInt(ce + 3, -kMateScore, kMateScore, &score, nullptr)) {
    ReportLineError("analysis input line with a bad ce field", line_number);
    return false;
  }
  AnalysisMove move_text = LineMove(text);
  if (move_text.error != nullptr) {
    ReportLineError(move_text.error, line_number);
    return false;
  }
  if (move_text.text.empty()) return false;
  const size_t acd = line.find("acd ");
  if (acd == std::string::npos) {
    ReportLineError("analysis input line with no acd field", line_number);
    return false;
  }
  if (!SetupLinePosition(line, acd)) {
    ReportLineError("analysis input line with a position that is refused", line_number);
    return false;
  }
  char parsed[kMaxMoveTextLength + 1];
  std::snprintf(parsed, sizeof parsed, "%s", move_text.text.c_str());
  const Move move = ParseMoveText(block, parsed, 0, wtm, 1, 0);
  if (move == 0) {
    PrintMasked(kDisplayAlways, "\nERROR  bad move in analysis input file\n");
    PrintMasked(kDisplayAlways, "line number %d  pm=/%s/  wtm=%d\n", line_number,
                move_text.text.c_str(), wtm);
    PrintBoardDiagram(stdout, &block->position);
    return false;
  }
  return StoreScore(block, move, score);
}

void ShowLineProgress(int line_number) {
  if (line_number % 1000 != 0) return;
  std::printf(".");
  if (line_number % 60000 == 0) std::printf(" (%d)\n", line_number);
  std::fflush(stdout);
}

}  // namespace

void StoreAnalysisScoresInBook(SearchBlock* block, int token_count, const char* const* tokens) {
  ImportReader reader;
  FILE* stream = OpenImportInput(tokens[0], &reader);
  if (stream == nullptr) return;
  if (ImportWantsClear(token_count, tokens) && !RewriteEveryBookRecord([](BookRecord* record) {
        record->analysis_evaluation = kNoAnalysis;
      })) {
    PrintMasked(kDisplayAlways, "ERROR  book.bin cannot be written, scores not cleared\n");
  }
  std::string line;
  bool too_long = false;
  int updated = 0;
  while (ReadImportLine(&reader, &line, kAnalysisLineLimit, &too_long)) {
    ShowLineProgress(reader.line_number);
    if (too_long) {
      ReportLineError("analysis input line too long", reader.line_number);
    } else if (ImportAnalysisLine(block, line, reader.line_number)) {
      updated++;
    }
  }
  std::fclose(stream);
  PrintMasked(kDisplayAlways, "updated   %d book analysis scores.\n", updated);
  PrintMasked(kDisplayAlways, "processed %d book analysis scores.\n", reader.line_number);
}
