#include "control/search_output.h"

// "whisper 3" stores 3 + 16 = 19: the low four bits give level 3 and bit 0x10 picks the word
// "whisper".
int kibitz_level = 0;
int tell_channel = 0;
char tell_title[32] = "";
int post_thinking = 0;
int ics_protocol = 0;

// Not built yet.
void PrintVariation(SearchBlock*, int, int, int, int, PrincipalVariation*) {}

void ReportThinking(int, int, int, int, int, uint64_t, int, const char*) {}

void PrintSearchProgress(SearchBlock*, int, int, int) {}
