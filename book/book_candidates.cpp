#include "book/book_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "book/book_record.h"
#include "book/book_settings.h"

namespace {

constexpr uint32_t kDubiousMarks = kMarkBlunder | kMarkDubious;
constexpr uint32_t kGoodMarks = kMarkGood | kMarkBrilliant;

// Ranges over the candidates without "?", the ones that compete.
struct CandidateRanges {
  int most_played = 0;
  // The ranges start reversed, so with no competing candidate max stays below min and SortValue
  // skips the learn and score terms.
  int learn_min = 999999, learn_max = -999999;
  int analysis_min = 999999, analysis_max = -999999;
  int score_min = 999999, score_max = -999999;
};

int MostPlayedWithoutDubious(const BookCandidateList* list) {
  int most = 0;
  for (int i = 0; i < list->count; i++) {
    const BookCandidate& c = list->candidates[i];
    if (!(c.marks & kMarkDubious)) most = std::max(most, c.played);
  }
  return most;
}

CandidateRanges FindRanges(const BookCandidateList* list) {
  CandidateRanges r;
  for (int i = 0; i < list->count; i++) {
    const BookCandidate& c = list->candidates[i];
    if (c.marks & kMarkDubious) continue;
    r.most_played = std::max(r.most_played, c.played);
    r.learn_min = std::min(r.learn_min, c.learn);
    r.learn_max = std::max(r.learn_max, c.learn);
    if (c.analysis != kNoAnalysis) {
      r.analysis_min = std::min(r.analysis_min, c.analysis);
      r.analysis_max = std::max(r.analysis_max, c.analysis);
    }
    r.score_min = std::min(r.score_min, c.score);
    r.score_max = std::max(r.score_max, c.score);
  }
  return r;
}

// Differences in 64 bits: analysis scores come from files and may be
// anything.
float Fraction(int64_t above_min, int64_t range) {
  return static_cast<float>(above_min) / static_cast<float>(range);
}

float SortValue(const BookCandidate& c, const CandidateRanges& r) {
  // With weight 1.0, 9 games against a most_played of 9 give 9/10 * 1000 + 1 = 901. The + 1 in the
  // divisor covers a list where nothing was played.
  float v = static_cast<float>(c.played) / static_cast<float>(r.most_played + 1) *
                book_weight_freq * 1000.0f +
            1.0f;
  if (r.learn_max > r.learn_min) {
    v += Fraction(int64_t{c.learn} - r.learn_min, int64_t{r.learn_max} - r.learn_min) *
         book_weight_learn * 1000.0f;
  }
  if (c.analysis != kNoAnalysis) {
    // Zero is the top when the competing scores are all negative: from -80 to -30 the range is 80,
    // and -30 earns 50/80 instead of the full share. The floor of 50 damps small differences: from
    // 10 to 20 the better score earns only 10/50.
    const int64_t top = std::max(r.analysis_max, 0);
    v += Fraction(int64_t{c.analysis} - r.analysis_min,
                  std::max<int64_t>(50, top - r.analysis_min)) *
         book_weight_analysis * 1000.0f;
  }
  if (r.score_max > r.score_min) {
    v += Fraction(int64_t{c.score} - r.score_min,
                  std::max<int64_t>(50, int64_t{r.score_max} - r.score_min)) *
         book_weight_eval * 1000.0f;
  }
  return v;
}

// Keeps the candidates for which keep answers true, in order.
template <typename Keep>
void KeepCandidates(BookCandidateList* list, Keep keep) {
  int kept = 0;
  for (int i = 0; i < list->count; i++) {
    if (keep(list->candidates[i])) list->candidates[kept++] = list->candidates[i];
  }
  list->count = kept;
}

bool AnyHas(const BookCandidateList* list, uint32_t marks) {
  for (int i = 0; i < list->count; i++) {
    if (list->candidates[i].marks & marks) return true;
  }
  return false;
}

// A weight as a whole number that sums safely in 64 bits.
int64_t WholeWeight(double weight) {
  // The negated test also turns NaN into 0, which a plain weight <= 0.0 would let through to the
  // cast.
  if (!(weight > 0.0)) return 0;
  return weight < 1e15 ? static_cast<int64_t>(weight) : int64_t{1000000000000000};
}

}  // namespace

int PlayedPercent(const BookCandidateList* list, const BookCandidate& candidate) {
  return static_cast<int>(int64_t{candidate.played} * 100 /
                          std::max<int64_t>(list->total_played, 1));
}

void MarkBookCandidates(BookCandidateList* list, int wtm) {
  const int most = MostPlayedWithoutDubious(list);
  for (int i = 0; i < list->count; i++) {
    BookCandidate& c = list->candidates[i];
    // Fixed before this loop changes the marks, so a "!" earned from learning below does not
    // vouch. It shields from the learning, result and frequency tests, but not from the analysis
    // test.
    const bool vouched = c.percent != 0 || (c.marks & kGoodMarks);
    if (c.learn <= -80 && !vouched) c.marks |= kMarkDubious;
    if (!MoverWonWith(c.marks, wtm) && !vouched) c.marks |= kMarkDubious;
    // Integer division sets the bar: with most at 95 it is 9, so 8 games draw a "?" and 9 do not.
    if (c.played < most / 10 && book_random && !vouched && c.analysis == kNoAnalysis) {
      c.marks |= kMarkDubious;
    }
    if (c.learn >= 100 && !(c.marks & kDubiousMarks)) c.marks |= kMarkGood;
    if (c.analysis >= 150 && !(c.marks & kDubiousMarks)) c.marks |= kMarkGood;
    // The kNoAnalysis test keeps a missing score from counting as a bad one.
    if (c.analysis <= -100 && c.analysis != kNoAnalysis && !(c.marks & kDubiousMarks)) {
      c.marks |= kMarkDubious;
    }
    if (c.percent) c.marks |= kMarkGood;
  }
}

void ComputeSortValues(BookCandidateList* list) {
  const CandidateRanges ranges = FindRanges(list);
  for (int i = 0; i < list->count; i++) {
    list->candidates[i].sortv = SortValue(list->candidates[i], ranges);
  }
  if (!AnyHas(list, kGoodMarks)) return;
  for (int i = 0; i < list->count; i++) {
    BookCandidate& c = list->candidates[i];
    if (c.marks & kGoodMarks) c.sortv += 8000.0f;
    if (!(c.marks & kDubiousMarks)) c.sortv += 4000.0f;
  }
}

void SortBookCandidates(BookCandidateList* list) {
  // Neighbour exchanges: stable, and lists are short.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < list->count; i++) {
      BookCandidate& a = list->candidates[i];
      BookCandidate& b = list->candidates[i + 1];
      // The comparisons must stay strict: swapping equal neighbours would keep swapped true and
      // the loop would never end.
      if (b.percent > a.percent || (b.percent == a.percent && b.sortv > a.sortv)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
}

void ScreenBookCandidates(BookCandidateList* list) {
  KeepCandidates(
      list, [](const BookCandidate& c) { return c.percent != 0 || !(c.marks & kDubiousMarks); });
  for (int i = 0; i < list->count; i++) {
    list->candidates[i].sortv = std::trunc(list->candidates[i].sortv);
  }
}

int FilterCandidatesByMarks(BookCandidateList* list) {
  // Filters run from the strongest mark down, and AnyHas guards them, so none can empty the list;
  // with no accepted mark present it stays whole.
  if ((book_accept_mask & kMarkBrilliant) && AnyHas(list, kMarkBrilliant)) {
    KeepCandidates(list, [](const BookCandidate& c) { return (c.marks & kMarkBrilliant) != 0; });
    return 1;
  }
  if ((book_accept_mask & kMarkGood) && AnyHas(list, kMarkGood)) {
    KeepCandidates(list, [](const BookCandidate& c) { return (c.marks & kMarkGood) != 0; });
    return 1;
  }
  if ((book_accept_mask & kMarkEqual) && AnyHas(list, kMarkEqual)) {
    KeepCandidates(list, [](const BookCandidate& c) { return (c.marks & kMarkEqual) != 0; });
    return 0;
  }
  if (AnyHas(list, book_accept_mask)) {
    KeepCandidates(list, [](const BookCandidate& c) { return (c.marks & book_accept_mask) != 0; });
  }
  return 0;
}

void ApplyBookWidth(BookCandidateList* list) {
  int good = 0;
  for (int i = 0; i < list->count; i++) {
    if (list->candidates[i].marks & kMarkGood) good++;
  }
  // The cut keeps the front of the list, so it must be sorted already. With book_width 3 and 8
  // candidates, one "!" leaves 3 and five leave 5.
  const int width = std::max(0, std::min(book_width, list->count));
  list->count = good >= width ? good : width;
}

void ApplyPlayPercentages(BookCandidateList* list) {
  float total = 0.0f;
  // 24-bit values: a long list sums past 32 bits.
  int64_t percents = 0;
  for (int i = 0; i < list->count; i++) {
    const BookCandidate& c = list->candidates[i];
    if (c.percent) {
      percents += c.percent;
    } else {
      total += c.sortv;
    }
  }
  if (std::fabs(total) < 0.0001f) total = 1000.0f;
  percents = std::min<int64_t>(percents, 99);
  for (int i = 0; i < list->count; i++) {
    BookCandidate& c = list->candidates[i];
    if (c.percent) {
      c.sortv = static_cast<float>(c.percent) / (1.0f - static_cast<float>(percents) * 0.01f) *
                total * 0.01f;
    }
  }
}

int ChooseWeightedCandidate(const BookCandidateList* list, uint32_t random_word) {
  if (list->count <= 0) return -1;
  // Percentages sort first, so a first candidate without one means that a sorted list has none.
  const bool squared = list->candidates[0].percent == 0;
  int64_t weights[kRootListSize];
  int64_t sum = 0;
  for (int i = 0; i < list->count; i++) {
    const double v = list->candidates[i].sortv;
    weights[i] = WholeWeight(squared ? v * v : v);
    sum += weights[i];
  }
  // Sort values 3, 2, 1 weigh 9, 4, 1; a random_word of 10 leaves 1, then -3, so index 1 wins.
  // With a sum of 0 no weight brings r below 0 and the last candidate is taken.
  int64_t r = static_cast<int64_t>(random_word % static_cast<uint64_t>(std::max<int64_t>(sum, 1)));
  for (int i = 0; i < list->count; i++) {
    r -= weights[i];
    if (r < 0) return i;
  }
  return list->count - 1;
}

bool AcceptedBeforeScreening(const BookCandidate& c, int wtm) {
  if ((c.marks & book_accept_mask) && !(c.marks & book_reject_mask)) return true;
  if (c.marks & book_reject_mask) return false;
  return c.percent != 0 || (c.marks & kGoodMarks) || MoverWonWith(c.marks, wtm);
}

bool AcceptedAfterScreening(const BookCandidate& c, int wtm) {
  if ((c.marks & book_accept_mask) && !(c.marks & book_reject_mask)) return true;
  // A percentage or a "!" outside the accept mask no longer suffices here without a win.
  return !(c.marks & book_reject_mask) && MoverWonWith(c.marks, wtm);
}
