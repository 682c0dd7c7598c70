// The player lists and what the engine knows of its opponent.
//
// Six lists of up to 128 names, filled by "list" lines (normally in the rc
// file), say what kind of player a name given by "name" is: blocked-pawn
// specialist, kibitz partner, computer, grandmaster, international master,
// or a special player who brings his own book and personality file. Names
// are compared exactly; "name" lower-cases its argument, so lists hold
// lower-case names.
#pragma once

#include <array>
#include <optional>
#include <string>

enum PlayerList : int {
  kKibitzList = 0,   // "AK"
  kBlockedList = 1,  // "B"
  kComputerList = 2,
  kGrandmasterList = 3,
  kInternationalMasterList = 4,
  kSpecialList = 5,  // "SP"
};

inline constexpr int kPlayerListCount = 6;
inline constexpr int kPlayerListSlots = 128;

using PlayerSlots = std::array<std::optional<std::string>, kPlayerListSlots>;

// An empty slot holds nothing.
extern std::array<PlayerSlots, kPlayerListCount> player_lists;
// Per slot of the SP list: the paths of the player's book and personality
// file, empty when he has none.
extern std::array<std::string, kPlayerListSlots> special_player_book;
extern std::array<std::string, kPlayerListSlots> special_player_personality;

// The ratings of the "rating" command are book/learn_settings.h.
