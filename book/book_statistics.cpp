#include "book/book_statistics.h"

#include <cstdio>

#include "board/notation.h"
#include "book/book_record.h"
#include "book/book_settings.h"
#include "common/shared_state.h"
#include "output/output.h"

namespace {

// The two-character mark column of the screening table.
const char* MarkColumn(uint32_t marks) {
  // One mark is shown even if several are set, and the first test that matches wins: 0x0A, "?"
  // with "!", gives "? ". Each text is two characters wide to keep the columns aligned.
  if (marks & kMarkBlunder) return "??";
  if (marks & kMarkDubious) return "? ";
  if (marks & kMarkEqual) return "= ";
  if (marks & kMarkGood) return "! ";
  if (marks & kMarkBrilliant) return "!!";
  return "  ";
}

std::string MoveSan(SearchBlock* block, int wtm, Move move) {
  return FormatMoveText(block, move, 1, wtm);
}

}  // namespace

// Same precedence as MarkColumn but unpadded, for use directly after a move. PlayWeightedChoice
// masks the marks first, so with the default accept mask 0x0A becomes 0x08 and prints "!".
const char* FirstMarkText(uint32_t marks) {
  if (marks & kMarkBlunder) return "??";
  if (marks & kMarkDubious) return "?";
  if (marks & kMarkEqual) return "=";
  if (marks & kMarkGood) return "!";
  if (marks & kMarkBrilliant) return "!!";
  return "";
}

std::string CandidateMoveTexts(SearchBlock* block, int wtm, const BookCandidateList* list) {
  std::string text;
  for (int i = 0; i < list->count; i++) {
    if (i) text += ", ";
    text += MoveSan(block, wtm, list->candidates[i].move);
  }
  return text;
}

// Runs before ScreenBookCandidates, so the list can still hold moves whose last column is N.
// Learned and analysis values are divided from centipawns into pawns: 35 prints as 0.35, and a
// candidate still holding kNoAnalysis prints as -655.36.
void PrintScreeningTable(SearchBlock* block, int wtm, const BookCandidateList* list) {
  PrintMasked(kDisplayGeneral, "  after screening, the following moves can be played\n");
  PrintMasked(kDisplayGeneral,
              "  move     played    %%  score    learn     ANA     sortv   P%%  P\n");
  for (int i = 0; i < list->count; i++) {
    const BookCandidate& c = list->candidates[i];
    PrintMasked(kDisplayGeneral, "%6s%s   %6d  %3d%s%9.2f%9.2f %9.1f %3d  %s\n",
                MoveSan(block, wtm, c.move).c_str(), MarkColumn(c.marks), c.played,
                PlayedPercent(list, c), FormatScoreColumn(c.score, wtm), c.learn / 100.0,
                c.analysis / 100.0, static_cast<double>(c.sortv), c.percent,
                AcceptedBeforeScreening(c, wtm) ? "Y" : "N");
  }
}

// Printed after narrowing, so its last column uses AcceptedAfterScreening instead.
void PrintSelectionTable(SearchBlock* block, int wtm, const BookCandidateList* list) {
  PrintMasked(kDisplayGeneral, "  move     played    %%  score     sortv  P%%  P\n");
  for (int i = 0; i < list->count; i++) {
    const BookCandidate& c = list->candidates[i];
    PrintMasked(
        kDisplayGeneral, "%6s%s   %6d  %3d%s %9.1f %3d  %s\n", MoveSan(block, wtm, c.move).c_str(),
        MarkColumn(c.marks), c.played, PlayedPercent(list, c), FormatScoreColumn(c.score, wtm),
        static_cast<double>(c.sortv), c.percent, AcceptedAfterScreening(c, wtm) ? "Y" : "N");
  }
}

void SetBookKibitz(SearchBlock* block, int wtm, const BookCandidateList* list) {
  char* text = shared->whisper_text;
  const size_t size = sizeof(shared->whisper_text);
  // Cleared before the empty-list return, so no text from an earlier position remains.
  text[0] = '\0';
  if (list->count == 0) return;
  std::string kibitz = "book moves (";
  for (int i = 0; i < list->count; i++) {
    if (i) kibitz += ", ";
    kibitz += MoveSan(block, wtm, list->candidates[i].move) + " " +
              std::to_string(PlayedPercent(list, list->candidates[i])) + "%";
  }
  kibitz += ")\n";
  // A long list is cut to the buffer rather than overrun it.
  std::snprintf(text, size, "%s", kibitz.c_str());
}
