// Player lists and the opponent: name, kind and rating.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book_file.h"
#include "book/book_settings.h"
#include "book/book_streams.h"
#include "book/learn_settings.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/personality.h"
#include "control/player_lists.h"
#include "control/startup.h"
#include "eval/parameters.h"
#include "game/directories.h"
#include "game/game_tags.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/search_output.h"
#include "search/search_settings.h"

std::array<PlayerSlots, kPlayerListCount> player_lists;
std::array<std::string, kPlayerListSlots> special_player_book;
std::array<std::string, kPlayerListSlots> special_player_personality;

namespace {

// The index of a name here is its list number, which also indexes player_lists, so the order must
// agree with the list constants such as kSpecialList.
constexpr const char* kListNames[kPlayerListCount] = {"AK", "B", "C", "GM", "IM", "SP"};

int FindListNumber(const char* name) {
  for (int list = 0; list < kPlayerListCount; list++) {
    if (std::strcmp(kListNames[list], name) == 0) return list;
  }
  return -1;
}

// The first slot of list holding exactly name, or -1.
int FindPlayer(int list, const std::string& name) {
  const PlayerSlots& slots = player_lists[list];
  for (int slot = 0; slot < kPlayerListSlots; slot++) {
    // Removal leaves holes between filled slots, so an empty slot is skipped and does not end the
    // search. The comparison is exact, including case.
    if (slots[slot] && *slots[slot] == name) return slot;
  }
  return -1;
}

void EmptySlot(int list, int slot) {
  player_lists[list][slot].reset();
  // A player added to this slot later must not inherit these files.
  if (list == kSpecialList) {
    special_player_book[slot].clear();
    special_player_personality[slot].clear();
  }
}

void PrintPlayerList(int list) {
  PrintMasked(kDisplayGeneral, "%s List:\n", kListNames[list]);
  for (int slot = 0; slot < kPlayerListSlots; slot++) {
    if (!player_lists[list][slot]) continue;
    PrintMasked(kDisplayGeneral, "%s", player_lists[list][slot]->c_str());
    if (list == kSpecialList) {
      if (!special_player_book[slot].empty())
        PrintMasked(kDisplayGeneral, "  book=%s", special_player_book[slot].c_str());
      if (!special_player_personality[slot].empty())
        PrintMasked(kDisplayGeneral, "  personality=%s", special_player_personality[slot].c_str());
    }
    PrintMasked(kDisplayGeneral, "\n");
  }
}

// Answers the slot the name went into, or -1 when the list is full.
int AddPlayer(int list, const std::string& name) {
  const char* list_name = kListNames[list];
  if (FindPlayer(list, name) >= 0) {
    PrintMasked(kDisplayGeneral, "Warning: %s is already in %s list.\n", name.c_str(), list_name);
  }
  for (int slot = 0; slot < kPlayerListSlots; slot++) {
    if (player_lists[list][slot]) continue;
    // Clears leftover file paths before the new name moves in; this matters only for the SP list.
    EmptySlot(list, slot);
    player_lists[list][slot] = name;
    PrintMasked(kDisplayGeneral, "%s added to %s list.\n", name.c_str(), list_name);
    return slot;
  }
  PrintMasked(kDisplayGeneral, "ERROR!  %s list is full at %d entries\n", list_name,
              kPlayerListSlots);
  return -1;
}

// Frees the first match only, so a name stored twice takes two removals. An unknown name is passed
// over silently.
void RemovePlayer(int list, const std::string& name) {
  const int slot = FindPlayer(list, name);
  if (slot < 0) return;
  EmptySlot(list, slot);
  PrintMasked(kDisplayGeneral, "%s removed from %s list.\n", name.c_str(), kListNames[list]);
}

// A special player's book or personality file: the path is stored only
// when the file can be read now. Answers false when it cannot.
bool AttachPlayerFile(bool book, const char* name, std::string* stored) {
  // The extension is added only when it occurs nowhere in the name: for a book, "sharp" becomes
  // book_directory/sharp.bin, while "sharp.bin" stays as typed.
  std::string path = std::string(book ? book_directory : personality_directory) + "/" + name;
  const char* extension = book ? ".bin" : ".cpf";
  if (std::strstr(name, extension) == nullptr) path += extension;
  // Opened only to test that it can be read; ApplySpecialPlayer opens the book again when the
  // player is named. On failure the path stored earlier is kept.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    PrintMasked(kDisplayAlways, "ERROR  %s file %s can not be opened\n",
                book ? "book" : "personality", path.c_str());
    return false;
  }
  std::fclose(file);
  *stored = path;
  return true;
}

// Works through the words from left to right, so "+guest book sharp" on the SP list first adds the
// player and then attaches the book to the slot just filled. "book" and "personality" consume the
// following word as the file name.
void EditPlayerList(int list) {
  int special = -1;  // the SP slot that "book" and "personality" go to
  for (int item = 2; item < token_count; item++) {
    const char* word = tokens[item];
    if (word[0] == '+') {
      const int slot = AddPlayer(list, word + 1);
      if (list == kSpecialList && slot >= 0) special = slot;
    } else if (word[0] == '-') {
      RemovePlayer(list, word + 1);
    } else if (std::strcmp(word, "clear") == 0) {
      for (int slot = 0; slot < kPlayerListSlots; slot++) EmptySlot(list, slot);
    } else if (special >= 0 && std::strcmp(word, "book") == 0) {
      // A file that cannot be opened ends the command here; edits made by earlier words stay in
      // place.
      if (!AttachPlayerFile(true, tokens[++item], &special_player_book[special])) return;
    } else if (special >= 0 && std::strcmp(word, "personality") == 0) {
      if (!AttachPlayerFile(false, tokens[++item], &special_player_personality[special])) return;
    } else {
      std::printf("error, name must be preceeded by +/- flag.\n");
    }
  }
}

// A selection book that is none of the three opened at start-up was opened
// for a special player and is closed when another takes its place.
void ReplaceSelectionBook(FILE* next) {
  FILE* current = selection_book_stream;
  // The three start-up streams must stay open because they can be selected again, as
  // CommandComputer does. Comparing with next keeps a stream from being closed just as it is
  // installed.
  const bool own = current != nullptr && current != next && current != main_book_stream &&
                   current != books_stream && current != computer_book_stream;
  if (own) std::fclose(current);
  selection_book_stream = next;
}

// The factor before the first such opponent and what he made of it: naming
// him again, in this game or a later one, must not raise it further.
int blocked_pawn_base = 0;
int blocked_pawn_scaled = 0;
bool blocked_pawn_applied = false;

void ScaleBlockedPawnFactor() {
  // A factor that differs from the last scaled value was changed elsewhere and becomes the new
  // base. With 100, the first call gives 150 and a second call gives 150 again; if the factor is
  // set to 80 in between, the next call gives 120.
  if (!blocked_pawn_applied || blocked_pawn_scale_factor != blocked_pawn_scaled) {
    blocked_pawn_base = blocked_pawn_scale_factor;
  }
  blocked_pawn_scaled = static_cast<int>(blocked_pawn_base * 1.5);
  blocked_pawn_scale_factor = blocked_pawn_scaled;
  blocked_pawn_applied = true;
}

void ApplyGrandmaster(int resign_cap, int width, int moves) {
  book_width = width;
  draw_acceptance = 1;
  kibitz_level = 0;
  // The cap can only lower the threshold: with a cap of 6, 9 becomes 6 but 5 stays 5.
  resign_threshold = std::min(resign_threshold, resign_cap);
  resign_moves = moves;
  draw_offer_moves = 4;
}

// The player's own book becomes the selection book, his personality is
// loaded as it stands: the path is never put into a command line, where
// blanks, ';' or '=' would split it.
void ApplySpecialPlayer(SearchBlock* block, int slot, const std::string& name) {
  PrintMasked(kDisplayGeneral, "playing a special player!\n");
  const std::string& book = special_player_book[slot];
  if (!book.empty()) {
    FILE* stream = std::fopen(book.c_str(), "rb");
    // A file below the minimum size is treated like one that failed to open: it is closed here and
    // the current selection book stays in use.
    if (stream != nullptr && BookFileSize(stream) < kBookMinimumBytes) {
      std::fclose(stream);
      stream = nullptr;
    }
    if (stream == nullptr) {
      PrintMasked(kDisplayAlways, "Error!  unable to open %s for player %s.\n", book.c_str(),
                  name.c_str());
    } else {
      // From here selection_book_stream owns the stream, and a later replacement closes it.
      ReplaceSelectionBook(stream);
    }
  }
  // Copied: loading may empty the slot.
  const std::string personality = special_player_personality[slot];
  if (!personality.empty()) LoadPersonality(block, personality.c_str());
}

// The lists are applied in a fixed order and later ones win. A name on both the kibitz and the GM
// list ends with kibitz_level 0; one on both GM and IM gets the IM width and move count, but a
// resign threshold of at most 6. The special player comes last, so the lines of his personality
// file can override what the other lists set.
void ApplyPlayerLists(SearchBlock* block, const std::string& name) {
  if (FindPlayer(kBlockedList, name) >= 0) ScaleBlockedPawnFactor();
  if (FindPlayer(kKibitzList, name) >= 0) kibitz_level = 4;
  if (FindPlayer(kComputerList, name) >= 0) {
    PrintMasked(kDisplayGeneral, "playing a computer!\n");
    shared->opponent_is_engine = 1;
    book_width = 1;
    time_usage_percent = 0;
  }
  if (FindPlayer(kGrandmasterList, name) >= 0) {
    PrintMasked(kDisplayGeneral, "playing a GM!\n");
    ApplyGrandmaster(6, 3, 4);
  }
  if (FindPlayer(kInternationalMasterList, name) >= 0) {
    PrintMasked(kDisplayGeneral, "playing an IM!\n");
    ApplyGrandmaster(9, 4, 5);
  }
  const int special = FindPlayer(kSpecialList, name);
  if (special >= 0) ApplySpecialPlayer(block, special, name);
}

// The opponent plays the side to move.
void SetPlayerTags(const char* name) {
  char* opponent = wtm ? game_tag_white : game_tag_black;
  char* engine = wtm ? game_tag_black : game_tag_white;
  // A name that does not fit is cut to kTagTextSize - 1 characters and still terminated.
  std::snprintf(opponent, kTagTextSize, "%s", name);
  std::snprintf(engine, kTagTextSize, "Olvane %s", version_text);
}

bool ParseRating(const char* text, int* value) {
  // strtol would accept an empty word as 0, with end already at the terminator, so it is refused
  // first.
  if (text[0] == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  // The whole word must be a number from 0 to 9999, so "2400x" is refused. The caller's value is
  // written only on success.
  if (*end != '\0' || errno == ERANGE || number < 0 || number > 9999) return false;
  *value = static_cast<int>(number);
  return true;
}

// Each test relies on the ones before it: 2500 against 2300 differs by 200, passes the first two
// limits and yields -20. An engine opponent gives 1 whatever the ratings.
int DrawScoreForRatings(int own, int opponent) {
  if (shared->opponent_is_engine) return 1;
  const int difference = own - opponent;
  if (difference < 0) return 20;
  if (difference <= 99) return 1;
  if (difference <= 299) return -20;
  if (difference <= 499) return -30;
  return -50;
}

}  // namespace

int CommandList(SearchBlock*) {
  const int list = FindListNumber(tokens[1]);
  if (list < 0) {
    std::printf("usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n");
    return kCommandDone;
  }
  if (token_count == 2) {
    PrintPlayerList(list);
  } else {
    EditPlayerList(list);
  }
  return kCommandDone;
}

int CommandName(SearchBlock* block) {
  if (token_count < 2) {
    std::printf("usage:  name <name>\n");
    return kCommandDone;
  }
  // A copy is needed: loading a personality runs commands that overwrite the tokens, and the name
  // is lower-cased below.
  std::string name = tokens[1];
  // Done before the lower-casing, so the game tags keep the name as typed.
  SetPlayerTags(name.c_str());
  PrintMasked(kDisplayGeneral, "Olvane %s vs %s\n", version_text, name.c_str());
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // In tournament play the lists are ignored, but the tags and the greeting are still set and
  // sent.
  if (!tournament_play) ApplyPlayerLists(block, name);
  std::printf("tellicsnoalias kibitz Hello from Olvane v%s! (%d cpus)\n", version_text,
              std::max(shared->threads_wanted, 1));
  std::fflush(stdout);
  return kCommandDone;
}

int CommandComputer(SearchBlock*) {
  PrintMasked(kDisplayGeneral, "playing a computer!\n");
  draw_acceptance = 1;
  book_width = 1;
  shared->opponent_is_engine = 1;
  resign_threshold = 9;
  time_usage_percent = 0;
  // Goes through ReplaceSelectionBook so that a book opened for a special player is closed.
  // Without a computer book the general one is used.
  ReplaceSelectionBook(computer_book_stream != nullptr ? computer_book_stream : books_stream);
  return kCommandDone;
}

int CommandRating(SearchBlock*) {
  int own = 0;
  int opponent = 0;
  // Both numbers are parsed into locals first, so a bad second rating leaves the stored ratings
  // and the draw score unchanged.
  if (token_count < 3 || !ParseRating(tokens[1], &own) || !ParseRating(tokens[2], &opponent)) {
    std::printf("usage:  rating <olvane> <opponent>\n");
    return kCommandDone;
  }
  // Only a pair of zeros is replaced by the defaults; a single zero is taken as given.
  if (own == 0 && opponent == 0) {
    own = 2500;
    opponent = 2300;
  }
  rating_self = own;
  rating_opponent = opponent;
  // Uses the opponent kind known at this moment; a later "computer" or "name" does not recompute
  // the score.
  draw_score_setting = DrawScoreForRatings(own, opponent);
  if (log_stream != nullptr) {
    std::fprintf(log_stream, "Olvane's rating: %d.\n", rating_self);
    std::fprintf(log_stream, "opponent's rating: %d.\n", rating_opponent);
  }
  return kCommandDone;
}
