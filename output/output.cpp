#include "output/output.h"

#include <cinttypes>
#include <cstdarg>

#include "common/score.h"
#include "common/shared_state.h"
#include "platform/platform.h"

FILE* log_stream = nullptr;
int console_colour = 1;

namespace {

// Long enough for every text below at the extremes of its arguments.
constexpr int kFormatBufferSize = 32;

bool ShouldCopyToLog(int mask) {
  if (log_stream == nullptr || shared == nullptr) return false;
  return shared->target_time > 99 || shared->engine_clock > 6000 || mask == kDisplayAlways;
}

// Escape codes mean nothing to a pipe or a file, so only a terminal gets them.
const char* SelectTextColour(const char* escape_code) {
  if (console_colour != 0 && StdoutIsTerminal()) std::fputs(escape_code, stdout);
  return "";
}

// column: the seven-character form; otherwise the short signed form.
void FormatScoreText(char* buffer, int score, int wtm, bool column) {
  // 64-bit so that negating or taking |INT_MIN| stays defined.
  const int64_t s = score;
  const int64_t white_view = wtm ? s : -s;
  const int64_t a = s < 0 ? -s : s;
  const int size = kFormatBufferSize;
  if (a < kMateThreshold) {
    std::snprintf(buffer, size, column ? "%7.2f" : "%+.2f", static_cast<double>(white_view) * 0.01);
  } else if (a > kMateScore) {
    const bool plus = white_view >= 0;
    std::snprintf(buffer, size, "%s",
                  column ? (plus ? " +infnty" : " -infnty") : (plus ? "+infnty" : "-infnty"));
  } else if (s == 32766 || s == -32767) {
    const bool white_mates = (s == 32766) == (wtm != 0);
    std::snprintf(
        buffer, size, "%s",
        column ? (white_mates ? "   Mate" : "  -Mate") : (white_mates ? "Mate" : "-Mate"));
  } else {
    const int distance = static_cast<int>((kMateScore - a) / 2);
    const bool white_mates = white_view > 0;
    const char* format =
        column ? (white_mates ? "  Mat%.2d" : " -Mat%.2d") : (white_mates ? "Mat%.2d" : "-Mat%.2d");
    std::snprintf(buffer, size, format, distance);
  }
}

// Index 15 of the cell table is the dot of an empty dark square.
constexpr const char* kBoardCells[16] = {"<Q>", "<R>", "<B>", "   ", "<K>", "<N>", "<P>", "   ",
                                         "-P-", "-N-", "-K-", "   ", "-B-", "-R-", "-Q-", " . "};
constexpr int kDarkSquareCell = 15;
constexpr const char* kRankSeparator = "       +---+---+---+---+---+---+---+---+\n";

const char* BoardCell(int piece, int file, int rank) {
  if (piece == 0 && (file + rank) % 2 == 0) return kBoardCells[kDarkSquareCell];
  // A code outside the table (a corrupted board) shows as blank, like the
  // unused codes inside it, so a diagram of a broken position still prints.
  if (piece < -7 || piece > 7) return kBoardCells[7];
  return kBoardCells[piece + 7];
}

}  // namespace

void PrintMasked(int mask, const char* format, ...) {
  const int display_mask = shared != nullptr ? shared->display_mask : kDefaultDisplayMask;
  va_list args;
  va_start(args, format);
  if ((mask & display_mask) != 0) {
    va_list console_args;
    va_copy(console_args, args);
    std::vfprintf(stdout, format, console_args);
    va_end(console_args);
  }
  std::fflush(stdout);
  if (ShouldCopyToLog(mask)) {
    std::vfprintf(log_stream, format, args);
    std::fflush(log_stream);
  }
  va_end(args);
}

const char* SelectNormalTextColour() {
  return SelectTextColour("\033[0m");
}

// Black text on a bright white background.
const char* SelectHighlightTextColour() {
  return SelectTextColour("\033[30;107m");
}

const char* FormatTimeColumn(unsigned centiseconds) {
  thread_local char buffer[kFormatBufferSize];
  if (centiseconds > 5999) {
    std::snprintf(buffer, sizeof buffer, "%3u:%02u", centiseconds / 6000, centiseconds / 100 % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%6.2f", centiseconds * 0.01);
  }
  return buffer;
}

const char* FormatTimeShort(unsigned centiseconds) {
  thread_local char buffer[kFormatBufferSize];
  if (centiseconds > 5999) {
    std::snprintf(buffer, sizeof buffer, "%u:%02u", centiseconds / 6000, centiseconds / 100 % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", centiseconds * 0.01);
  }
  return buffer;
}

const char* FormatHoursMinutes(unsigned centiseconds) {
  thread_local char buffer[kFormatBufferSize];
  std::snprintf(buffer, sizeof buffer, "%3u:%02u", centiseconds / 360000, centiseconds / 6000 % 60);
  return buffer;
}

const char* FormatScoreColumn(int score, int wtm) {
  thread_local char buffer[kFormatBufferSize];
  FormatScoreText(buffer, score, wtm, true);
  return buffer;
}

const char* FormatScore(int score, int wtm) {
  thread_local char buffer[kFormatBufferSize];
  FormatScoreText(buffer, score, wtm, false);
  return buffer;
}

const char* FormatByteCount(uint64_t value, int is_bytes) {
  thread_local char buffer[kFormatBufferSize];
  const uint64_t mega = is_bytes ? 1048576 : 1000000;
  const uint64_t kilo = is_bytes ? 1024 : 1000;
  if (value >= mega && value % mega == 0) {
    std::snprintf(buffer, sizeof buffer, "%4" PRIu64 "M", value / mega);
  } else if (value < kilo) {
    std::snprintf(buffer, sizeof buffer, "%5" PRIu64, value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%4" PRIu64 "K", value / kilo);
  }
  return buffer;
}

void PrintBoardDiagram(FILE* stream, const Position* position) {
  if (stream == nullptr) return;
  std::fprintf(stream, "\n%s", kRankSeparator);
  for (int rank = 7; rank >= 0; --rank) {
    std::fprintf(stream, "   %2d  ", rank + 1);
    for (int file = 0; file < 8; ++file) {
      std::fprintf(stream, "|%s", BoardCell(position->board[rank * 8 + file], file, rank));
    }
    std::fprintf(stream, "|\n%s", kRankSeparator);
  }
  std::fprintf(stream, "         a   b   c   d   e   f   g   h\n\n");
}
