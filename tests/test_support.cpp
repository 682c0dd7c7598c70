#include "test_support.h"

#include <filesystem>

#include "common/shared_state.h"
#include "control/startup.h"

void InitEngineForTests() {
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
}

std::string SharedDataPath(const std::string& file) {
  std::filesystem::path path = std::filesystem::path(OLVANE_SHARED_DATA) / file;
  return std::filesystem::exists(path) ? path.string() : std::string();
}
