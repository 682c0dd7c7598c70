// The game record, PGN games and tags, and the log files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "board/fen.h"
#include "board/game_snapshot.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/position_commands.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "game/user_files.h"
#include "input/file_lines.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/files.h"
#include "platform/io.h"
#include "search/game_facts.h"
#include "search/previous_search.h"

namespace {

// Not a hard limit: WriteMoveText breaks a line once it has reached this length, so the last move
// of a line may run past it.
constexpr int kPgnLineWidth = 60;

// A FEN tag sets up the game as "setboard" does; a bad FEN then leaves the
// initial position rather than the start of the last game.
void SetUpGameFromFenTag(const char* fen) {
  start_fen[0] = '\0';
  // The reader's hook passes only the FEN text, so "setboard" runs on the first block of the
  // table, and only if the composed line was accepted.
  if (ComposeInputLine("setboard %s", fen)) ExecuteCommand(shared->block_table[0]);
}

// start_fen (four fields or more, blanks as they come) as the six-field FEN
// that PGN readers expect. Move numbers restart at 1 in the saved move text,
// so the counters do too.
std::string FormatPgnFen(const char* fen) {
  // Fields the line lacks keep these defaults. "8/8/8/4k3/8/8/8/4K3 w" comes out as
  // "8/8/8/4k3/8/8/8/4K3 w - - 0 1".
  std::string fields[4] = {"8/8/8/8/8/8/8/8", "w", "-", "-"};
  const char* c = fen;
  for (int count = 0; count < 4; count++) {
    // Skips a whole run of blanks, so the two blanks that FormatPositionFen puts before a lone "-"
    // don't produce an empty field.
    c += std::strspn(c, " \t;");
    const size_t length = std::strcspn(c, " \t;");
    if (length == 0) break;
    fields[count].assign(c, length);
    c += length;
  }
  return fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " 0 1";
}

// The half-moves of the game so far.
int HalfMovesPlayed() {
  // White to move at move 3 gives 6 - 1 - 1 = 4; Black to move at move 3 gives 5. The result is
  // also the number of record slots in use, as slot 0 is White's first move.
  return 2 * shared->move_number - wtm - 1;
}

// Those of them the record holds: a move number set beyond the game ("mn")
// lists no moves that were never played.
int RecordedHalfMoves() {
  const int played = HalfMovesPlayed();
  char text[kGameRecordSlotSize];
  int slot = 0;
  while (slot < played && ReadGameRecordSlot(slot, text)) slot++;
  return slot;
}

// A game that Black began has "pass" in slot 0 as White's first move. At move 1 with White to move
// nothing has been played yet, so slot 0 says nothing about this game and is not read.
bool GameBeganWithBlack() {
  char first[kGameRecordSlotSize];
  const bool started = shared->move_number > 1 || !wtm;
  return started && ReadGameRecordSlot(0, first) && std::strcmp(first, "pass") == 0;
}

// A stored start position wins over the "pass" test. A game from the usual start with White to
// move gets no tags at all, since PGN readers assume that position.
void WriteSetUpTags(FILE* out, bool began_with_black) {
  std::string fen;
  if (start_fen[0] != '\0') {
    fen = FormatPgnFen(start_fen);
  } else if (began_with_black) {
    fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
  } else {
    return;
  }
  std::fprintf(out, "[FEN \"%s\"]\n[SetUp \"1\"]\n", fen.c_str());
}

void WriteMoveText(FILE* out, bool began_with_black) {
  std::string line = began_with_black ? "1... " : "";
  const int played = HalfMovesPlayed();
  // The opening "pass" in slot 0 is not a PGN move, so "1... " stands in for it and writing starts
  // at slot 1. Even slots are White's and get the number: slot 2 gives "2. ".
  for (int slot = began_with_black ? 1 : 0; slot < played; slot++) {
    char text[kGameRecordSlotSize];
    if (!ReadGameRecordSlot(slot, text)) break;
    if (slot % 2 == 0) line += std::to_string(slot / 2 + 1) + ". ";
    line += text;
    line += ' ';
    if (line.size() >= static_cast<size_t>(kPgnLineWidth)) {
      std::fprintf(out, "%s\n", line.c_str());
      line.clear();
    }
  }
  // The result closes the move text. Each move left a blank behind it, so the result needs no
  // separator of its own.
  std::fprintf(out, "%s%s\n", line.c_str(), game_tag_result);
}

// Reading ends with a summary of where the clock stands.
void FinishReading() {
  moves_since_book = 0;
  // The current move counts as still to be played. With 40 moves in the first control and 20 in
  // later ones, move 45 gives 40 - 45 + 1 = -4, and one later control makes it 16: moves 45 to 60.
  // Without later controls the count is left as it is.
  shared->moves_to_control = shared->control_moves - shared->move_number + 1;
  while (shared->moves_to_control <= 0 && shared->later_control_moves != 0) {
    shared->moves_to_control += shared->later_control_moves;
  }
  std::printf("NOTICE: %d moves to next time control\n", shared->moves_to_control);
  shared->side_at_root = wtm ^ 1;
}

// Only when the reader will wait for a new line.
void PromptForMove(FILE* stream) {
  // Moves still waiting on a typed line are read without a prompt, so several moves on one line
  // get one prompt.
  const char* rest = pgn_line_buffer + std::strspn(pgn_line_buffer, " \t");
  if (stream != stdin || (pgn_line_pending && *rest != '\0')) return;
  std::printf("read.%s(%d): ", wtm ? "White" : "Black", shared->move_number);
  std::fflush(stdout);
}

// Order matters here: the SAN is made from the position before the move, and the record slot is
// chosen from the move number and side before both advance. The number goes up only after Black's
// move.
void PlayReadMove(SearchBlock* block, Move move, bool from_file) {
  char san[kMaxMoveTextLength + 1];
  std::snprintf(san, sizeof san, "%s", FormatMoveText(block, move, 0, wtm));
  if (from_file) {
    std::printf("%s ", san);
    if (!wtm && shared->move_number % 8 == 0) std::printf("\n");
  }
  WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm), san);
  PlayGameMove(block, move, wtm);
  game_in_progress = 1;
  if (!wtm) shared->move_number++;
  wtm ^= 1;
}

// The move text of one game, up to its result, the next game's tags, an
// illegal move in a file, "exit" or the end of the input.
void ReadMoves(SearchBlock* block, FILE* stream, int item) {
  const bool from_file = stream != stdin;
  for (; item == kPgnMoveToken && pgn_result_text[0] == '\0'; item = NextPgnItem(stream, 0)) {
    // After an illegal move typed at the console the position is unchanged and the next item is
    // tried. In a file the moves that follow would be read against the wrong position, so reading
    // stops there.
    const Move move = ParseMoveToken(block, input_line, 0, wtm);
    if (move == kExitToken) return;
    if (move != 0) {
      PlayReadMove(block, move, from_file);
    } else if (!from_file) {
      std::printf("illegal move.\n");
    } else {
      std::printf("\n");
      PrintMasked(kDisplayAlways,
                  "ERROR.  line %d: illegal move \"%s\", rest of the game skipped.\n",
                  NextPgnItem(stream, kPgnLineNumber), input_line);
      return;
    }
    PromptForMove(stream);
  }
}

// The start position with its side to move; a game that begins with Black
// has White's pass in its first slot.
void RestartFromStartPosition(SearchBlock* block) {
  SetStartPosition(&block->ply_state[0]);
  block->key_history_top = 0;
  block->key_history[0] = block->position.hash_key;
  shared->move_number = 1;
  const int side = wtm;
  wtm = 1;
  if (!side) RecordPass();
}

enum FileStart { kFileContinuesGame, kFileRepeatsGame, kFileLeavesGame };

// Whether the move text that starts with item repeats the game so far,
// replayed from the start on block 0 (and put back afterwards). Answers the
// item after the repeated moves in *item.
FileStart CompareWithGameSoFar(SearchBlock* block, FILE* stream, int* item) {
  const int played = HalfMovesPlayed();
  const int first_move_slot = GameBeganWithBlack() ? 1 : 0;
  GameSnapshot game;
  TakeGameSnapshot(block, &game);
  const int move_number = shared->move_number;
  SetStartPosition(&block->ply_state[0]);
  wtm = 1;
  bool diverged = false;
  int slot = 0;
  for (; slot < played && *item == kPgnMoveToken && pgn_result_text[0] == '\0'; slot++) {
    char text[kGameRecordSlotSize];
    diverged = !ReadGameRecordSlot(slot, text);
    if (diverged) break;
    if (std::strcmp(text, "pass") == 0) {
      // A pass belongs to the game, never to a file.
      diverged = slot > 0;
      if (diverged) break;
      wtm ^= 1;
      continue;
    }
    const Move recorded = ParseMoveText(block, text, 0, wtm, 1, 0);
    diverged = recorded == 0 || ParseMoveToken(block, input_line, 0, wtm) != recorded;
    if (diverged) break;
    PlayGameMove(block, recorded, wtm);
    wtm ^= 1;
    *item = NextPgnItem(stream, 0);
  }
  PutGameSnapshotBack(block, game);
  shared->move_number = move_number;
  if (!diverged) return kFileRepeatsGame;
  return slot > first_move_slot ? kFileLeavesGame : kFileContinuesGame;
}

// A game with tags but no FEN tag starts from the initial position, whatever
// position the last game was set up from.
void StartFromInitialPosition(SearchBlock* block) {
  start_fen[0] = '\0';
  RestartFromStartPosition(block);
}

// The game so far moves into the new record, so the game survives.
void CopyGameRecord(FILE* from, FILE* to) {
  if (from == nullptr || to == nullptr) return;
  // The copy starts at the first byte, so each slot keeps its offset in the new file.
  std::rewind(from);
  char bytes[4096];
  for (size_t count; (count = std::fread(bytes, 1, sizeof bytes, from)) > 0;) {
    std::fwrite(bytes, 1, count, to);
  }
  std::fflush(to);
}

void SwitchLogOn() {
  FILE* log = nullptr;
  FILE* game = nullptr;
  const int number = CreateLogPair(log_directory, 1, &log, &game);
  if (number == 0) {
    PrintMasked(kDisplayAlways, "ERROR.  no new log file can be made in %s.\n", log_directory);
    return;
  }
  CopyGameRecord(game_record_stream, game);
  if (log_stream != nullptr) std::fclose(log_stream);
  if (game_record_stream != nullptr) std::fclose(game_record_stream);
  log_stream = log;
  game_record_stream = game;
  log_number = number;
  NameLogPair(number);
}

// Deletes the file the log was opened as, and only while it still is that
// file: a "logpath" since, or a file moved in its place, belongs to others.
void SwitchLogOff() {
  if (log_stream == nullptr) return;
  const bool ours = !log_path.empty() && PathNamesOpenFile(log_path.c_str(), log_stream);
  std::fclose(log_stream);
  log_stream = nullptr;
  if (ours) std::remove(log_path.c_str());
  log_path.clear();
}

// The last count lines of the current log, to standard output or a file.
void PrintLastLogLines(int count, const char* file_name) {
  if (log_stream != nullptr) std::fflush(log_stream);
  if (log_path.empty()) return;
  FILE* log = std::fopen(log_path.c_str(), "rb");
  if (log == nullptr) return;
  std::deque<std::string> lines;
  std::string line;
  for (int c; (c = std::getc(log)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (lines.size() > static_cast<size_t>(count < 0 ? 0 : count)) lines.pop_front();
  }
  if (!line.empty() && count > 0) {
    lines.push_back(line);
    if (lines.size() > static_cast<size_t>(count)) lines.pop_front();
  }
  std::fclose(log);
  FILE* out = stdout;
  if (file_name != nullptr) {
    if (IsEnginesOwnFile(file_name)) return;
    out = std::fopen(file_name, "wb");
    if (out == nullptr) {
      std::printf("unable to open %s for write.\n", file_name);
      return;
    }
  }
  for (const std::string& text : lines) std::fprintf(out, "%s\n", text.c_str());
  if (out != stdout) FinishUserFile(out, file_name);
  std::fflush(stdout);
}

}  // namespace

int CommandSavegame(SearchBlock*) {
  RetokenizeInputLine(" \t=");
  FILE* out = stdout;
  const std::string name = token_count > 1 ? tokens[1] : "";
  if (!name.empty()) {
    if (IsEnginesOwnFile(name.c_str())) return kCommandDone;
    out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) {
      std::printf("unable to open %s for write.\n", name.c_str());
      return kCommandDone;
    }
  }
  const bool began_with_black = GameBeganWithBlack();
  WriteGameTagLines(out);
  WriteSetUpTags(out, began_with_black);
  std::fprintf(out, "\n");
  WriteMoveText(out, began_with_black);
  if (out != stdout && !FinishUserFile(out, name.c_str())) return kCommandDone;
  std::printf("PGN save complete.\n");
  return kCommandDone;
}

int CommandHistory(SearchBlock*) {
  std::printf("    white       black\n");
  const int played = RecordedHalfMoves();
  for (int slot = 0; slot < played; slot++) {
    char text[kGameRecordSlotSize];
    ReadGameRecordSlot(slot, text);
    if (slot % 2 == 0) std::printf("%3d", slot / 2 + 1);
    std::printf("  %-10s", text);
    if (slot % 2 == 1) std::printf("\n");
  }
  if (played % 2 == 1) std::printf("  ...\n");
  return kCommandDone;
}

int CommandRead(SearchBlock* block) {
  RetokenizeInputLine(" \t=");
  const bool append = std::strcmp(tokens[0], "reada") == 0;
  ponder_move = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  FILE* stream = stdin;
  if (token_count > 1) {
    stream = std::fopen(tokens[1], "rb");
    if (stream == nullptr) {
      std::printf("file %s does not exist.\n", tokens[1]);
      return kCommandDone;
    }
  } else {
    std::printf("type \"exit\" to terminate.\n");
  }
  if (!append) RestartFromStartPosition(block);
  NextPgnItem(nullptr, 0);
  pgn_fen_tag_action = SetUpGameFromFenTag;
  bool tags = false;
  int item;
  do {
    PromptForMove(stream);
    item = NextPgnItem(stream, kPgnMovesOnly);
    tags = tags || item == kPgnTagLine;
  } while (item == kPgnTagLine);
  const bool fen_tag = game_tag_fen[0] != '\0';
  pgn_fen_tag_action = nullptr;
  if (item == kPgnEndOfFile) {
    if (stream != stdin) std::fclose(stream);
    return kCommandDone;
  }
  if (tags && !fen_tag && !append && start_fen[0] != '\0') StartFromInitialPosition(block);
  // A file of the whole game adds what follows the moves played so far.
  const FileStart start = append && stream != stdin && HalfMovesPlayed() > 0
                              ? CompareWithGameSoFar(block, stream, &item)
                              : kFileContinuesGame;
  if (start == kFileLeavesGame) {
    PrintMasked(kDisplayAlways,
                "ERROR.  line %d: \"%s\" leaves the game played so far; nothing added.\n",
                NextPgnItem(stream, kPgnLineNumber), input_line);
  } else {
    ReadMoves(block, stream, item);
  }
  // The echoed moves of a file end their line before the notice.
  if (stream != stdin) std::printf("\n");
  FinishReading();
  if (stream != stdin) std::fclose(stream);
  return kCommandDone;
}

int CommandLoad(SearchBlock* block) {
  RetokenizeInputLine(" \t=");
  if (token_count < 3) {
    std::printf("usage:  input <filename> title\n");
    return kCommandDone;
  }
  // Title and file name are kept as copies, so they don't depend on the token array while the file
  // is read and a new input line is composed.
  std::string title = tokens[2];
  FILE* file = std::fopen(tokens[1], "rb");
  if (file == nullptr) {
    std::printf("file does not exist.\n");
    return kCommandDone;
  }
  const std::string name = tokens[1];
  char line[kLineBufferSize];
  char words[2][kTokenSize];
  bool found_title = false;
  while (ReadFileLine(file, line, sizeof line, name.c_str())) {
    std::snprintf(words[0], sizeof words[0], "%.*s", kMaxTokenLength,
                  line + std::strspn(line, " \t;"));
    words[0][std::strcspn(words[0], " \t;\n")] = '\0';
    if (!found_title) {
      // The wanted text may stand anywhere in a line whose first word is "title", so part of a
      // title is enough. The first "setboard" line after it is run and ends the search; a title
      // that isn't found changes nothing.
      found_title = std::strcmp(words[0], "title") == 0 && std::strstr(line, title.c_str());
      continue;
    }
    if (std::strcmp(words[0], "setboard") == 0) {
      if (ComposeInputLine("%s", line)) ExecuteCommand(block);
      break;
    }
  }
  std::fclose(file);
  return kCommandDone;
}

int CommandTags(SearchBlock*) {
  WriteGameTagLines(stdout);
  std::fflush(stdout);
  return kCommandDone;
}

int CommandPgn(SearchBlock*) {
  if (token_count < 3) {
    std::printf("usage:  pgn <tag> <value>\n");
    return kCommandDone;
  }
  const char* name = tokens[1];
  // These four tags may hold several words, so the rest of the line is joined: "pgn Event City
  // Open" stores from "City Open ". The tags below take a single word, and an unknown name changes
  // nothing.
  char* joined = nullptr;
  if (std::strcmp(name, "Event") == 0) joined = game_tag_event;
  if (std::strcmp(name, "Site") == 0) joined = game_tag_site;
  if (std::strcmp(name, "White") == 0) joined = game_tag_white;
  if (std::strcmp(name, "Black") == 0) joined = game_tag_black;
  if (joined != nullptr) {
    std::string text;
    for (int i = 2; i < token_count; i++) text += std::string(tokens[i]) + " ";
    StoreTagText(joined, text.c_str());
    return kCommandDone;
  }
  if (std::strcmp(name, "Round") == 0) StoreTagText(game_tag_round, tokens[2]);
  if (std::strcmp(name, "WhiteElo") == 0) StoreTagText(game_tag_white_elo, tokens[2]);
  if (std::strcmp(name, "BlackElo") == 0) StoreTagText(game_tag_black_elo, tokens[2]);
  return kCommandDone;
}

int CommandLog(SearchBlock*) {
  RetokenizeInputLine(" \t=");
  if (token_count < 2) {
    std::printf("usage:  log on|off|n [filename]\n");
    return kCommandDone;
  }
  if (std::strcmp(tokens[1], "on") == 0) {
    SwitchLogOn();
  } else if (std::strcmp(tokens[1], "off") == 0) {
    SwitchLogOff();
  } else {
    // A word that isn't a number counts as 0 and prints no lines.
    PrintLastLogLines(std::atoi(tokens[1]), token_count > 2 ? tokens[2] : nullptr);
  }
  return kCommandDone;
}
