// The current input line, its tokens, and the splitter and matcher that the
// command processor, the book commands and the tools share.
//
// A line holds at most 511 characters and a token at most 127; lines and
// tokens that do not fit are refused with a message rather than cut, since a
// cut line may well be a different command. Token positions a line does not
// fill hold the empty text, so a handler may read token 1 of a one-word line.
#pragma once

#include <cstddef>

inline constexpr int kLineBufferSize = 512;
inline constexpr int kMaxLineLength = kLineBufferSize - 1;
inline constexpr int kMaxTokens = 256;
inline constexpr int kTokenSize = 128;
inline constexpr int kMaxTokenLength = kTokenSize - 1;

// Delimiters of the command processor: a line with seven slashes is a FEN
// board and keeps its slashes in one token.
inline constexpr const char* kCommandDelimiters = " \t;=/";
inline constexpr const char* kFenDelimiters = " \t;=";
// kFenDelimiters for a line with seven slashes or more, else
// kCommandDelimiters.
const char* CommandDelimitersFor(const char* line);

extern char input_line[kLineBufferSize];
extern char tokens[kMaxTokens][kTokenSize];
extern int token_count;

// Splits line at every character of delimiters into out (at most 255
// tokens, runs of delimiters making no empty token) and answers the count.
// A line, a token or a token count beyond the buffers prints one message
// and answers 0, as for an empty line.
int TokenizeLine(const char* line, char (*out)[kTokenSize], const char* delimiters);

// Whether the last TokenizeLine call refused its line.
bool LastLineRefused();

// token_count = TokenizeLine(input_line, tokens, delimiters).
int RetokenizeInputLine(const char* delimiters);

// The tokens as a list of texts, for functions that take one.
const char* const* TokenTexts();

// The number of '/' characters in text.
int TallySlashes(const char* text);

// 1 when token equals command or is a leading part of it (the empty token
// is a part of every word), else 0.
int MatchCommandPrefix(const char* command, const char* token);

// Writes a composed command into input_line. A text that would not fit is
// refused with a message and input_line is left empty; answers whether the
// line was written.
bool ComposeInputLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number argument as atoi (whole) or atof (decimal, times scale) reads the
// start of text, 0 when there is none, kept within low..high: no setting
// holds more than the code that reads it can. A decimal that is no number
// ("nan") is 0.
int ReadIntegerInRange(const char* text, int low, int high);
int ReadDecimalInRange(const char* text, double scale, int low, int high);
