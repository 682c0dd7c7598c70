// olvane-dev tbgen: table files of one ending made by the test solver, so
// that tables can be tried with the engine by hand.
//
//   olvane-dev tbgen ENDING DIR [raw|compressed|both]
//
// Writes ENDING.qzw and ENDING.qzb (raw) and ENDING.qzw.qzc and
// ENDING.qzb.qzc (compressed) into DIR; the endings the captures and
// promotions reach are solved on the way but not written. The scan prefers
// the raw form, so a directory meant for the compressed one holds only that.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dev_commands.h"
#include "solver/retrograde.h"
#include "solver/table_writer.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

namespace {

int Usage() {
  std::printf("usage: olvane-dev tbgen ENDING DIR [raw|compressed|both]\n");
  return 2;
}

// The solver knows no en passant, so it takes no ending with pawns on both
// sides; and a table needs its index functions.
const char* WhyNot(const EndingDescriptor& ending) {
  if (ending.index_fn[0] == nullptr) return "it has no index function";
  const char* other_king = std::strchr(ending.ending_name + 1, 'k');
  const bool first_pawns = std::strchr(ending.ending_name, 'p') < other_king &&
                           std::strchr(ending.ending_name, 'p') != nullptr;
  const bool other_pawns = std::strchr(other_king, 'p') != nullptr;
  if (first_pawns && other_pawns) return "the solver has no en passant";
  return nullptr;
}

}  // namespace

int DevTbgen(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Usage();
  const std::string form = argc == 4 ? argv[3] : "both";
  if (form != "raw" && form != "compressed" && form != "both") return Usage();
  BuildTablebaseTables();
  const int id = FindEndingByName(argv[1]);
  if (id == 0) {
    std::printf("tbgen: no ending \"%s\"\n", argv[1]);
    return 1;
  }
  if (const char* reason = WhyNot(ending_table[id])) {
    std::printf("tbgen: %s cannot be made: %s\n", argv[1], reason);
    return 1;
  }
  const std::string directory = argv[2];
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  const solver::SolvedEnding& solved =
      solver::SolveEnding(solver::MaterialFromName(ending_table[id].ending_name));
  const solver::WrittenTables written = solver::WriteTableFiles(id, directory);
  if (!written.error.empty()) {
    std::printf("tbgen: %s\n", written.error.c_str());
    return 1;
  }
  if (form != "raw") {
    const std::string failed = solver::WriteCompressedTables(id, written, directory);
    if (!failed.empty()) {
      std::printf("tbgen: %s\n", failed.c_str());
      return 1;
    }
  }
  for (const std::string& path : written.path) {
    if (path.empty()) continue;
    if (form == "compressed") std::filesystem::remove(path, error);
    if (form != "compressed") std::printf("wrote %s\n", path.c_str());
    if (form != "raw") std::printf("wrote %s.qzc\n", path.c_str());
  }
  std::printf("%s: %" PRIu64 " positions, longest win %d moves\n", ending_table[id].ending_name,
              written.positions, solved.longest_win);
  return 0;
}
