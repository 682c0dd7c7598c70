#include "input/protocol.h"

int xboard_protocol = 0;
int ics_protocol = 0;
