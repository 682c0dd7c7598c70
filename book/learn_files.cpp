#include "book/learn_files.h"

#include <cstdint>
#include <ctime>

#include "book/book_record.h"
#include "book/learn_settings.h"
#include "game/game_tags.h"
#include "output/output.h"

FILE* book_learn_stream = nullptr;
FILE* position_store_stream = nullptr;
FILE* position_log_stream = nullptr;
bool position_store_writable = false;

namespace {

// Streams whose failed write was reported already.
bool book_log_failure_told = false;
bool position_log_failure_told = false;

void ReportLearningOff(const std::string& path) {
  PrintMasked(kDisplayGeneral, "unable to open position learning file [%s].\n", path.c_str());
  PrintMasked(kDisplayGeneral, "learning disabled.\n");
  learn_flags &= ~kPositionLearning;
}

long FileSize(FILE* stream) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
  return std::ftell(stream);
}

// Opened for reading, and something to read (a directory opens, but does
// not read).
bool Readable(FILE* stream) {
  uint8_t byte;
  const bool readable =
      std::fseek(stream, 0, SEEK_SET) == 0 && std::fread(&byte, 1, 1, stream) == 1;
  // A failed read leaves the end-of-file or error mark set, and it would otherwise stay on the
  // stream for later users.
  std::clearerr(stream);
  return readable;
}

// A new ring: no record yet, and the last slot before the first.
bool WriteEmptyRingHeader(FILE* stream) {
  uint8_t header[8];
  PutWord32(0, header);
  // One more than 0xFFFFFFFF wraps to 0 in 32 bits, so the slot after this one is slot 0.
  PutWord32(0xFFFFFFFFu, header + 4);
  return std::fseek(stream, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 8, stream) == 8 &&
         std::fflush(stream) == 0;
}

// An existing file that refuses update is kept for reading only; an empty
// one counts as missing and is made afresh.
void OpenPositionStore(const std::string& path) {
  FILE* stream = std::fopen(path.c_str(), "rb+");
  bool writable = stream != nullptr;
  if (stream == nullptr) stream = std::fopen(path.c_str(), "rb");
  if (stream != nullptr && (FileSize(stream) <= 0 || !Readable(stream))) {
    std::fclose(stream);
    stream = nullptr;
  }
  if (stream != nullptr && !writable) {
    PrintMasked(kDisplayGeneral, "unable to open position learning file [%s] for \"write\".\n",
                path.c_str());
    PrintMasked(kDisplayGeneral, "learned positions are used, new ones are not stored.\n");
  }
  if (stream == nullptr) {
    // Mode wb+ empties a file that exists, so this is reached only when neither open above gave a
    // file with something to read.
    stream = std::fopen(path.c_str(), "wb+");
    writable = stream != nullptr;
    if (stream != nullptr && !WriteEmptyRingHeader(stream)) {
      std::fclose(stream);
      stream = nullptr;
    }
  }
  position_store_stream = stream;
  position_store_writable = stream != nullptr && writable;
  if (stream == nullptr) ReportLearningOff(path);
}

void OpenPositionLog(const std::string& directory) {
  const std::string path = directory + "/position.lrn";
  // This look comes before the append open, because mode ab creates a missing file and would hide
  // that the log is new.
  FILE* existing = std::fopen(path.c_str(), "rb");
  const bool is_new = existing == nullptr || FileSize(existing) <= 0;
  if (existing != nullptr) std::fclose(existing);
  position_log_stream = std::fopen(path.c_str(), "ab");
  // The heading goes only into a new log. RunImportCommand takes a file whose first word is
  // "position" for a position log.
  if (position_log_stream != nullptr && is_new &&
      !AppendLearnText(position_log_stream, "position\n")) {
    std::fclose(position_log_stream);
    position_log_stream = nullptr;
  }
  if (position_log_stream == nullptr) ReportLearningOff(path);
}

void CloseStream(FILE** stream) {
  if (*stream != nullptr) std::fclose(*stream);
  *stream = nullptr;
}

}  // namespace

void OpenLearningFiles(const char* directory) {
  CloseLearningFiles();
  const std::string dir = directory;
  const std::string book_log = dir + "/book.lrn";
  book_learn_stream = std::fopen(book_log.c_str(), "ab");
  if (book_learn_stream == nullptr) {
    PrintMasked(kDisplayGeneral, "unable to open book learning file [%s].\n", book_log.c_str());
    PrintMasked(kDisplayGeneral, "learning disabled.\n");
    // Both bits go together; position learning has its own bit and is still tried below.
    learn_flags &= ~(kBookLearning | kResultLearning);
  }
  if ((learn_flags & kPositionLearning) == 0) return;
  OpenPositionStore(dir + "/position.bin");
  if ((learn_flags & kPositionLearning) == 0) return;
  OpenPositionLog(dir);
}

void CloseLearningFiles() {
  CloseStream(&book_learn_stream);
  CloseStream(&position_store_stream);
  CloseStream(&position_log_stream);
  position_store_writable = false;
  book_log_failure_told = false;
  position_log_failure_told = false;
}

// ReadEntryTags takes exactly three lines as the tags of an entry, so the number of lines here
// must stay in step with it.
std::string LearnEntryTags() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char date[32] = "0000.00.00";
  if (local != nullptr) {
    // tm_year counts from 1900 and tm_mon from 0, so year 100 and month 0 print as 2000 and 01.
    // When localtime gives null, the zero date stays.
    std::snprintf(date, sizeof date, "%4d.%02d.%02d", local->tm_year + 1900, local->tm_mon + 1,
                  local->tm_mday);
  }
  return std::string("[White \"") + game_tag_white + "\"]\n[Black \"" + game_tag_black +
         "\"]\n[Date \"" + date + "\"]\n";
}

bool AppendLearnText(FILE* stream, const std::string& text) {
  if (stream == nullptr) return false;
  // The flush is part of the test: fwrite can accept text into the buffer that then fails to reach
  // the file.
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
  if (written) return true;
  // A stream other than book_learn_stream counts as the position log, both for this flag and for
  // the name in the message.
  bool& told = stream == book_learn_stream ? book_log_failure_told : position_log_failure_told;
  if (!told) {
    PrintMasked(kDisplayAlways, "ERROR!  unable to write learning file [%s]\n",
                stream == book_learn_stream ? "book.lrn" : "position.lrn");
  }
  told = true;
  return false;
}
