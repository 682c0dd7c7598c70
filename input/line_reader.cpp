#include "input/line_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/protocol.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"

int command_source = kStandardInput;
int batch_input = 0;
int search_needs_input = 0;

namespace {

// A read never asks for more than this, as an interface's pipe expects.
constexpr size_t kReadChunk = 512;

char pending_input[kPendingInputSize];
size_t pending_length = 0;
// How many leading bytes of the buffer did not come from a person at a
// terminal: a line that holds any of them was not typed.
size_t untyped_length = 0;
// The start of an overlong line was dropped: drop up to its newline.
bool discarding_long_line = false;
bool standard_input_ended = false;
bool typed_line_mark = false;
// The typed line as it was taken, so that a line put into input_line later
// by other means never passes for it.
char typed_line[kLineBufferSize];

// The sources that a running script interrupted, innermost last, each with
// the input it had buffered and not yet handed out.
struct InterruptedSource {
  int source;
  std::string pending;
  size_t untyped;
};
std::vector<InterruptedSource> interrupted_sources;

bool ReadingTerminal() {
  return command_source == kStandardInput && StandardInputIsTerminal();
}

void DropFront(size_t count) {
  std::memmove(pending_input, pending_input + count, pending_length - count);
  pending_length -= count;
  pending_input[pending_length] = '\0';
  untyped_length = untyped_length > count ? untyped_length - count : 0;
}

const char* FindNewline() {
  return static_cast<const char*>(std::memchr(pending_input, '\n', pending_length));
}

void ReportLongLine() {
  PrintMasked(kDisplayAlways, "ERROR.  input line longer than %d characters ignored.\n",
              kMaxLineLength);
}

// Hands out the first whole line of the buffer, dropping overlong ones.
bool TakePendingLine(char* out, bool* typed) {
  for (;;) {
    const char* newline = FindNewline();
    if (newline == nullptr) {
      if (discarding_long_line) DropFront(pending_length);
      return false;
    }
    const size_t length = static_cast<size_t>(newline - pending_input);
    if (discarding_long_line || length > static_cast<size_t>(kMaxLineLength)) {
      if (!discarding_long_line) ReportLongLine();
      discarding_long_line = false;
      DropFront(length + 1);
      continue;
    }
    std::memcpy(out, pending_input, length);
    out[length] = '\0';
    if (char* cr = std::strchr(out, '\r')) *cr = ' ';
    *typed = untyped_length == 0;
    DropFront(length + 1);
    return true;
  }
}

// A full buffer without a newline can only hold part of an overlong line.
void DropOverlongStart() {
  if (pending_length < kPendingInputSize - 1 || FindNewline() != nullptr) return;
  ReportLongLine();
  DropFront(pending_length);
  discarding_long_line = true;
}

// The innermost interrupted source reads on; a last partial line of the
// script that ended joins its next line.
void ResumeInterruptedSource() {
  InterruptedSource outer = std::move(interrupted_sources.back());
  interrupted_sources.pop_back();
  if (pending_length + outer.pending.size() > kPendingInputSize - 1) {
    ReportLongLine();
    DropFront(pending_length);
  }
  std::memcpy(pending_input + pending_length, outer.pending.data(), outer.pending.size());
  untyped_length = pending_length + outer.untyped;
  pending_length += outer.pending.size();
  pending_input[pending_length] = '\0';
  command_source = outer.source;
}

int LineTaken(char* out, bool typed) {
  if (out == input_line && typed) {
    typed_line_mark = true;
    std::memcpy(typed_line, input_line, sizeof typed_line);
  }
  return kLineTaken;
}

}  // namespace

bool SearchReadsInput() {
  if (batch_input || command_source != kStandardInput) return false;
  return xboard_protocol || ics_protocol || StandardInputIsTerminal();
}

bool StandardInputEnded() {
  return standard_input_ended;
}

int PollInput() {
  if (!search_needs_input && !SearchReadsInput()) return 0;
  if (FindNewline() != nullptr) return 1;
  // A file has lines or its end to read.
  if (command_source != kStandardInput) return 1;
  // After its end a pipe always polls ready; the reader already knows.
  if (standard_input_ended) return 0;
  return SourceHasInput(kStandardInput) ? 1 : 0;
}

int FillInputBuffer() {
  const size_t room = kPendingInputSize - 1 - pending_length;
  const long count =
      ReadFromSource(command_source, pending_input + pending_length, std::min(room, kReadChunk));
  if (count < 0) {
    PrintMasked(kDisplayAlways, "ERROR!  input I/O stream is unreadable, exiting.\n");
    std::exit(1);
  }
  if (count > 0) {
    const size_t end = pending_length + static_cast<size_t>(count);
    // A NUL would end the text early and hide the rest of the line.
    std::replace(pending_input + pending_length, pending_input + end, '\0', ' ');
    if (!ReadingTerminal()) untyped_length = end;
    pending_length = end;
    pending_input[end] = '\0';
    return kLineTaken;
  }
  discarding_long_line = false;
  if (command_source != kStandardInput) {
    CloseSource(command_source);
    command_source = kStandardInput;
    if (!interrupted_sources.empty()) {
      ResumeInterruptedSource();
      // Back in an outer script, reading simply goes on there.
      if (command_source != kStandardInput) return kLineTaken;
    }
    return kCommandFileEnded;
  }
  standard_input_ended = true;
  return kStandardInputEnded;
}

int TakeInputLine(int wait, char* out) {
  out[0] = '\0';
  typed_line_mark = false;
  bool typed = false;
  if (TakePendingLine(out, &typed)) return LineTaken(out, typed);
  if (!wait) {
    if (!PollInput()) return kNoLineYet;
    DropOverlongStart();
    const int status = FillInputBuffer();
    if (status != kLineTaken) return status;
    return TakePendingLine(out, &typed) ? LineTaken(out, typed) : kNoLineYet;
  }
  for (;;) {
    DropOverlongStart();
    const int status = FillInputBuffer();
    if (status != kLineTaken) return status;
    if (TakePendingLine(out, &typed)) return LineTaken(out, typed);
  }
}

void SetCommandSource(int source) {
  // Every interrupted script ends too; standard input's buffered lines
  // are kept.
  while (!interrupted_sources.empty()) {
    if (command_source != source) CloseSource(command_source);
    DropFront(pending_length);
    ResumeInterruptedSource();
  }
  if (command_source != source) CloseSource(command_source);
  command_source = source;
}

bool PushCommandSource(int source) {
  if (interrupted_sources.size() >= kMaxNestedSources) {
    PrintMasked(kDisplayAlways, "ERROR.  command files nested more than %d deep.\n",
                static_cast<int>(kMaxNestedSources));
    CloseSource(source);
    return false;
  }
  interrupted_sources.push_back(
      {command_source, std::string(pending_input, pending_length), untyped_length});
  DropFront(pending_length);
  command_source = source;
  return true;
}

bool CommandSourceIsStandardInput() {
  return command_source == kStandardInput;
}

void DiscardPendingInput() {
  DropFront(pending_length);
  discarding_long_line = false;
}

void ResetLineReader() {
  SetCommandSource(kStandardInput);
  DiscardPendingInput();
  standard_input_ended = false;
  typed_line_mark = false;
}

bool TakeTypedLineMark() {
  const bool typed = typed_line_mark && std::strcmp(typed_line, input_line) == 0;
  typed_line_mark = false;
  return typed;
}
