// The players' names of the current game, as its PGN tags give them; the
// learning logs name the players of every entry with them.
#pragma once

inline constexpr int kGameTagSize = 128;

extern char game_tag_white[kGameTagSize];
extern char game_tag_black[kGameTagSize];
