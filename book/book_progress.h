// How far the game has left the opening book: the engine's moves since its
// last book move. Time allocation and book learning read it; a new position
// starts it again at 0.
#pragma once

extern int moves_since_book;
