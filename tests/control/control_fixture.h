// Helpers of the control tests: standard input replaced by a pipe, a file
// or a pseudo-terminal, temporary directories, and the shared flags a test
// changes put back afterwards.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/shared_state.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/search_output.h"

// A fresh directory that is removed with everything in it.
class TempDirectory {
 public:
  TempDirectory() {
    char pattern[] = "/tmp/olvane-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    path_ = made != nullptr ? made : "/tmp";
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream out(File(name), std::ios::binary);
    out << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string path_;
};

// Puts fd in place of standard input for one test; the reader starts afresh
// and the engine's modes are put back afterwards.
class StandardInputSwap {
 public:
  explicit StandardInputSwap(int fd) : saved_(dup(0)) {
    dup2(fd, 0);
    close(fd);
    ResetLineReader();
  }
  ~StandardInputSwap() {
    ResetLineReader();
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

// A pipe whose read end becomes standard input; write() feeds it.
class PipeInput {
 public:
  PipeInput() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    write_end_ = ends[1];
    swap_ = new StandardInputSwap(ends[0]);
  }
  ~PipeInput() {
    CloseWriter();
    delete swap_;
  }
  void Write(const std::string& text) const {
    if (text.empty()) return;
    ASSERT_EQ(write(write_end_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriter() {
    if (write_end_ >= 0) close(write_end_);
    write_end_ = -1;
  }

 private:
  int write_end_ = -1;
  StandardInputSwap* swap_ = nullptr;
};

// A pseudo-terminal whose slave becomes standard input, as a person at a
// terminal types: in raw mode bytes pass as written, in the terminal's usual
// line mode a line arrives when its newline is typed.
class TerminalInput {
 public:
  explicit TerminalInput(bool raw = true) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    termios mode;
    tcgetattr(slave, &mode);
    if (raw) cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    swap_ = new StandardInputSwap(slave);
  }
  ~TerminalInput() {
    delete swap_;
    close(master_);
  }
  void Type(const std::string& text) const {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The bytes reach the slave side asynchronously.
    usleep(20000);
  }

 private:
  int master_ = -1;
  StandardInputSwap* swap_ = nullptr;
};

// Standard input read from a file of the given text.
inline int OpenTextAsFile(const TempDirectory& directory, const std::string& text) {
  directory.Write("input.txt", text);
  return open(directory.File("input.txt").c_str(), O_RDONLY);
}

// Puts back what the command and input tests change in the engine's state.
class ControlStateGuard {
 public:
  ControlStateGuard()
      : display_mask_(shared->display_mask),
        move_number_(shared->move_number),
        wtm_(wtm),
        xboard_(xboard_protocol),
        ics_(ics_protocol),
        analysis_(analysis_mode),
        log_(log_stream) {}
  ~ControlStateGuard() {
    shared->display_mask = display_mask_;
    shared->move_number = move_number_;
    shared->searching_own_move = 0;
    shared->ponder_search = 0;
    shared->seeking_ponder_move = 0;
    shared->halt_search = 0;
    shared->time_up = 0;
    wtm = wtm_;
    xboard_protocol = xboard_;
    ics_protocol = ics_;
    analysis_mode = analysis_;
    log_stream = log_;
    new_game_requested = 0;
    force_mode = 0;
    game_in_progress = 0;
  }

 private:
  int display_mask_, move_number_, wtm_, xboard_, ics_, analysis_;
  FILE* log_;
};

// Executes line as the command processor sees a line of a script.
inline int ExecuteLine(const char* line) {
  std::snprintf(input_line, sizeof input_line, "%s", line);
  return ExecuteCommand(shared->block_table[0]);
}

// What executing line printed.
inline std::string Printed(const std::string& line) {
  testing::internal::CaptureStdout();
  ExecuteLine(line.c_str());
  return testing::internal::GetCapturedStdout();
}

// The block of the game position.
inline SearchBlock* Game() {
  return shared->block_table[0];
}
