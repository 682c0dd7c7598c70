#include "control/game_tags.h"

char game_tag_white[kGameTagSize] = "unknown";
char game_tag_black[kGameTagSize] = "unknown";
