// The analysis tools: what the commands may call of them.
//
// Test suites (with the solution list the search watches), the evaluation
// test, the benchmark and the annotation of games. Each runs to its end
// inside its command on the main thread; the searches they start may use
// helper threads. A suite's script lines reach the command processor above
// only through the hooks of tool_run.h.
#pragma once

#include "tools/annotate.h"
#include "tools/benchmark.h"
#include "tools/eval_test.h"
#include "tools/test_suite.h"
