#include "tools/annotate.h"

int annotating = 0;
