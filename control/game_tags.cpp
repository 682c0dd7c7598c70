#include "control/game_tags.h"

char game_tag_white[kTagTextSize] = "";
char game_tag_black[kTagTextSize] = "";
