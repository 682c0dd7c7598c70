#include "book/learn_settings.h"

int learn_flags = 7;
int position_learn_trigger = 33;
int position_learn_cutoff = -200;

int rating_self = 0;
int rating_opponent = 0;
