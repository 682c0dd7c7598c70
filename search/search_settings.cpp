#include "search/search_settings.h"

int null_reduction_min = 180;
int null_reduction_max = 240;
