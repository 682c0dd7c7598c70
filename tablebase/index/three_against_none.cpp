// Index functions of the five-man endings of three men against a bare king.
//
// With the bare king to move the first-named side's pawns form the group
// (or the king pair leads); its pieces follow from the highest kind down. A
// single piece skips the single pieces before it but never a pair or
// triple; a pair or triple skips every single piece, before it or after.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kThreeAgainstNoneNames[] = {
    "kpppk", "knppk", "knnpk", "knnnk", "kbppk", "kbnpk", "kbnnk", "kbbpk", "kbbnk",
    "kbbbk", "krppk", "krnpk", "krnnk", "krbpk", "krbnk", "krbbk", "krrpk", "krrnk",
    "krrbk", "krrrk", "kqppk", "kqnpk", "kqnnk", "kqbpk", "kqbnk", "kqbbk", "kqrpk",
    "kqrnk", "kqrbk", "kqrrk", "kqqpk", "kqqnk", "kqqbk", "kqqrk", "kqqqk",
};

constexpr index_layout::FamilyRules kRules = {index_layout::WaitingOrder::kHighestFirst,
                                              index_layout::PieceSkips::kSinglesBeforeGroups};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kThreeAgainstNoneNames, kRules>();

}  // namespace

const IndexFamily three_against_none_family = {kMembers.data(), static_cast<int>(kMembers.size())};
