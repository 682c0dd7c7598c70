#include "game/game_tags.h"

#include <cstring>
#include <ctime>
#include <iterator>

char game_tag_event[kTagTextSize] = "?";
char game_tag_site[kTagTextSize] = "?";
char game_tag_round[kTagTextSize] = "?";
char game_tag_date[kTagTextSize] = "";
char game_tag_white_elo[kTagTextSize] = "";
char game_tag_white[kTagTextSize] = "unknown";
char game_tag_black_elo[kTagTextSize] = "";
char game_tag_black[kTagTextSize] = "unknown";
char game_tag_result[kTagTextSize] = "*";
char game_tag_fen[kTagTextSize] = "";

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

void WriteTagLine(FILE* stream, const char* name, const char* value) {
  std::fprintf(stream, "[%s \"", name);
  WritePgnString(stream, value);
  std::fputs("\"]\n", stream);
}

char* const kEveryTagText[] = {
    game_tag_event, game_tag_site,      game_tag_round, game_tag_date,   game_tag_white_elo,
    game_tag_white, game_tag_black_elo, game_tag_black, game_tag_result, game_tag_fen};
static_assert(std::size(kEveryTagText) == std::size(SavedGameTags{}.texts));

}  // namespace

SavedGameTags SaveGameTags() {
  SavedGameTags saved;
  for (size_t i = 0; i < std::size(kEveryTagText); i++) {
    std::memcpy(saved.texts[i], kEveryTagText[i], kTagTextSize);
  }
  return saved;
}

void RestoreGameTags(const SavedGameTags& saved) {
  for (size_t i = 0; i < std::size(kEveryTagText); i++) {
    std::memcpy(kEveryTagText[i], saved.texts[i], kTagTextSize);
  }
}

bool StoreTagText(char* tag, const char* value) {
  size_t length = strnlen(value, kTagTextSize);
  const bool whole = length <= static_cast<size_t>(kMaxTagTextLength);
  if (!whole) {
    length = kMaxTagTextLength;
    // Back off to the first byte of the character that would be split.
    while (length > 0 && IsContinuationByte(value[length])) length--;
  }
  std::memmove(tag, value, length);
  tag[length] = '\0';
  return whole;
}

void ResetGameTags() {
  std::strcpy(game_tag_event, "?");
  std::strcpy(game_tag_site, "?");
  std::strcpy(game_tag_round, "?");
  game_tag_date[0] = '\0';
  game_tag_white_elo[0] = '\0';
  std::strcpy(game_tag_white, "unknown");
  game_tag_black_elo[0] = '\0';
  std::strcpy(game_tag_black, "unknown");
  std::strcpy(game_tag_result, "*");
  game_tag_fen[0] = '\0';
}

void WritePgnString(FILE* stream, const char* text) {
  for (const char* c = text; *c != '\0'; c++) {
    if (*c == '"' || *c == '\\') std::fputc('\\', stream);
    const bool control = static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f;
    std::fputc(control ? ' ' : *c, stream);
  }
}

void WriteGameTagLines(FILE* stream) {
  const std::time_t now = std::time(nullptr);
  // Commands run on the main thread only, so the shared result is safe.
  std::tm local = {};
  if (const std::tm* today = std::localtime(&now)) local = *today;
  WriteTagLine(stream, "Event", game_tag_event);
  WriteTagLine(stream, "Site", game_tag_site);
  std::fprintf(stream, "[Date \"%4d.%02d.%02d\"]\n", local.tm_year + 1900, local.tm_mon + 1,
               local.tm_mday);
  WriteTagLine(stream, "Round", game_tag_round);
  WriteTagLine(stream, "White", game_tag_white);
  WriteTagLine(stream, "WhiteElo", game_tag_white_elo);
  WriteTagLine(stream, "Black", game_tag_black);
  WriteTagLine(stream, "BlackElo", game_tag_black_elo);
  WriteTagLine(stream, "Result", game_tag_result);
}
