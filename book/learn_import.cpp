#include "book/learn_import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_legality.h"
#include "board/notation.h"
#include "book/book_learn.h"
#include "book/book_streams.h"
#include "book/import_input.h"
#include "book/learn_files.h"
#include "book/learn_settings.h"
#include "book/position_learn.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/game_facts.h"
#include "search/hash_table.h"

namespace {

// Tag lines too: a player's name may take 127 characters of its own.
constexpr size_t kEntryLineLimit = kMaxLineLength;
// The game record that book learning walks holds no more half-moves.
constexpr int kMaxEntryHalfMoves = 512;
constexpr int kMaxWordLength = 127;
// What a book.lrn entry may say: a value and a rating difference that
// learning can have written, and a depth a search can reach.
constexpr long kMaxLearnValue = 32767;
constexpr long kMaxLearnDepth = 32767;
constexpr long kMaxRatingDifference = 32767;

// The text between the first pair of double quotes of a tag line goes to
// the White or the Black player's name.
void TakePlayerName(const std::string& line) {
  const size_t open = line.find('"');
  const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return;
  const std::string name = line.substr(open + 1, close - open - 1);
  // The tag's own name, so that a player called "White..." is no White tag.
  const std::string tag = line.substr(0, open);
  if (tag.find("White") != std::string::npos) {
    StoreTagText(game_tag_white, name.c_str());
  } else if (tag.find("Black") != std::string::npos) {
    StoreTagText(game_tag_black, name.c_str());
  }
}

// The three tag lines of an entry (blank lines before them are passed
// over). False at the end of the file.
bool ReadEntryTags(ImportReader* reader) {
  std::string line;
  bool too_long = false;
  do {
    if (!ReadImportLine(reader, &line, kEntryLineLimit, &too_long)) return false;
  } while (line.find_first_not_of(' ') == std::string::npos);
  TakePlayerName(line);
  for (int i = 1; i < 3; i++) {
    if (!ReadImportLine(reader, &line, kEntryLineLimit, &too_long)) return false;
    TakePlayerName(line);
  }
  return true;
}

void ReportEntryError(const char* what, int line_number) {
  PrintMasked(kDisplayAlways, "\nERROR  %s\nline number %d\n", what, line_number);
}

// The first blank-separated word of the file, or "".
std::string FirstWordOf(ImportReader* reader) {
  std::string word;
  int c;
  while ((c = ReadImportChar(reader)) != EOF && std::isspace(c)) {
  }
  for (; c != EOF && !std::isspace(c) && word.size() < kMaxWordLength; c = ReadImportChar(reader)) {
    word.push_back(static_cast<char>(c));
  }
  return word;
}

bool IsLearningLogName(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  return std::strcmp(base, "book.lrn") == 0 || std::strcmp(base, "position.lrn") == 0;
}

// ---- book.lrn -----------------------------------------------------------

// How reading the moves of an entry ended.
enum class MovesEnd { kValues, kEndOfFile, kBadEntry };

// The next move word, stopping at blanks and at '{'.
std::string ReadMoveWord(ImportReader* reader, int first) {
  std::string word;
  int c = first;
  for (; c != EOF && !std::isspace(c) && c != '{'; c = ReadImportChar(reader)) {
    if (word.size() < kMaxWordLength) word.push_back(c == '\0' ? ' ' : static_cast<char>(c));
  }
  // The '{' opens the values, which the caller reads.
  if (c == '{') UnreadImportChar(reader, c);
  return word;
}

// The entry's moves from the start position, White first, into the game
// record and onto the game, up to the '{' that opens its values.
MovesEnd ReadEntryMoves(SearchBlock* block, ImportReader* reader, bool* white_moved_last) {
  int half_moves = 0;
  for (;;) {
    int c;
    while ((c = ReadImportChar(reader)) != EOF && std::isspace(c)) {
    }
    if (c == EOF) return MovesEnd::kEndOfFile;
    if (c == '{') return MovesEnd::kValues;
    const int line_number = reader->line_number + 1;
    const std::string word = ReadMoveWord(reader, c);
    if (half_moves++ >= kMaxEntryHalfMoves) {
      ReportEntryError("book learning entry with too many moves, skipped", line_number);
      return MovesEnd::kBadEntry;
    }
    if (wtm) shared->move_number++;
    const int slot = GameRecordSlot(shared->move_number, wtm);
    *white_moved_last = wtm != 0;
    if (word == "pass") {
      WriteGameRecordSlot(slot, "pass");
      wtm ^= 1;
      continue;
    }
    const Move move = ParseMoveToken(block, word.c_str(), 0, wtm);
    if (move == 0 || move == kExitToken) {
      PrintMasked(kDisplayAlways, "\nERROR  bad move /%s/ in book learning entry, skipped\n",
                  word.c_str());
      PrintMasked(kDisplayAlways, "line number %d\n", line_number);
      return MovesEnd::kBadEntry;
    }
    WriteGameRecordSlot(slot, FormatMoveText(block, move, 0, wtm));
    moves_since_book = 0;
    PlayGameMove(block, move, wtm);
    wtm ^= 1;
  }
}

// Past the '{' of an entry whose moves were refused, so that the next
// entry starts where it should.
void SkipToValues(ImportReader* reader) {
  int c;
  while ((c = ReadImportChar(reader)) != EOF && c != '{') {
  }
}

// The rest of the line after the entry's moves: "value depth rating}".
std::string RestOfLine(ImportReader* reader) {
  std::string rest;
  int c;
  while ((c = ReadImportChar(reader)) != EOF && c != '\n') {
    if (rest.size() < kEntryLineLimit) rest.push_back(static_cast<char>(c));
  }
  return rest;
}

struct EntryValues {
  int value, depth, rating_difference;
};

bool ParseEntryValues(const std::string& text, EntryValues* values) {
  const char* at = text.c_str();
  return ReadBoundedInt(at, -kMaxLearnValue, kMaxLearnValue, &values->value, &at) &&
         ReadBoundedInt(at, 0, kMaxLearnDepth, &values->depth, &at) &&
         ReadBoundedInt(at, -kMaxRatingDifference, kMaxRatingDifference, &values->rating_difference,
                        &at) &&
         *(at + std::strspn(at, " \t")) == '}';
}

// Learns the entry's value as the game's learning would have: trusted, at
// the end of the game, with every search after the book saying the value.
// Answers whether book.bin was open for update throughout.
bool LearnEntry(SearchBlock* block, const EntryValues& values, bool white_moved_last) {
  rating_opponent = 0;
  rating_self = values.rating_difference;
  learn_flags |= kBookLearning;
  moves_since_book = kExitSearches + 1;
  shared->move_number += white_moved_last ? 11 : 10;
  for (int n = 1; n <= kExitSearches; n++) {
    exit_search_values[n] = values.value;
    // The entry's depth, so that the log says it again rather than a
    // depth left from the last game.
    exit_search_depths[n] = values.depth;
  }
  const bool writable = main_book_stream != nullptr && main_book_writable;
  LearnBook(block, wtm, values.value, values.depth, 1, 1);
  return writable && main_book_writable;
}

void StartEntryGame(SearchBlock* block) {
  SetStartPosition(&block->ply_state[0]);
  shared->move_number = 0;
  // An empty record: writing a slot ends the record there.
  WriteGameRecordSlot(0, "");
}

void ShowEntryProgress(int entry) {
  if (entry % 600 == 0 && entry > 0) std::printf(" (%d)\n", entry);
  if (entry % 10 == 1) std::printf(".");
  std::fflush(stdout);
}

// book.lrn is made afresh and every learned value of book.bin goes back
// to nothing. A book that cannot be written keeps both as they are.
void ClearBookLearning() {
  if (main_book_stream == nullptr || !main_book_writable) {
    PrintMasked(kDisplayAlways, "ERROR  book.bin cannot be written, learning not cleared\n");
    return;
  }
  const std::string path = PathInDirectory(book_directory, "book.lrn");
  if (book_learn_stream != nullptr) std::fclose(book_learn_stream);
  book_learn_stream = std::fopen(path.c_str(), "w");
  if (book_learn_stream == nullptr) {
    PrintMasked(kDisplayAlways, "unable to open book learning file [%s].\n", path.c_str());
  }
  RewriteEveryBookRecord([](BookRecord* record) { record->learned_score = 0.0f; });
}

// ---- position.lrn -------------------------------------------------------

void PutEmptyRingHeader(FILE* stream) {
  const uint8_t header[kPositionHeaderBytes] = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
  std::fwrite(header, 1, sizeof header, stream);
  std::fflush(stream);
}

// Both position files made afresh; false (with the message) when one
// cannot be.
bool ClearPositionLearning() {
  if (position_store_stream != nullptr) std::fclose(position_store_stream);
  if (position_log_stream != nullptr) std::fclose(position_log_stream);
  position_store_stream = position_log_stream = nullptr;
  position_store_writable = false;
  const char* paths[2] = {"position.lrn", "position.bin"};
  position_log_stream = std::fopen(PathInDirectory(book_directory, paths[0]).c_str(), "w");
  if (position_log_stream != nullptr) {
    AppendLearnText(position_log_stream, "position\n");
    position_store_stream = std::fopen(PathInDirectory(book_directory, paths[1]).c_str(), "wb+");
  }
  if (position_store_stream == nullptr) {
    std::printf("unable to open position learning file [%s/%s].\n", book_directory,
                paths[position_log_stream == nullptr ? 0 : 1]);
    std::fflush(stdout);
    return false;
  }
  PutEmptyRingHeader(position_store_stream);
  position_store_writable = true;
  return true;
}

struct PositionEntry {
  int value, move, draft;
};

// "{value move draft}" after the line's first character, each number
// within what an exact table entry holds.
bool ParsePositionValues(const std::string& line, PositionEntry* entry) {
  char text[kLineBufferSize];
  std::snprintf(text, sizeof text, "%s", line.size() > 1 ? line.c_str() + 1 : "");
  char fields[3][kTokenSize];
  int count = 0;
  for (char* word = std::strtok(text, " \t,;{}\n"); word != nullptr && count < 3;
       word = std::strtok(nullptr, " \t,;{}\n")) {
    std::snprintf(fields[count++], kTokenSize, "%s", word);
  }
  const char* end = nullptr;
  auto whole = [&](const char* field, long low, long high, int* value) {
    return ReadBoundedInt(field, low, high, value, &end) && *end == '\0';
  };
  return count == 3 && whole(fields[0], -(kMateScore - 1), kMateScore - 1, &entry->value) &&
         whole(fields[1], 0, 0x1fffff, &entry->move) &&
         whole(fields[2], 0, kTablebaseDraft - 1, &entry->draft);
}

// Sets up the position of a setboard line; false (reported) when the line
// is no setboard command or its position is refused.
bool SetupEntryPosition(const std::string& line, int line_number) {
  static char fields[kMaxTokens][kTokenSize];
  const int count = TokenizeLine(line.c_str(), fields, " \t;\n");
  if (count == 0 || std::strcmp(fields[0], "setboard") != 0) {
    PrintMasked(kDisplayAlways, "ERROR.  missing setboard command in file.\n");
    PrintMasked(kDisplayAlways, "line number %d\n", line_number);
    return false;
  }
  const char* texts[kMaxTokens];
  for (int i = 0; i < count; i++) texts[i] = fields[i];
  if (SetupPositionFromFen(&shared->block_table[0]->ply_state[0], count - 1, texts + 1, 0)) {
    return true;
  }
  ReportEntryError("position refused, entry skipped", line_number);
  return false;
}

// One entry after its tags: 1 stored, 0 skipped, -1 the end of the file
// or of writing.
int MergePositionEntry(SearchBlock* block, ImportReader* reader) {
  std::string board_line, value_line;
  bool too_long = false;
  if (!ReadImportLine(reader, &board_line, kEntryLineLimit, &too_long)) return -1;
  const int board_line_number = reader->line_number;
  const bool position_set = SetupEntryPosition(board_line, board_line_number);
  if (!ReadImportLine(reader, &value_line, kEntryLineLimit, &too_long)) return -1;
  if (!position_set) return 0;
  PositionEntry entry;
  if (!ParsePositionValues(value_line, &entry)) {
    ReportEntryError("position learning entry with a bad value, move or draft",
                     reader->line_number);
    return 0;
  }
  const Move move = static_cast<Move>(entry.move);
  if (move != 0 && !IsMoveFullyLegal(block, 0, wtm, move)) {
    ReportEntryError("position learning entry with a move not playable there", reader->line_number);
    return 0;
  }
  const PositionLearnRecord record{PositionEntryData(move, entry.draft, entry.value),
                                   TableKey(block->position.hash_key, wtm)};
  if (!StorePositionLearnRecord(record)) return -1;
  AppendPositionLogEntry(block, wtm, entry.value, move, entry.draft);
  return 1;
}

}  // namespace

void ReapplyBookLearnFile(SearchBlock* block, int token_count, const char* const* tokens) {
  ImportReader reader;
  FILE* stream = OpenImportInput(tokens[0], &reader);
  if (stream == nullptr) return;
  if (ImportWantsClear(token_count, tokens)) ClearBookLearning();
  int added = 0;
  for (int entry = 0;; entry++) {
    ShowEntryProgress(entry);
    StartEntryGame(block);
    if (!ReadEntryTags(&reader)) break;
    bool white_moved_last = false;
    const MovesEnd end = ReadEntryMoves(block, &reader, &white_moved_last);
    if (end == MovesEnd::kEndOfFile) break;
    if (end == MovesEnd::kBadEntry) SkipToValues(&reader);
    const int values_line = reader.line_number + 1;
    const std::string rest = RestOfLine(&reader);
    if (end == MovesEnd::kBadEntry) continue;
    EntryValues values;
    if (!ParseEntryValues(rest, &values)) {
      ReportEntryError("book learning entry with a bad value, depth or rating", values_line);
      continue;
    }
    if (LearnEntry(block, values, white_moved_last)) added++;
  }
  std::fclose(stream);
  shared->move_number = 1;
  // The record holds the last entry's game, which is not the game's.
  WriteGameRecordSlot(0, "");
  PrintMasked(kDisplayAlways, "\nadded %d learned book lines to book.bin\n", added);
}

void MergePositionLearnFile(SearchBlock* block, int token_count, const char* const* tokens) {
  ImportReader reader;
  FILE* stream = OpenImportInput(tokens[0], &reader);
  if (stream == nullptr) return;
  std::string line;
  bool too_long = false;
  ReadImportLine(&reader, &line, kEntryLineLimit, &too_long);
  if (ImportWantsClear(token_count, tokens) && !ClearPositionLearning()) {
    std::fclose(stream);
    return;
  }
  if (position_store_stream == nullptr || !position_store_writable) {
    PrintMasked(kDisplayAlways, "ERROR  position.bin cannot be written, nothing imported\n");
  }
  int added = 0;
  while (position_store_writable && ReadEntryTags(&reader)) {
    const int stored = MergePositionEntry(block, &reader);
    if (stored < 0) break;
    added += stored;
  }
  std::fclose(stream);
  const int total = ReadPositionRingHeader(position_store_stream).learned_position_count;
  PrintMasked(kDisplayAlways, "added %d new positions to position.bin\n", added);
  PrintMasked(kDisplayAlways, "      %d total positions in position.bin\n", total);
  if (position_store_stream != nullptr) std::fflush(position_store_stream);
  if (position_log_stream != nullptr) std::fflush(position_log_stream);
}

void RunImportCommand(SearchBlock* block, int token_count, const char* const* tokens) {
  shared->display_mask &= ~kDisplayGeneral;
  if (token_count < 1) return;
  // The tokens may be the command processor's, which the import's own
  // parsing must not disturb.
  const std::vector<std::string> words(tokens, tokens + std::min(token_count, 2));
  const char* texts[2] = {words[0].c_str(), words.size() > 1 ? words[1].c_str() : ""};
  if (IsLearningLogName(texts[0])) {
    PrintMasked(kDisplayAlways, "ERROR  you must not import either book.lrn or position.lrn\n");
    PrintMasked(kDisplayAlways, "       if you really want to do this, first rename them to\n");
    PrintMasked(kDisplayAlways, "       another filename and import those files.\n");
    return;
  }
  ImportReader reader;
  FILE* stream = OpenImportInput(texts[0], &reader);
  if (stream == nullptr) return;
  const std::string first = FirstWordOf(&reader);
  std::fclose(stream);
  if (first.empty()) return;
  // The import learns as if from games, but the game's own tags and book
  // learning setting are the user's.
  const SavedGameTags tags = SaveGameTags();
  const int book_learning = learn_flags & kBookLearning;
  const int count = static_cast<int>(words.size());
  if (first == "position") {
    MergePositionLearnFile(block, count, texts);
  } else if (first.find("[White") != std::string::npos) {
    ReapplyBookLearnFile(block, count, texts);
  } else {
    StoreAnalysisScoresInBook(block, count, texts);
  }
  RestoreGameTags(tags);
  learn_flags = (learn_flags & ~kBookLearning) | book_learning;
  SetStartPosition(&block->ply_state[0]);
  shared->move_number = 1;
  moves_since_book = 0;
}
