// Helpers of the tool tests: a quiet one-thread engine whose search
// settings are put back after each test, suite files in a temporary
// directory, and the printed output of a command.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "control/control_fixture.h"
#include "search/search_settings.h"
#include "tools/tools.h"

class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_depth_ = depth_limit;
    saved_time_ = shared->fixed_move_time;
    saved_threads_ = shared->threads_wanted;
    saved_exitcnt_ = suite_exitcnt;
    // Only the lines that are always shown.
    shared->display_mask = 0xc00;
    shared->threads_wanted = 1;
    shared->fixed_move_time = 6000;
    depth_limit = 2;
  }
  void TearDown() override {
    depth_limit = saved_depth_;
    shared->fixed_move_time = saved_time_;
    shared->threads_wanted = saved_threads_;
    suite_exitcnt = saved_exitcnt_;
  }

  // Executes line as a command and answers what it printed.
  static std::string Run(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }

  // Writes text as file name of the temporary directory; answers its path.
  std::string WriteFile(const std::string& name, const std::string& text) const {
    directory_.Write(name, text);
    return directory_.File(name);
  }

  static int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      count++;
    }
    return count;
  }

  // The number after label at the start of a line (past its dots, blanks or
  // ": "); -1 without such a line.
  static long long NumberAfter(const std::string& output, const std::string& label) {
    size_t at = output.compare(0, label.size(), label) == 0 ? 0 : output.find("\n" + label);
    if (at == std::string::npos) return -1;
    at = output.find_first_not_of(".: ", at + (at == 0 ? 0 : 1) + label.size());
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(output[at]))) {
      return -1;
    }
    return std::stoll(output.substr(at));
  }

  // The value of a summary line of a suite's report.
  static int SummaryValue(const std::string& output, const std::string& label) {
    return static_cast<int>(NumberAfter(output, label));
  }

  TempDirectory directory_;
  ControlStateGuard state_guard_;

 private:
  int saved_depth_ = 0;
  int saved_time_ = 0;
  int saved_threads_ = 1;
  int saved_exitcnt_ = 99;
};
