#include "book/book_streams.h"

#include <cinttypes>
#include <string>

#include "book/book_layout.h"
#include "output/output.h"

FILE* main_book_stream = nullptr;
FILE* books_stream = nullptr;
FILE* computer_book_stream = nullptr;
FILE* selection_book_stream = nullptr;
bool main_book_writable = false;

namespace {

// A file shorter than an empty book cannot be read as one; it is closed
// here once instead of failing at every position.
FILE* RefuseShortFile(FILE* stream, const std::string& path) {
  if (stream == nullptr) return nullptr;
  const long size = BookFileSize(stream);
  if (size >= kBookMinimumBytes) return stream;
  PrintMasked(kDisplayAlways, "ERROR!  book file [%s] is too short to be a book (%ld bytes)\n",
              path.c_str(), size);
  std::fclose(stream);
  return nullptr;
}

int OpenMainBook(const char* directory) {
  const std::string path = std::string(directory) + "/book.bin";
  // Mode rb+ opens only an existing file, so a missing book.bin is not created. The second try,
  // for reading, finds a file that merely refuses update.
  FILE* stream = std::fopen(path.c_str(), "rb+");
  int found = kBookWritable;
  if (stream == nullptr) {
    found = kBookReadOnly;
    stream = std::fopen(path.c_str(), "rb");
    if (stream != nullptr) {
      PrintMasked(kDisplayGeneral, "unable to open book file [%s] for \"write\".\n", path.c_str());
      PrintMasked(kDisplayGeneral, "learning is disabled\n");
    } else {
      PrintMasked(kDisplayGeneral, "unable to open book file [%s].\n", path.c_str());
      PrintMasked(kDisplayGeneral, "book is disabled\n");
    }
  }
  main_book_stream = RefuseShortFile(stream, path);
  // found may still say writable after the size check closed the file, so the flag and the result
  // both look at the stream too.
  main_book_writable = main_book_stream != nullptr && found == kBookWritable;
  return main_book_stream != nullptr ? found : kBookMissing;
}

void CloseStream(FILE** stream) {
  if (*stream != nullptr) std::fclose(*stream);
  *stream = nullptr;
}

}  // namespace

int OpenBookFiles(const char* directory) {
  CloseBookFiles();
  int found = OpenMainBook(directory);

  const std::string books_path = std::string(directory) + "/books.bin";
  FILE* stream = std::fopen(books_path.c_str(), "rb");
  if (stream == nullptr) {
    PrintMasked(kDisplayGeneral, "unable to open book file [%s].\n", books_path.c_str());
  }
  books_stream = RefuseShortFile(stream, books_path);
  selection_book_stream = books_stream;

  const std::string computer_path = std::string(directory) + "/bookc.bin";
  stream = std::fopen(computer_path.c_str(), "rb");
  if (stream != nullptr) {
    PrintMasked(kDisplayGeneral, "found computer opening book file [%s].\n", computer_path.c_str());
  }
  computer_book_stream = RefuseShortFile(stream, computer_path);

  if (main_book_stream != nullptr && ReadBookVersion(main_book_stream) < kBookVersionWord) {
    PrintMasked(kDisplayAlways, "\nERROR!  book.bin not made by version 1.0 or later\n");
    CloseStream(&main_book_stream);
    CloseStream(&books_stream);
    // It shared the stream just closed, so it goes null as well; bookc.bin stays open.
    selection_book_stream = nullptr;
    main_book_writable = false;
    found = kBookMissing;
  }
  return found;
}

void CloseBookFiles() {
  // The selection stream may be a file of its own or share one of the others. This is settled
  // before the CloseStream calls, because they null the pointers, and a shared stream would then
  // look separate and be closed twice.
  const bool own_selection =
      selection_book_stream != nullptr && selection_book_stream != books_stream &&
      selection_book_stream != computer_book_stream && selection_book_stream != main_book_stream;
  if (own_selection) std::fclose(selection_book_stream);
  selection_book_stream = nullptr;
  main_book_writable = false;
  CloseStream(&main_book_stream);
  CloseStream(&books_stream);
  CloseStream(&computer_book_stream);
}

const char* BookStreamName(FILE* stream) {
  // Without the null test a null stream would match a book that is not open and get its name.
  if (stream != nullptr && stream == main_book_stream) return "book.bin";
  if (stream != nullptr && stream == books_stream) return "books.bin";
  if (stream != nullptr && stream == computer_book_stream) return "bookc.bin";
  return "selection book";
}
