#include "board/hash_keys.h"

void GenerateHashKeys() {}
