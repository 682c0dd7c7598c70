// The rows of the evaluation parameter table as commands see them: listed,
// written as "evaluation" lines, and changed by number.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/bits.h"
#include "common/shared_state.h"
#include "control/commands.h"
#include "control/personality.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "output/output.h"

namespace {

// A whole decimal int, nothing else: "12x", "" and values beyond int are
// refused rather than read as something the user did not type.
bool ParseRowNumber(const char* text, int* value) {
  // An empty text must be refused here: strtol would return 0 and leave end on the terminator,
  // which the test below takes for a whole number.
  if (text[0] == '\0') return false;
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would refuse
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  // Where long is wider than int the INT limits do the refusing; where it is not, ERANGE does.
  if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

// The order of the tests decides: 80 divides by all three and gets 10 per line, 64 gets 16, 24
// gets 8, and 7 falls through to 16 and prints as one short line.
int ValuesPerLine(int count) {
  if (count % 10 == 0) return 10;
  if (count % 16 == 0) return 16;
  if (count % 8 == 0) return 8;
  return 16;
}

void PrintList(const int* values, int count) {
  const int width = ValuesPerLine(count);
  std::printf("    ");
  for (int i = 0; i < count; i++) {
    std::printf("%3d ", values[i]);
    if ((i + 1) % width == 0) {
      std::printf("\n");
      // The next line is indented only if values follow, so 20 values make two lines of 10 with no
      // stray blanks after the last.
      if (i + 1 < count) std::printf("    ");
    }
  }
  // A full last line was already ended in the loop; only a partly filled one still needs its
  // newline.
  if (count % width != 0) std::printf("\n");
}

// Index 0 is a1, so the ranks are walked from 7 down to put White's side at the bottom: the first
// value printed is number 56, a8.
void PrintSquareTable(const int* values) {
  for (int rank = 7; rank >= 0; rank--) {
    std::printf("    ");
    for (int file = 0; file < 8; file++) std::printf("%3d ", values[rank * 8 + file]);
    std::printf(" | %d\n", rank + 1);
  }
  std::printf("    ---------------------------------\n");
  std::printf("      a   b   c   d   e   f   g   h\n");
}

// The material of the game position is kept incrementally with the piece
// values as they were; after a change it must be summed again, or the next
// consistency check finds it wrong and ends the program.
void RederiveGameMaterial() {
  Position& p = shared->block_table[0]->position;
  p.material_evaluation = (CountSetBits(p.w_pawn) - CountSetBits(p.b_pawn)) * pawn_value +
                          (CountSetBits(p.w_knight) - CountSetBits(p.b_knight)) * knight_value +
                          (CountSetBits(p.w_bishop) - CountSetBits(p.b_bishop)) * bishop_value +
                          (CountSetBits(p.w_rook) - CountSetBits(p.b_rook)) * rook_value +
                          (CountSetBits(p.w_queen) - CountSetBits(p.b_queen)) * queen_value;
}

// Every value is read before any is stored, so a bad one leaves the row as
// it was. Values beyond what the evaluation can sum are kept at its limits.
bool ReadRowValues(int row, int count, const char* const* texts, std::vector<int>* values) {
  values->assign(static_cast<size_t>(count), 0);
  const EvalParameterRange range = EvalParameterRangeOf(row);
  for (int i = 0; i < count; i++) {
    int& value = (*values)[static_cast<size_t>(i)];
    if (ParseRowNumber(texts[i], &value)) {
      value = std::clamp(value, range.low, range.high);
    } else {
      std::printf("ERROR.  \"%s\" is not a number; eval term %d is unchanged.\n", texts[i], row);
      return false;
    }
  }
  return true;
}

bool ChangeArrayRow(int row, const EvalParameter& parameter, int count, const char* const* texts) {
  const int needed = CountEvalParameterValues(parameter);
  // texts holds the command word and the row number before the values, hence the 2: a row of 8
  // values needs a count of 10.
  if (count != needed + 2) {
    std::printf("this eval term (%s [%d]) requires exactly %d values.\n", parameter.text, row,
                needed);
    return false;
  }
  std::vector<int> values;
  if (!ReadRowValues(row, needed, texts + 2, &values)) return false;
  if (!personality_loading) {
    std::printf("%2d  %s\n", row, parameter.text);
    std::printf("old:\n");
    PrintEvalParameterValues(parameter.values, parameter.size);
  }
  const bool squares = parameter.size < 0;
  for (int i = 0; i < needed; i++) {
    // A table by squares takes its values in the order of ListedSquare, which WriteRowLine uses
    // too, so a written line read back puts each value where it came from.
    parameter.values[squares ? ListedSquare(i) : i] = values[static_cast<size_t>(i)];
  }
  if (!personality_loading) {
    std::printf("new:\n");
    PrintEvalParameterValues(parameter.values, parameter.size);
  }
  return true;
}

bool ChangeScalarRow(int row, const EvalParameter& parameter, int count, const char* const* texts) {
  if (count > 3) {
    std::printf("this eval term requires exactly 1 value.\n");
    return false;
  }
  // A missing value is 0, or the nearest the row may hold.
  const EvalParameterRange range = EvalParameterRangeOf(row);
  int value = std::clamp(0, range.low, range.high);
  if (count == 3) {
    std::vector<int> values;
    if (!ReadRowValues(row, 1, texts + 2, &values)) return false;
    value = values[0];
  }
  if (!personality_loading) {
    PrintMasked(kDisplayGeneral, "%s old:%d  new:%d\n", parameter.text, *parameter.values, value);
  }
  *parameter.values = value;
  return true;
}

// Writes a row in the form ChangeEvalParameter takes, the word, the row number and then the
// values, so that the line works as a command.
void WriteRowLine(FILE* stream, int row, const EvalParameter& parameter) {
  if (parameter.size == 0) {
    std::fprintf(stream, "evaluation %3d %7d\n", row, *parameter.values);
    return;
  }
  std::fprintf(stream, "evaluation %3d ", row);
  const int count = CountEvalParameterValues(parameter);
  const bool squares = parameter.size < 0;
  for (int i = 0; i < count; i++) {
    std::fprintf(stream, "%d ", parameter.values[squares ? ListedSquare(i) : i]);
  }
  std::fprintf(stream, "\n");
}

}  // namespace

// The sign of count picks the layout: above 0 a plain list, below 0 a table by squares. A count of
// 0 marks a single value and prints nothing, so callers print that one themselves.
void PrintEvalParameterValues(const int* values, int count) {
  if (count > 0) PrintList(values, count);
  if (count < 0) PrintSquareTable(values);
}

void ChangeEvalParameter(int count, const char* const* texts) {
  int row = 0;
  if (count < 2 || !ParseRowNumber(texts[1], &row)) {
    std::printf("usage:  evaluation list|save <file>|<row> <values>\n");
    return;
  }
  const EvalParameter* parameter = FindEvalParameter(row);
  // A number with no row behind it, or a heading row without values, changes nothing and prints no
  // message.
  if (parameter == nullptr || parameter->values == nullptr) return;
  const bool changed = parameter->size != 0 ? ChangeArrayRow(row, *parameter, count, texts)
                                            : ChangeScalarRow(row, *parameter, count, texts);
  if (!changed) return;
  // This follows every accepted change, whatever the row; a refused one has stored nothing and
  // returned above.
  MirrorSquareTables();
  if (row >= 1 && row <= 5) RederiveGameMaterial();
}

void ListEvalParameters() {
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    if (parameter == nullptr) continue;
    if (parameter->values == nullptr) {
      std::printf("------------%s\n", parameter->text);
    } else if (parameter->size == 0) {
      std::printf("%3d  %s %7d\n", row, parameter->text, *parameter->values);
    } else {
      std::printf("%3d  %s\n", row, parameter->text);
      PrintEvalParameterValues(parameter->values, parameter->size);
    }
  }
  std::printf("\n");
}

void WriteEvalParameterLines(FILE* stream) {
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    // Headings are left out, since they have no values to write.
    if (parameter != nullptr && parameter->values != nullptr) WriteRowLine(stream, row, *parameter);
  }
}
