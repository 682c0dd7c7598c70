// Index functions of the six-man endings of three men against one with pawns.
//
// The waiting pieces run from the highest kind down, each skipping the
// pieces before it (a lower single skips a higher pair, unlike the
// pawnless endings) and every pawn; the waiting pawns come last.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kThreeAgainstOnePawnsNames[] = {
    "kpppkp", "knppkp", "knnpkp", "knnnkp", "kbppkp", "kbnpkp", "kbnnkp", "kbbpkp", "kbbnkp",
    "kbbbkp", "krppkp", "krnpkp", "krnnkp", "krbpkp", "krbnkp", "krbbkp", "krrpkp", "krrnkp",
    "krrbkp", "krrrkp", "kqppkp", "kqnpkp", "kqnnkp", "kqbpkp", "kqbnkp", "kqbbkp", "kqrpkp",
    "kqrnkp", "kqrbkp", "kqrrkp", "kqqpkp", "kqqnkp", "kqqbkp", "kqqrkp", "kqqqkp", "kpppkn",
    "knppkn", "knnpkn", "kbppkn", "kbnpkn", "kbbpkn", "krppkn", "krnpkn", "krbpkn", "krrpkn",
    "kqppkn", "kqnpkn", "kqbpkn", "kqrpkn", "kqqpkn", "kpppkb", "knppkb", "knnpkb", "kbppkb",
    "kbnpkb", "kbbpkb", "krppkb", "krnpkb", "krbpkb", "krrpkb", "kqppkb", "kqnpkb", "kqbpkb",
    "kqrpkb", "kqqpkb", "kpppkr", "knppkr", "knnpkr", "kbppkr", "kbnpkr", "kbbpkr", "krppkr",
    "krnpkr", "krbpkr", "krrpkr", "kqppkr", "kqnpkr", "kqbpkr", "kqrpkr", "kqqpkr", "kpppkq",
    "knppkq", "knnpkq", "kbppkq", "kbnpkq", "kbbpkq", "krppkq", "krnpkq", "krbpkq", "krrpkq",
    "kqppkq", "kqnpkq", "kqbpkq", "kqrpkq", "kqqpkq",
};

constexpr index_layout::FamilyRules kRules = {};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kThreeAgainstOnePawnsNames, kRules>();

}  // namespace

const IndexFamily three_against_one_pawn_family = {kMembers.data(),
                                                   static_cast<int>(kMembers.size())};
