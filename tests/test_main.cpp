// Test entry point: the engine's global tables are built once, as start-up
// builds them, before any test runs.
#include <gtest/gtest.h>

#include "test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  InitEngineForTests();
  return RUN_ALL_TESTS();
}
