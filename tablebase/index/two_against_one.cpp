// Index functions of the five-man endings of two pieces against one.
//
// The side to move's pieces form the group; the other side's pieces follow,
// the highest kind first, the lower skipping the higher.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kTwoAgainstOneNames[] = {
    "knnkn", "knnkb", "knnkr", "knnkq", "kbnkn", "kbnkb", "kbnkr", "kbnkq", "kbbkn", "kbbkb",
    "kbbkr", "kbbkq", "krnkn", "krnkb", "krnkr", "krnkq", "krbkn", "krbkb", "krbkr", "krbkq",
    "krrkn", "krrkb", "krrkr", "krrkq", "kqnkn", "kqnkb", "kqnkr", "kqnkq", "kqbkn", "kqbkb",
    "kqbkr", "kqbkq", "kqrkn", "kqrkb", "kqrkr", "kqrkq", "kqqkn", "kqqkb", "kqqkr", "kqqkq",
};

constexpr index_layout::FamilyRules kRules = {};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kTwoAgainstOneNames, kRules>();

}  // namespace

const IndexFamily two_against_one_family = {kMembers.data(), static_cast<int>(kMembers.size())};
