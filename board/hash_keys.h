// Zobrist keys of positions and the fixed random generator that draws them.
//
// Book and learning files store keys, so the keys must be the same in every
// run: they are the generator's first draws from a fixed seed table, in a
// fixed order.
#pragma once

#include <cstdint>

void GenerateHashKeys();
