/*
 * Hands text to "./speak", doing nothing while speech_output is zero.
 */
#include "control/speech.h"

#include "platform/io.h"

int speech_output = 0;

void SpeakWord(const char* word) {
  if (!speech_output) return;
  while (*word == ' ') word++;
  RunProgram("./speak", word);
}
