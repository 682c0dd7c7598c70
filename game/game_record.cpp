#include "game/game_record.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "game/directories.h"
#include "output/output.h"
#include "platform/io.h"

int log_number = 0;
FILE* game_record_stream = nullptr;
std::string log_path;
std::string game_record_path;

namespace {

void CloseStream(FILE** stream) {
  if (*stream != nullptr) std::fclose(*stream);
  *stream = nullptr;
}

}  // namespace

std::string LogPairFileName(const char* directory, const char* kind, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "/%s.%03d", kind, number);
  return directory + std::string(name);
}

void NameLogPair(int number) {
  log_path = LogPairFileName(log_directory, "log", number);
  game_record_path = LogPairFileName(log_directory, "game", number);
}

int CreateLogPair(const char* directory, int first, FILE** log, FILE** game) {
  *log = nullptr;
  *game = nullptr;
  for (int number = first < 1 ? 1 : first; number <= kMaxLogNumber; number++) {
    const std::string log_name = LogPairFileName(directory, "log", number);
    bool exists = false;
    *log = CreateFileExclusively(log_name.c_str(), &exists);
    if (*log == nullptr) {
      if (exists) continue;
      return 0;
    }
    *game = CreateFileExclusively(LogPairFileName(directory, "game", number).c_str(), &exists);
    if (*game != nullptr) return number;
    // A game file without its log (after "log off") belongs to another game.
    CloseStream(log);
    std::remove(log_name.c_str());
    if (!exists) return 0;
  }
  return 0;
}

int FirstFreeLogNumber(const char* directory) {
  for (int number = 1; number <= kMaxLogNumber; number++) {
    FILE* existing = std::fopen(LogPairFileName(directory, "log", number).c_str(), "rb");
    if (existing == nullptr) return number;
    std::fclose(existing);
  }
  return kMaxLogNumber + 1;
}

bool WriteGameRecordSlot(int slot, const char* text) {
  if (game_record_stream == nullptr || slot < 0) return false;
  if (std::strlen(text) > static_cast<size_t>(kMaxSlotText)) {
    PrintMasked(kDisplayAlways, "ERROR.  \"%s\" does not fit a game record slot.\n", text);
    return false;
  }
  if (std::fseek(game_record_stream, static_cast<long>(slot) * kGameRecordSlotSize, SEEK_SET)) {
    return false;
  }
  std::fprintf(game_record_stream, "%9s\n", text);
  // The game now ends here: slots behind it belong to moves taken back,
  // and a later replay must not read them as this game's.
  TruncateStream(game_record_stream, static_cast<long>(slot + 1) * kGameRecordSlotSize);
  return true;
}

bool ReadGameRecordSlot(int slot, char* text) {
  text[0] = '\0';
  if (game_record_stream == nullptr || slot < 0) return false;
  if (std::fseek(game_record_stream, static_cast<long>(slot) * kGameRecordSlotSize, SEEK_SET)) {
    return false;
  }
  char raw[kGameRecordSlotSize + 1] = {};
  const size_t count = std::fread(raw, 1, kGameRecordSlotSize, game_record_stream);
  // Writing may follow; the stream must be repositioned before it.
  std::fseek(game_record_stream, 0, SEEK_CUR);
  const char* word = raw + std::strspn(raw, " ");
  const size_t length = std::strcspn(word, " \n");
  if (count == 0 || length == 0 || static_cast<size_t>(word - raw) + length > count) return false;
  std::memcpy(text, word, length);
  text[length] = '\0';
  return true;
}

void RecordPass() {
  const int slot = 2 * shared->move_number - wtm - 1;
  char previous[kGameRecordSlotSize];
  if (slot > 0 && ReadGameRecordSlot(slot - 1, previous) && std::strcmp(previous, "pass") == 0) {
    if (wtm) shared->move_number--;
  } else {
    WriteGameRecordSlot(slot, "pass");
    if (!wtm) shared->move_number++;
  }
  wtm ^= 1;
}

void ReplayGameRecord() {
  SearchBlock* block = shared->block_table[0];
  int half_moves = 2 * shared->move_number - wtm - 1;
  if (half_moves > kMaxReplaySlots) half_moves = kMaxReplaySlots;
  SetStartPosition(&block->ply_state[0]);
  // A start position with Black to move records White's first move as a
  // pass, so the record is always read from White's turn on.
  wtm = 1;
  for (int slot = 0; slot < half_moves; slot++) {
    char text[kGameRecordSlotSize];
    if (!ReadGameRecordSlot(slot, text)) break;
    if (std::strcmp(text, "pass") != 0) {
      const Move move = ParseMoveText(block, text, 0, wtm, 1, 0);
      if (move == 0) break;
      PlayGameMove(block, move, wtm);
    }
    wtm ^= 1;
  }
}
