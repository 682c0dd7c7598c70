#include "game/pgn_reader.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"

char pgn_line_buffer[kPgnLineSize];
int pgn_line_pending = 0;
int pgn_line_number = 0;
int comment_play_value = 0;
char pgn_result_text[8] = "";
void (*pgn_fen_tag_action)(const char* fen) = nullptr;

namespace {

constexpr const char* kBlanks = " \t";
constexpr int kMaxCommentLines = 100;

// What the last piece of a long line left unread, and whether the piece
// ended inside its line (the next piece then starts no new line).
char carry[kPgnLineSize];
size_t carry_length = 0;
bool line_continues = false;
// Between the tag line of a game and its move text.
bool in_tag_section = false;

enum Piece { kNoMorePieces, kLineStart, kLineContinued };

// Answers of the steps inside one call, never handed out.
constexpr int kLineUsedUp = -10;
constexpr int kClosedWithoutItem = -11;
constexpr int kFenTagRead = -12;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

// "0-0" or "0-0-0", alone or with the marks a move may carry ("0-0+",
// "0-0-0#", "0-0?!"): its zeros are no move number.
bool IsCastlingInZeros(const char* text) {
  size_t length = 0;
  if (std::strncmp(text, "0-0-0", 5) == 0) {
    length = 5;
  } else if (std::strncmp(text, "0-0", 3) == 0) {
    length = 3;
  } else {
    return false;
  }
  return text[length + std::strspn(text + length, "+#!?")] == '\0';
}

bool BeginsWithLetter(const char* text) {
  return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

bool IsResultWord(const char* word) {
  return std::strcmp(word, "1-0") == 0 || std::strcmp(word, "0-1") == 0 ||
         std::strcmp(word, "1/2-1/2") == 0 || std::strcmp(word, "*") == 0;
}

// A leading move number such as "12." or "12..." (castling in zeros stays,
// also right after the number's dots, as in "12.0-0").
const char* SkipMoveNumber(const char* text, const char* digits) {
  if (IsCastlingInZeros(text)) return text;
  const char* dots = text + std::strspn(text, "0123456789");
  const char* after_dots = dots + std::strspn(dots, ".");
  if (dots > text && after_dots > dots && IsCastlingInZeros(after_dots)) return after_dots;
  return text + std::strspn(text, digits);
}

// Drops the rest of a physical line; false when the file ends first.
void SkipRestOfLine(FILE* stream) {
  carry_length = 0;
  if (!line_continues) return;
  line_continues = false;
  for (int c; (c = std::getc(stream)) != EOF && c != '\n';) {
  }
}

// Drops the rest of a word longer than a line; the line may end with it.
void SkipRestOfWord(FILE* stream) {
  int c;
  while ((c = std::getc(stream)) != EOF && c != '\n' && !IsBlank(c) && c != '\r') {
  }
  line_continues = c != EOF && c != '\n';
}

// Splits a full buffer at its last blank, keeping the rest for later.
size_t KeepTailForLater(FILE* stream, size_t length) {
  size_t blank = length;
  while (blank > 0 && !IsBlank(pgn_line_buffer[blank - 1])) blank--;
  line_continues = true;
  if (blank == 0) {
    PrintMasked(kDisplayAlways, "ERROR.  line %d: a word longer than %d characters is skipped.\n",
                pgn_line_number, kMaxPgnLineLength);
    SkipRestOfWord(stream);
    return 0;
  }
  carry_length = length - blank;
  std::memcpy(carry, pgn_line_buffer + blank, carry_length);
  return blank - 1;
}

Piece ReadFilePiece(FILE* stream) {
  const bool starts_line = !line_continues;
  size_t length = carry_length;
  std::memcpy(pgn_line_buffer, carry, carry_length);
  carry_length = 0;
  bool ended = false;
  bool read_any = length > 0;
  while (length < static_cast<size_t>(kMaxPgnLineLength)) {
    const int c = std::getc(stream);
    if (c == EOF || c == '\n') {
      ended = true;
      read_any = read_any || c == '\n';
      break;
    }
    read_any = true;
    pgn_line_buffer[length++] = (c == '\r' || c == '\0') ? ' ' : static_cast<char>(c);
  }
  if (!read_any && starts_line) return kNoMorePieces;
  if (starts_line) pgn_line_number++;
  if (!ended) {
    const int next = std::getc(stream);
    ended = next == '\n' || next == EOF;
    if (!ended) std::ungetc(next, stream);
  }
  line_continues = false;
  if (!ended) length = KeepTailForLater(stream, length);
  pgn_line_buffer[length] = '\0';
  return starts_line ? kLineStart : kLineContinued;
}

// A UTF-8 byte-order mark that some editors put at the start of a file.
void SkipByteOrderMark() {
  constexpr char kMark[] = "\xEF\xBB\xBF";
  const size_t length = sizeof kMark - 1;
  if (std::strncmp(pgn_line_buffer, kMark, length) != 0) return;
  std::memmove(pgn_line_buffer, pgn_line_buffer + length,
               std::strlen(pgn_line_buffer + length) + 1);
}

// The next piece of input into pgn_line_buffer.
Piece ReadPiece(FILE* stream) {
  if (stream != stdin) return ReadFilePiece(stream);
  const int status = TakeInputLine(1, pgn_line_buffer);
  if (status != kLineTaken) {
    pgn_line_buffer[0] = '\0';
    return kNoMorePieces;
  }
  pgn_line_number++;
  return kLineStart;
}

// Moves the next blank-separated word of pgn_line_buffer into word (which
// holds kPgnLineSize bytes). A '{' or '(' inside a word starts a new one
// and a '}' or ')' ends one, so "e4{good}e5" is a move, a comment, a move.
bool TakeWord(char* word) {
  const char* start = pgn_line_buffer + std::strspn(pgn_line_buffer, kBlanks);
  size_t length = std::strcspn(start, kBlanks);
  if (length == 0) {
    pgn_line_buffer[0] = '\0';
    return false;
  }
  const size_t opener = std::strcspn(start + 1, "{(") + 1;
  const size_t closer = std::strcspn(start, "})") + 1;
  if (opener < length) length = opener;
  if (closer < length) length = closer;
  std::memcpy(word, start, length);
  word[length] = '\0';
  std::memmove(pgn_line_buffer, start + length, std::strlen(start + length) + 1);
  return true;
}

bool IsExactName(const char* name, size_t length, const char* known) {
  return std::strlen(known) == length && std::strncmp(name, known, length) == 0;
}

char* KnownTagText(const char* name, size_t length) {
  static const struct {
    const char* name;
    char* text;
  } kKnownTags[] = {
      {"Event", game_tag_event},        {"Site", game_tag_site},
      {"Round", game_tag_round},        {"Date", game_tag_date},
      {"WhiteElo", game_tag_white_elo}, {"White", game_tag_white},
      {"BlackElo", game_tag_black_elo}, {"Black", game_tag_black},
      {"Result", game_tag_result},      {"FEN", game_tag_fen},
  };
  for (const auto& tag : kKnownTags) {
    if (IsExactName(name, length, tag.name)) return tag.text;
  }
  return nullptr;
}

// The quoted value that starts after quote, unescaped into value; false
// when the closing quote is missing.
bool ReadTagValue(const char* quote, char* value) {
  size_t length = 0;
  for (const char* c = quote + 1; *c != '\0'; c++) {
    if (*c == '"') {
      value[length] = '\0';
      return true;
    }
    if (*c == '\\' && (c[1] == '"' || c[1] == '\\')) c++;
    value[length++] = *c;
  }
  return false;
}

// Stores the tag of a tag line; answers whether it was a FEN tag.
bool StoreTagLine(const char* line) {
  const char* quote = std::strchr(line, '"');
  if (quote == nullptr) return false;
  char value[kPgnLineSize];
  if (!ReadTagValue(quote, value)) {
    PrintMasked(kDisplayAlways, "ERROR.  line %d: tag value without its closing quote: %s\n",
                pgn_line_number, line);
    return false;
  }
  const char* name = std::strchr(line, '[') + 1;
  name += std::strspn(name, kBlanks);
  const size_t length = std::strcspn(name, " \t\"]");
  char* text = KnownTagText(name, length);
  if (text == nullptr) return false;
  StoreTagText(text, value);
  if (text != game_tag_fen) return false;
  if (pgn_fen_tag_action != nullptr) pgn_fen_tag_action(game_tag_fen);
  return true;
}

// A line whose first word begins with '[': answers kPgnTagLine, or
// kFenTagRead for a FEN tag, which is no item of its own.
int TakeTagLine(FILE* stream) {
  if (!in_tag_section) game_tag_fen[0] = '\0';
  in_tag_section = true;
  std::memcpy(input_line, pgn_line_buffer, std::strlen(pgn_line_buffer) + 1);
  if (line_continues) {
    PrintMasked(kDisplayAlways, "ERROR.  line %d: tag line longer than %d characters ignored.\n",
                pgn_line_number, kMaxPgnLineLength);
    SkipRestOfLine(stream);
    return kPgnTagLine;
  }
  return StoreTagLine(pgn_line_buffer) ? kFenTagRead : kPgnTagLine;
}

// "Nf3 {play 80}": the play value of a comment right after the move.
void ReadPlayHint() {
  const char* rest = pgn_line_buffer + std::strspn(pgn_line_buffer, kBlanks);
  if (*rest != '{') return;
  const char* end = std::strchr(rest, '}');
  if (end == nullptr) return;
  const char* play = std::strstr(rest, "play");
  if (play == nullptr || play > end) return;
  const long value = std::strtol(play + 4, nullptr, 10);
  comment_play_value = static_cast<int>(value > INT_MAX   ? INT_MAX
                                        : value < INT_MIN ? INT_MIN
                                                          : value);
}

struct Nesting {
  int braces = 0;
  int variations = 0;
  int brackets = 0;
  bool Closed() const { return braces == 0 && variations == 0 && brackets == 0; }
};

void Count(int* depth, int change) {
  *depth += change;
  if (*depth < 0) *depth = 0;  // a stray closer closes nothing
}

// Blanks out the brackets of word and counts them.
void CountBrackets(char* word, Nesting* n) {
  for (char* c = word; *c != '\0'; c++) {
    switch (*c) {
      case '{':
        Count(&n->braces, 1);
        break;
      case '}':
        Count(&n->braces, -1);
        break;
      case '(':
      case ')':
        if (n->braces == 0) Count(&n->variations, *c == '(' ? 1 : -1);
        break;
      case '[':
      case ']':
        if (n->braces == 0) Count(&n->brackets, *c == '[' ? 1 : -1);
        break;
      default:
        continue;
    }
    *c = ' ';
  }
}

// The first piece of word becomes the suggestion when it reads as a move.
void NoteSuggestion(const char* word, char* suggestion) {
  const char* piece = word + std::strspn(word, kBlanks);
  const size_t length = std::strcspn(piece, kBlanks);
  if (length == 0 || length > static_cast<size_t>(kMaxSuggestionLength)) return;
  char text[kMaxSuggestionLength + 1];
  std::memcpy(text, piece, length);
  text[length] = '\0';
  const char* rest = SkipMoveNumber(text, "0123456789.");
  if (BeginsWithLetter(rest) || IsCastlingInZeros(rest)) std::memcpy(suggestion, text, length + 1);
}

// Reads through a comment or variation that word opens. Answers an item, or
// kClosedWithoutItem.
int ReadCommentOrVariation(FILE* stream, int mode, char* word) {
  const int start_line = pgn_line_number;
  Nesting nesting;
  char suggestion[kMaxSuggestionLength + 1] = "";
  for (;;) {
    CountBrackets(word, &nesting);
    if (suggestion[0] == '\0') NoteSuggestion(word, suggestion);
    if (nesting.Closed()) {
      if (mode != 1 || suggestion[0] == '\0') return kClosedWithoutItem;
      std::memcpy(input_line, suggestion, std::strlen(suggestion) + 1);
      return kPgnSuggestion;
    }
    while (!TakeWord(word)) {
      if (ReadPiece(stream) == kNoMorePieces) return kPgnEndOfFile;
      if (pgn_line_number - start_line >= kMaxCommentLines) {
        PrintMasked(kDisplayAlways, "ERROR.  comment spans over 100 lines, starting at line %d\n",
                    start_line);
        nesting = Nesting();
        word[0] = '\0';
        break;
      }
    }
  }
}

// Steps through the words of the move text until an item comes up, or
// kLineUsedUp.
int TakeMoveTextItem(FILE* stream, int mode) {
  char word[kPgnLineSize];
  for (;;) {
    if (!TakeWord(word)) {
      pgn_line_pending = 0;
      return kLineUsedUp;
    }
    if (std::strpbrk(word, "{(") != nullptr) {
      const int item = ReadCommentOrVariation(stream, mode, word);
      if (item != kClosedWithoutItem) return item;
      continue;
    }
    if (word[0] == ';') {  // a comment to the end of the line
      SkipRestOfLine(stream);
      pgn_line_pending = 0;
      return kLineUsedUp;
    }
    if (IsResultWord(word)) std::strcpy(pgn_result_text, word);
    const char* rest = SkipMoveNumber(word, "0123456789.");
    if (BeginsWithLetter(rest) || std::strchr(rest, '-') != nullptr) {
      std::memmove(input_line, rest, std::strlen(rest) + 1);
      ReadPlayHint();
      return kPgnMoveToken;
    }
  }
}

void ResetReader() {
  pgn_line_number = 0;
  pgn_line_pending = 0;
  pgn_line_buffer[0] = '\0';
  carry_length = 0;
  line_continues = false;
  in_tag_section = false;
  game_tag_fen[0] = '\0';
  pgn_fen_tag_action = nullptr;
}

}  // namespace

int NextPgnItem(FILE* stream, int mode) {
  if (stream == nullptr) {
    ResetReader();
    return 0;
  }
  if (mode == kPgnLineNumber) return pgn_line_number;
  comment_play_value = 0;
  pgn_result_text[0] = '\0';
  if (mode == kPgnSkipLine) {
    pgn_line_pending = 0;
    if (stream != stdin) SkipRestOfLine(stream);
    mode = kPgnMovesOnly;
  }
  for (;;) {
    if (!pgn_line_pending) {
      const Piece piece = ReadPiece(stream);
      if (piece == kNoMorePieces) return kPgnEndOfFile;
      if (piece == kLineStart && pgn_line_number == 1) SkipByteOrderMark();
      const char* first = pgn_line_buffer + std::strspn(pgn_line_buffer, kBlanks);
      if (piece == kLineStart && *first == '[') {
        const int item = TakeTagLine(stream);
        if (item == kPgnTagLine) return item;
        continue;
      }
      // An escape line: text for other programs.
      if (piece == kLineStart && pgn_line_buffer[0] == '%') continue;
      if (*first != '\0') in_tag_section = false;
      pgn_line_pending = 1;
    }
    const int item = TakeMoveTextItem(stream, mode);
    if (item != kLineUsedUp) return item;
  }
}

Move ParseMoveToken(SearchBlock* block, const char* text, int ply, int wtm) {
  const char* rest = SkipMoveNumber(text, "0123456789./-");
  if (!BeginsWithLetter(rest) && !IsCastlingInZeros(rest)) return 0;
  if (std::strcmp(rest, "exit") == 0) return kExitToken;
  char move[kMaxMoveTextLength + 1];
  const size_t length = strnlen(rest, sizeof move);
  if (length > static_cast<size_t>(kMaxMoveTextLength)) return 0;
  std::memcpy(move, rest, length + 1);
  return ParseMoveText(block, move, ply, wtm, 1, 0);
}

Move ReadMoveFromFile(SearchBlock* block, FILE* stream, int wtm) {
  char word[kMaxMoveTextLength + 1];
  int c;
  while ((c = std::getc(stream)) != EOF && std::isspace(c)) {
  }
  if (c == EOF) return kExitToken;
  size_t length = 0;
  bool too_long = false;
  for (; c != EOF && !std::isspace(c); c = std::getc(stream)) {
    if (length < static_cast<size_t>(kMaxMoveTextLength)) {
      word[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  word[length] = '\0';
  if (too_long) return 0;
  char* rest = word + (SkipMoveNumber(word, "0123456789.") - word);
  if (!BeginsWithLetter(rest) && !IsCastlingInZeros(rest)) return 0;
  if (std::strcmp(rest, "exit") == 0) return kExitToken;
  return ParseMoveText(block, rest, 0, wtm, 1, 0);
}
