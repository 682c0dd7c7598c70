// Index functions of the six-man endings of three pieces against one.
//
// The waiting single pieces are numbered before a waiting pair or triple
// whatever their kinds: a pair skips the single piece, the single piece
// never skips the pair.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kThreeAgainstOneNames[] = {
    "knnnkn", "kbnnkn", "kbbnkn", "kbbbkn", "krnnkn", "krbbkn", "krrnkn", "krrbkn", "krrrkn",
    "kqnnkn", "kqbbkn", "kqrrkn", "kqqnkn", "kqqbkn", "kqqrkn", "kqqqkn", "knnnkb", "kbnnkb",
    "kbbnkb", "kbbbkb", "krnnkb", "krbbkb", "krrnkb", "krrbkb", "krrrkb", "kqnnkb", "kqbbkb",
    "kqrrkb", "kqqnkb", "kqqbkb", "kqqrkb", "kqqqkb", "knnnkr", "kbnnkr", "kbbnkr", "kbbbkr",
    "krnnkr", "krbbkr", "krrnkr", "krrbkr", "krrrkr", "kqnnkr", "kqbbkr", "kqrrkr", "kqqnkr",
    "kqqbkr", "kqqrkr", "kqqqkr", "knnnkq", "kbnnkq", "kbbnkq", "kbbbkq", "krnnkq", "krbbkq",
    "krrnkq", "krrbkq", "krrrkq", "kqnnkq", "kqbbkq", "kqrrkq", "kqqnkq", "kqqbkq", "kqqrkq",
    "kqqqkq", "krbnkn", "kqbnkn", "kqrnkn", "kqrbkn", "krbnkb", "kqbnkb", "kqrnkb", "kqrbkb",
    "krbnkr", "kqbnkr", "kqrnkr", "kqrbkr", "krbnkq", "kqbnkq", "kqrnkq", "kqrbkq",
};

constexpr index_layout::FamilyRules kRules = {index_layout::WaitingOrder::kHighestFirst,
                                              index_layout::PieceSkips::kSinglesBeforeGroups};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kThreeAgainstOneNames, kRules>();

}  // namespace

const IndexFamily three_against_one_family = {kMembers.data(), static_cast<int>(kMembers.size())};
