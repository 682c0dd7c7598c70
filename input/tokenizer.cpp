#include "input/tokenizer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/output.h"

char input_line[kLineBufferSize];
char tokens[kMaxTokens][kTokenSize];
int token_count = 0;

namespace {

bool last_line_refused = false;

int RefuseLine(const char* reason) {
  PrintMasked(kDisplayAlways, "ERROR.  line ignored: %s.\n", reason);
  last_line_refused = true;
  return 0;
}

}  // namespace

int TokenizeLine(const char* line, char (*out)[kTokenSize], const char* delimiters) {
  last_line_refused = false;
  // Copied first: line may be one of the tokens.
  const size_t length = strnlen(line, kLineBufferSize);
  char copy[kLineBufferSize];
  if (length <= static_cast<size_t>(kMaxLineLength)) std::memcpy(copy, line, length + 1);
  // The token after the last one (and the 256th, always) stays empty.
  for (int i = 0; i < kMaxTokens; i++) out[i][0] = '\0';
  if (length > static_cast<size_t>(kMaxLineLength)) {
    return RefuseLine("longer than 511 characters");
  }
  int count = 0;
  for (const char* c = copy; *c != '\0';) {
    c += std::strspn(c, delimiters);
    const size_t size = std::strcspn(c, delimiters);
    if (size == 0) break;
    if (size > static_cast<size_t>(kMaxTokenLength)) {
      for (int i = 0; i < count; i++) out[i][0] = '\0';
      return RefuseLine("a word is longer than 127 characters");
    }
    if (count == kMaxTokens - 1) {
      for (int i = 0; i < count; i++) out[i][0] = '\0';
      return RefuseLine("more than 255 words");
    }
    std::memcpy(out[count], c, size);
    out[count][size] = '\0';
    count++;
    c += size;
  }
  return count;
}

bool LastLineRefused() {
  return last_line_refused;
}

int RetokenizeInputLine(const char* delimiters) {
  token_count = TokenizeLine(input_line, tokens, delimiters);
  return token_count;
}

const char* const* TokenTexts() {
  static const char* texts[kMaxTokens] = {};
  if (texts[0] == nullptr) {
    for (int i = 0; i < kMaxTokens; i++) texts[i] = tokens[i];
  }
  return texts;
}

int TallySlashes(const char* text) {
  int count = 0;
  for (; *text != '\0'; text++) count += *text == '/';
  return count;
}

const char* CommandDelimitersFor(const char* line) {
  return TallySlashes(line) >= 7 ? kFenDelimiters : kCommandDelimiters;
}

int MatchCommandPrefix(const char* command, const char* token) {
  const size_t length = std::strlen(token);
  return length <= std::strlen(command) && std::strncmp(command, token, length) == 0;
}

bool ComposeInputLine(const char* format, ...) {
  char text[2 * kLineBufferSize];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0 || length > kMaxLineLength) {
    input_line[0] = '\0';
    PrintMasked(kDisplayAlways, "ERROR.  composed command longer than 511 characters ignored.\n");
    return false;
  }
  std::memcpy(input_line, text, static_cast<size_t>(length) + 1);
  return true;
}

int ReadIntegerInRange(const char* text, int low, int high) {
  // strtoll saturates where the text goes beyond its range.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, low, high));
}

int ReadDecimalInRange(const char* text, double scale, int low, int high) {
  const double value = std::atof(text) * scale;
  if (std::isnan(value)) return std::clamp(0, low, high);
  return static_cast<int>(std::clamp<double>(value, low, high));
}
