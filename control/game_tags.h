// The players' tag texts of the game record (128-byte texts).
#pragma once

inline constexpr int kGameTagSize = 128;

extern char game_tag_white[kGameTagSize];
extern char game_tag_black[kGameTagSize];
