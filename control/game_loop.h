// The game loop: one opponent move and one engine move per pass, for the
// rest of the program's life.
#pragma once

// Never returns; the program ends through "end"/"quit" or the end of
// standard input. For now it only reads lines and executes commands, and
// reports lines that are no command: the engine does not play moves yet.
[[noreturn]] void RunGameLoop();
