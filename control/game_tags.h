// The players' tag texts of the game record (128-byte texts).
#pragma once

inline constexpr int kTagTextSize = 128;

extern char game_tag_white[kTagTextSize];
extern char game_tag_black[kTagTextSize];
