#include "game/user_files.h"

#include "game/game_record.h"
#include "output/output.h"
#include "platform/files.h"

bool IsEnginesOwnFile(const char* path, FileUse use) {
  const char* what = nullptr;
  if (PathNamesOpenFile(path, game_record_stream)) what = "game record";
  if (PathNamesOpenFile(path, log_stream)) what = "log file";
  if (what == nullptr) return false;
  PrintMasked(kDisplayAlways, "ERROR.  %s is the engine's own %s; it is not %s.\n", path, what,
              use == kFileRun ? "run" : "written");
  return true;
}

bool FinishUserFile(FILE* file, const char* path) {
  const bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (std::fclose(file) == 0 && written) return true;
  PrintMasked(kDisplayAlways, "ERROR.  writing %s failed; the file is incomplete.\n", path);
  return false;
}
