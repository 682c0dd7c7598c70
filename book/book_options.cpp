// The "book" command: switching the book off and on, the selection
// settings, and the creation line.
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book_create.h"
#include "book/book_file.h"
#include "book/book_settings.h"
#include "book/book_streams.h"
#include "game/directories.h"
#include "output/output.h"

namespace {

// Tokens match only as whole, case-sensitive words; abbreviations are not accepted.
bool Is(const char* token, const char* word) {
  return std::strcmp(token, word) == 0;
}

// A file that is too short or of an older version is no book.
FILE* OpenBookFile(const std::string& path, bool* writable) {
  // Update mode comes first because "rb+" fails on a file that may only be read. The second
  // attempt then yields a read-only stream, and writable stays false to tell the caller so.
  FILE* stream = std::fopen(path.c_str(), "rb+");
  *writable = stream != nullptr;
  if (stream == nullptr) stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return nullptr;
  // Size is tested before version, so the version word is read only from a file of at least
  // kBookMinimumBytes.
  if (BookFileSize(stream) < kBookMinimumBytes || ReadBookVersion(stream) < kBookVersionWord) {
    PrintMasked(kDisplayAlways, "ERROR!  [%s] is no book of version 1.0 or later\n", path.c_str());
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

void TurnBookOn() {
  // With a main book already open the command does nothing and prints nothing; "book off" has to
  // close it before another file can be opened.
  if (main_book_stream != nullptr) return;
  const std::string directory(book_directory);
  bool writable = false;
  main_book_stream = OpenBookFile(directory + "/book.bin", &writable);
  // OpenBookFile may set writable and still reject the file, so the stream is tested too. This
  // must come before books.bin is opened, which overwrites the local flag.
  main_book_writable = main_book_stream != nullptr && writable;
  if (main_book_stream == nullptr) {
    PrintMasked(kDisplayAlways, "unable to open book file [%s/book.bin].\n", book_directory);
    return;
  }
  // books.bin is optional: when it cannot be opened, books_stream stays null and the main book is
  // enabled all the same.
  if (books_stream == nullptr) books_stream = OpenBookFile(directory + "/books.bin", &writable);
  PrintMasked(kDisplayAlways, "book file enabled.\n");
}

void SetMask(int token_count, const char* const* tokens) {
  if (token_count < 4 || (!Is(tokens[2], "accept") && !Is(tokens[2], "reject"))) {
    PrintMasked(kDisplayAlways, "usage:  book mask accept|reject value\n");
    return;
  }
  const uint32_t marks = ParseMoveMarks(tokens[3]);
  if (Is(tokens[2], "accept")) {
    // The new marks replace the mask rather than add to it, and are cleared from the other mask so
    // that no mark is both accepted and rejected. From the defaults, accepting marks 0x02 leaves
    // the accept mask at 0x02 and takes the reject mask from 3 to 1.
    book_accept_mask = marks;
    book_reject_mask &= ~marks;
  } else {
    book_reject_mask = marks;
    book_accept_mask &= ~marks;
  }
}

void SetRandom(int token_count, const char* const* tokens) {
  if (token_count < 3) {
    PrintMasked(kDisplayAlways, "usage:  book random <n>\n");
    return;
  }
  book_random = std::atoi(tokens[2]);
  if (book_random == 0) {
    PrintMasked(kDisplayAlways, "play best book line after search.\n");
  } else if (book_random == 1) {
    PrintMasked(kDisplayAlways, "choose from book moves randomly (using weights.)\n");
  } else {
    PrintMasked(kDisplayAlways, "valid options are 0-1.\n");
  }
}

// DecideBookMove compares this with the last kept candidate in tournament play. At 20, a candidate
// played 19 times ends the weighted choice, while one played 20 times keeps it.
void SetTrigger(int token_count, const char* const* tokens) {
  if (token_count < 3) {
    PrintMasked(kDisplayAlways, "usage:  book trigger <n>\n");
    return;
  }
  book_trigger = std::atoi(tokens[2]);
  PrintMasked(kDisplayAlways, "search book moves if the most popular was not played\n");
  PrintMasked(kDisplayAlways, "at least %d times.\n", book_trigger);
}

void SetWidth(int token_count, const char* const* tokens) {
  if (token_count < 3) {
    PrintMasked(kDisplayAlways, "usage:  book width <n>\n");
    return;
  }
  book_width = std::atoi(tokens[2]);
  PrintMasked(kDisplayAlways, "choose from %d best moves.\n", book_width);
}

// "<file> create <pgn> maxply [minplay] [win/lose %]".
void CreateFromCommand(SearchBlock* block, int token_count, const char* const* tokens) {
  if (token_count < 4) {
    PrintMasked(kDisplayAlways, "usage:  <binfile> create <pgn-filename> ");
    PrintMasked(kDisplayAlways, "maxply [minplay] [win/lose %%]\n");
    return;
  }
  BookBuildSettings settings;
  std::string name(tokens[0]);
  if (name.find(".bin") == std::string::npos) name += ".bin";
  // A bare name goes into the book directory, while a name with a slash is used as given: "small"
  // becomes "small.bin" in book_directory, "tmp/small" becomes "tmp/small.bin".
  if (name.find('/') == std::string::npos) name = std::string(book_directory) + "/" + name;
  settings.output_path = name;
  settings.pgn_path = tokens[2];
  settings.max_ply = std::atoi(tokens[3]);
  // Omitted optional arguments keep the defaults of BookBuildSettings. The win/lose argument is a
  // percentage stored as a fraction, so 50 becomes 0.5.
  if (token_count > 4) settings.min_play = std::atoi(tokens[4]);
  if (token_count > 5) settings.win_lose = std::atof(tokens[5]) / 100;
  BookBuildCounts counts;
  CreateBook(block, settings, &counts);
}

}  // namespace

void RunBookCommand(SearchBlock* block, int token_count, const char* const* tokens) {
  // For "create" the first token is the output file's name, so this form is recognised by its
  // second token before the plain options are looked at.
  if (token_count > 1 && Is(tokens[1], "create")) {
    CreateFromCommand(block, token_count, tokens);
    return;
  }
  const char* option = token_count > 1 ? tokens[1] : "";
  if (Is(option, "off")) {
    CloseBookFiles();
    PrintMasked(kDisplayAlways, "book file disabled.\n");
  } else if (Is(option, "on")) {
    TurnBookOn();
  } else if (Is(option, "mask")) {
    SetMask(token_count, tokens);
  } else if (Is(option, "random")) {
    SetRandom(token_count, tokens);
  } else if (Is(option, "trigger")) {
    SetTrigger(token_count, tokens);
  } else if (Is(option, "width")) {
    SetWidth(token_count, tokens);
  } else {
    PrintMasked(kDisplayAlways, "usage:  book [option] [filename] [maxply] [minplay]\n");
  }
}
