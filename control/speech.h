// Spoken output: moves and game events read aloud by the external program
// "./speak" when speech is on.
#pragma once

// "speech on": speak moves and events.
extern int speech_output;

// Runs "./speak" with word (leading blanks dropped) as its one argument,
// without a shell, so that no text of a move or an event is ever read as a
// command. A missing program is no error.
void SpeakWord(const char* word);
