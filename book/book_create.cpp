#include "book/book_create.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "board/fen.h"
#include "board/game_snapshot.h"
#include "board/make_move.h"
#include "book/book_file.h"
#include "book/book_merge.h"
#include "book/book_sort.h"
#include "book/book_streams.h"
#include "common/position.h"
#include "game/directories.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr int kDotMoves = 100000;
constexpr int kLineMoves = 6000000;
// Game moves are all played at this ply and the resulting state is copied back from the next one,
// so a long game needs no more plies than a short one.
constexpr int kPly = 2;

// Results as the parser keeps them.
constexpr int kDrawn = 0;
constexpr int kBlackWin = 1;
constexpr int kWhiteWin = 2;
constexpr int kUnknownResult = 3;

// A tag line leads to kInTags from the other states, which is how parsing resumes after a skipped
// game. The first move token then leads to kInMoves, or to kSkippingGame when the FEN is refused.
enum GameState {
  kBeforeFirstGame,  // text before the first tag line
  kInTags,           // tags read, no move yet
  kInMoves,
  kSkippingGame,  // after an illegal move or a bad FEN, up to the next tags
};

// The buffer, counts and runs span the whole file, while side, move_number and plies restart with
// each game that is set up. Once failed is set, ParseGames stops and the build yields no file.
struct Parser {
  SearchBlock* block = nullptr;
  const BookBuildSettings* settings = nullptr;
  BookBuildCounts* counts = nullptr;
  SortRuns* runs = nullptr;
  std::vector<BookSortRecord> buffer;
  GameState state = kBeforeFirstGame;
  int result = kUnknownResult;
  int side = 1;
  int move_number = 1;
  int plies = 0;
  bool run_since_dot = false;
  bool failed = false;
};

// The game in progress: its position, which a build uses block 0 for, and
// its tags, which the PGN reader fills with those of the games it reads.
struct SavedGame {
  GameSnapshot game;
  SavedGameTags tags;
};

void SaveGame(SearchBlock* block, SavedGame* saved) {
  saved->tags = SaveGameTags();
  TakeGameSnapshot(block, &saved->game);
}

void RestoreGame(SearchBlock* block, const SavedGame& saved) {
  PutGameSnapshotBack(block, saved.game);
  RestoreGameTags(saved.tags);
}

void ReadResultTag(const char* line, int* result) {
  // A line with none of these texts leaves the result as it was.
  if (std::strstr(line, "1-0") != nullptr) {
    *result = kWhiteWin;
  } else if (std::strstr(line, "0-1") != nullptr) {
    *result = kBlackWin;
  } else if (std::strstr(line, "1/2-1/2") != nullptr) {
    *result = kDrawn;
  } else if (std::strchr(line, '*') != nullptr) {
    *result = kUnknownResult;
  }
}

void TakeTagLine(Parser* p) {
  // Only the first line of a tag block counts a game; the following ones can just update the
  // result.
  if (p->state != kInTags) {
    // The first tag of a game: every game starts with an unknown result.
    p->counts->games++;
    p->result = kUnknownResult;
    p->state = kInTags;
  }
  if (std::strstr(input_line, "esult") != nullptr) ReadResultTag(input_line, &p->result);
}

// The game's start: its FEN tag or the standard position, at ply 1 and 2.
bool StartGame(Parser* p) {
  SearchBlock* block = p->block;
  if (game_tag_fen[0] == '\0') {
    const char saved = start_fen[0];
    start_fen[0] = '\0';
    SetStartPosition(&block->ply_state[1]);
    start_fen[0] = saved;
  } else {
    char fields[kMaxTokens][kTokenSize];
    const int count = TokenizeLine(game_tag_fen, fields, " \t");
    const char* texts[kMaxTokens];
    for (int i = 0; i < count; i++) texts[i] = fields[i];
    // A build sets up thousands of games: no diagram of each in the log.
    if (count == 0 || !SetupPositionFromFenWithoutLog(&block->ply_state[1], count, texts, 1)) {
      PrintMasked(kDisplayAlways, "ERROR!  bad FEN tag, game skipped (line %d)\n", pgn_line_number);
      p->counts->errors++;
      return false;
    }
  }
  block->ply_state[kPly] = block->ply_state[1];
  p->side = wtm;
  p->move_number = 1;
  p->plies = 0;
  return true;
}

// Ends a line of progress marks that a count of records left open.
void EndMarkLine(int records) {
  // A line holds 6000000 / 100000 = 60 marks. At 6200000 records 62 % 60 = 2 marks are open and
  // need a newline; at 6000000 the line has already been ended.
  if ((records / kDotMoves) % (kLineMoves / kDotMoves) != 0) std::printf("\n");
}

void ShowParseProgress(Parser* p) {
  if (p->counts->moves % kDotMoves != 0) return;
  std::printf("%s", p->run_since_dot ? "S" : ".");
  p->run_since_dot = false;
  if (p->counts->moves % kLineMoves == 0) {
    std::printf(" (%dk)\n", p->counts->moves / 1000);
    PrintMasked(kDisplayGeneral, "%d games read, %d runs written\n", p->counts->games,
                p->counts->runs);
  }
  std::fflush(stdout);
}

bool FlushRun(Parser* p) {
  // An empty buffer is a success: when the last move has just filled a run, the final flush has
  // nothing left to write.
  if (p->buffer.empty()) return true;
  if (!WriteSortChunk(p->runs, p->buffer.data(), p->buffer.size(), p->counts->runs + 1)) {
    return false;
  }
  // Counted only after a successful write, so the number passed above is reused by nothing and has
  // no gaps.
  p->counts->runs++;
  p->buffer.clear();
  p->run_since_dot = true;
  return true;
}

uint8_t ResultFlags(int result) {
  if (result == kDrawn) return kGameDrawn;
  if (result == kBlackWin) return kBlackWon;
  return kWhiteWon;  // a White win, "*" or no result
}

void AddMove(Parser* p, Move move, uint32_t marks) {
  SearchBlock* block = p->block;
  // The key needs the hash from before and after the move, so the parent's is kept before the
  // board changes.
  const uint64_t parent = block->position.hash_key;
  PlayMoveAtPly(block, kPly, move, p->side);
  // The move is not taken back: the position stays advanced and its new state becomes the base for
  // the game's next move.
  block->ply_state[kPly] = block->ply_state[kPly + 1];
  const uint64_t key = ComputeBookKey(parent, block->position.hash_key, p->side);
  // Clamped to 0..kPlayValueBits before the side flag shares the byte with it.
  int play = comment_play_value < 0 ? 0 : comment_play_value;
  if (play > kPlayValueBits) play = kPlayValueBits;
  uint8_t mover = static_cast<uint8_t>(play) | (p->side ? kMovedByWhite : 0);
  p->buffer.push_back(
      BookSortRecord{key, static_cast<uint8_t>(marks | ResultFlags(p->result)), mover});
  BookBuildCounts* counts = p->counts;
  counts->moves++;
  p->plies++;
  if (p->plies > counts->deepest_line) counts->deepest_line = p->plies;
  if (p->side == 0) p->move_number++;
  p->side ^= 1;
  // Flushing as soon as the limit is reached keeps the buffer within the space reserved for it. A
  // failed write is only noted here; ParseGames checks it after the current item.
  if (p->buffer.size() >= p->settings->run_records && !FlushRun(p)) p->failed = true;
  ShowParseProgress(p);
}

bool IsResultOrNumber(const char* text) {
  // True when nothing but these characters occurs: "12.", "1/2-1/2" and "*" pass, "1.e4" does not.
  return text[std::strspn(text, "0123456789/-.*")] == '\0';
}

void ReportIllegalMove(Parser* p, const char* token) {
  p->counts->errors++;
  PrintMasked(kDisplayAlways, "ERROR!  move %d: %s is illegal (line %d)\n", p->move_number, token,
              pgn_line_number);
  PrintBoardDiagram(stdout, &p->block->position);
  // The rest of the game is ignored up to the next tag line, but its moves read so far stay in the
  // buffer and reach the book.
  p->state = kSkippingGame;
}

void TakeMoveToken(Parser* p) {
  if (p->state == kBeforeFirstGame || p->state == kSkippingGame) return;
  if (p->state == kInTags) {
    // The set-up waits for the first move token because a FEN tag may stand anywhere among the
    // tags.
    p->state = StartGame(p) ? kInMoves : kSkippingGame;
    if (p->state == kSkippingGame) return;
  }
  char text[kLineBufferSize];
  // Works on a copy, so that the error report can still show the token with its marks.
  std::memcpy(text, input_line, std::strlen(input_line) + 1);
  // "e4!?" is e4 with its marks; "e4$1" is e4 too.
  char* marks_at = text + std::strcspn(text, "?!$");
  // Must run before the cut below, which overwrites the first mark character.
  const uint32_t marks = ParseMoveMarks(marks_at);
  *marks_at = '\0';
  if (std::strchr(text, '*') != nullptr || text[0] == '\0') return;
  // Moves past the limit are counted but neither played nor checked for legality; move numbers and
  // results are left out of the count.
  if (p->plies >= p->settings->max_ply) {
    if (!IsResultOrNumber(text)) p->counts->maxply_discards++;
    return;
  }
  const Move move = ParseMoveToken(p->block, text, kPly, p->side);
  if (move != 0 && move != kExitToken) {
    AddMove(p, move, marks);
  } else if (!IsResultOrNumber(text)) {
    ReportIllegalMove(p, input_line);
  }
}

// Phase one: every game of the file into sorted runs.
void ParseGames(Parser* p, FILE* pgn) {
  NextPgnItem(nullptr, 0);
  for (;;) {
    const int item = NextPgnItem(pgn, kPgnMovesOnly);
    if (item == kPgnEndOfFile) {
      EndMarkLine(p->counts->moves);
      PrintMasked(kDisplayAlways, "end-of-file reached\n");
      break;
    }
    if (item == kPgnTagLine) {
      TakeTagLine(p);
    } else if (std::strcmp(input_line, "end") == 0) {
      break;
    } else {
      TakeMoveToken(p);
    }
    if (p->failed) break;
  }
  NextPgnItem(nullptr, 0);
  // Writes the last, partly filled run; after a failure the write is not tried again.
  if (!p->failed && !FlushRun(p)) p->failed = true;
}

void PrintSummary(const BookBuildSettings& settings, const BookBuildCounts& c, int start) {
  PrintMasked(kDisplayAlways, "\n\nparsed %d moves (%d games).\n", c.moves, c.games);
  PrintMasked(kDisplayAlways, "found %d errors during parsing.\n", c.errors);
  PrintMasked(kDisplayAlways, "discarded %d moves (maxply=%d).\n", c.maxply_discards,
              settings.max_ply);
  PrintMasked(kDisplayAlways, "discarded %d moves (minplayed=%d).\n", c.minplay_discards,
              settings.min_play);
  PrintMasked(kDisplayAlways, "discarded %d moves (win/lose=%.1f%%).\n", c.winlose_discards,
              settings.win_lose * 100);
  PrintMasked(kDisplayAlways, "book contains %d unique positions.\n", c.kept_moves);
  PrintMasked(kDisplayAlways, "deepest book line was %d plies.\n", c.deepest_line);
  PrintMasked(kDisplayAlways, "longest cluster of moves was %d.\n", c.longest_cluster);
  PrintMasked(kDisplayAlways, "time used:  %s elapsed.\n",
              FormatTimeColumn(static_cast<unsigned>(TickCentiseconds() - start)));
}

std::string DirectoryOf(const std::string& path) {
  // "book.bin" gives ".", "/book.bin" gives "/" and "books/book.bin" gives "books".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Phase two into a new file of the scratch directory; answers its path, or
// "" when the merge failed.
std::string MergeIntoNewFile(SortRuns* runs, const BookBuildSettings& settings,
                             BookBuildCounts* counts) {
  std::printf("merging sorted files (%d) (100k/dot)\n", runs->count);
  std::fflush(stdout);
  const std::string path = runs->directory + "/book.new";
  FILE* out = std::fopen(path.c_str(), "wb+");
  if (out == nullptr) {
    PrintMasked(kDisplayAlways, "ERROR!  unable to create [%s]\n", path.c_str());
    return "";
  }
  const int status =
      WriteMergedBook(runs, out, settings, BookHoldsCounts(settings.output_path), counts);
  // Buffered data may reach the disk only at the close, so a failed close counts as a failed
  // write.
  const bool closed = std::fclose(out) == 0;
  if (status == kMergeRunsLost) {
    // std::exit skips the clean-up in CreateBook, so the runs, the partial file and the directory
    // are removed here, the directory last because it must be empty.
    RemoveSortRuns(runs);
    std::remove(path.c_str());
    RemoveEmptyDirectory(runs->directory);
    std::exit(1);
  }
  if (status == kMergeWritten && !closed) {
    PrintMasked(kDisplayAlways, "ERROR!  write failed, disk probably full.\n");
  }
  if (status != kMergeWritten || !closed) {
    std::remove(path.c_str());
    return "";
  }
  EndMarkLine(counts->moves);
  PrintMasked(kDisplayGeneral, "merge done: %d moves from %d runs\n", counts->moves, runs->count);
  return path;
}

FILE* ReopenStream(FILE* old, const std::string& path, const char* mode) {
  if (old != nullptr) std::fclose(old);
  return std::fopen(path.c_str(), mode);
}

// The streams of the rebuilt file move onto the new one; a selection book
// built here leaves book.bin where it is.
void ReopenStreams(const std::string& path) {
  if (BookHoldsCounts(path)) {
    // The selection stream may be the same FILE as the main one, which is closed next; clearing it
    // avoids a dangling pointer.
    if (selection_book_stream == main_book_stream) selection_book_stream = nullptr;
    main_book_stream = ReopenStream(main_book_stream, path, "rb+");
    main_book_writable = main_book_stream != nullptr;
    // When the file cannot be opened for update it is opened read-only, with main_book_writable
    // already false.
    if (main_book_stream == nullptr) main_book_stream = std::fopen(path.c_str(), "rb");
    return;
  }
  const std::string directory = std::string(book_directory) + "/";
  if (path == directory + "books.bin") {
    // Compared before the old stream is closed, so that a selection pointing at it can follow to
    // the new one.
    const bool selected = selection_book_stream == books_stream;
    books_stream = ReopenStream(books_stream, path, "rb");
    if (selected) selection_book_stream = books_stream;
  } else if (path == directory + "bookc.bin") {
    const bool selected = selection_book_stream == computer_book_stream;
    computer_book_stream = ReopenStream(computer_book_stream, path, "rb");
    if (selected) selection_book_stream = computer_book_stream;
  }
}

// Both phases in the scratch directory; answers the new file's path or "".
std::string BuildInScratch(SearchBlock* block, FILE* pgn, const BookBuildSettings& settings,
                           BookBuildCounts* counts, SortRuns* runs) {
  Parser parser;
  parser.block = block;
  parser.counts = counts;
  parser.runs = runs;
  const size_t run_records = settings.run_records > 0 ? settings.run_records : 1;
  BookBuildSettings local = settings;
  local.run_records = run_records;
  parser.settings = &local;
  try {
    // Reserving a full run up front makes a lack of memory show before any game is parsed. The
    // directory is still empty then, so removing it is the only clean-up needed before the exit.
    parser.buffer.reserve(run_records);
  } catch (const std::bad_alloc&) {
    PrintMasked(kDisplayAlways, "Unable to malloc() sort buffer, aborting\n");
    RemoveEmptyDirectory(runs->directory);
    std::exit(1);
  }
  std::printf("parsing pgn move file (100k moves/dot)\n");
  std::fflush(stdout);
  ParseGames(&parser, pgn);
  std::printf("S  <done>\n");
  std::fflush(stdout);
  // Assigning a new vector gives the memory back before the merge; clear() would keep the
  // capacity.
  parser.buffer = std::vector<BookSortRecord>();
  if (parser.failed) return "";
  if (counts->moves == 0) {
    PrintMasked(kDisplayAlways, "ERROR - empty input PGN file\n");
    return "";
  }
  return MergeIntoNewFile(runs, settings, counts);
}

}  // namespace

uint32_t ParseMoveMarks(const char* text) {
  uint32_t marks = 0;
  for (const char* c = text; *c != '\0'; c++) {
    const bool doubled = c[1] == c[0];
    if (*c == '?') {
      marks |= doubled ? kMarkBlunder : kMarkDubious;
    } else if (*c == '!') {
      marks |= doubled ? kMarkBrilliant : kMarkGood;
    } else if (*c == '=') {
      marks |= kMarkEqual;
      continue;
    } else {
      continue;
    }
    if (doubled) c++;
  }
  return marks;
}

bool BookHoldsCounts(const std::string& output_path) {
  // Matches the text anywhere in the path; "books.bin" and "bookc.bin" do not contain it. The
  // merge and ReopenStreams both depend on this answer.
  return output_path.find("book.bin") != std::string::npos;
}

int CreateBook(SearchBlock* block, const BookBuildSettings& settings, BookBuildCounts* counts) {
  *counts = BookBuildCounts{};
  FILE* pgn = std::fopen(settings.pgn_path.c_str(), "r");
  if (pgn == nullptr) {
    std::printf("file %s does not exist.\n", settings.pgn_path.c_str());
    return 0;
  }
  SortRuns runs;
  runs.directory = CreateScratchDirectory(DirectoryOf(settings.output_path) + "/olvane-book-");
  if (runs.directory.empty()) {
    PrintMasked(kDisplayAlways,
                "ERROR!  unable to make a directory for the sort files beside [%s]\n",
                settings.output_path.c_str());
    std::fclose(pgn);
    return 0;
  }
  const int start = TickCentiseconds();
  SavedGame saved;
  SaveGame(block, &saved);
  const std::string built = BuildInScratch(block, pgn, settings, counts, &runs);
  std::fclose(pgn);
  // Reached whether or not the build succeeded, so the caller's game returns in both cases.
  RestoreGame(block, saved);
  RemoveSortRuns(&runs);
  bool placed = false;
  if (!built.empty()) {
    // Until this rename the old book is untouched, so the earlier failures leave it in place.
    // Source and target share a parent directory, which normally keeps the rename within one file
    // system.
    placed = std::rename(built.c_str(), settings.output_path.c_str()) == 0;
    if (!placed) {
      PrintMasked(kDisplayAlways, "ERROR!  unable to replace [%s]\n", settings.output_path.c_str());
      std::remove(built.c_str());
    }
  }
  // Comes after the runs are gone and the new file is moved or deleted, since only an empty
  // directory can be removed.
  RemoveEmptyDirectory(runs.directory);
  if (!placed) return 0;
  ReopenStreams(settings.output_path);
  PrintSummary(settings, *counts, start);
  return 1;
}
