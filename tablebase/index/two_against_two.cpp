// Index functions of the six-man endings of two pieces against two.
//
// The side to move's pieces form the group; the other side's follow, the
// higher kind first, the lower skipping the higher. Where both sides have
// the same pieces the B function equals the W function of the exchanged
// lists, which is how one table serves both sides.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kTwoAgainstTwoNames[] = {
    "knnknn", "kbnknn", "kbbknn", "kbbkbn", "kbbkbb", "krnknn", "krnkbb", "krbknn",
    "krbkbb", "krrknn", "krrkbn", "krrkbb", "krrkrn", "krrkrb", "krrkrr", "kqnknn",
    "kqnkbb", "kqnkrr", "kqbknn", "kqbkbb", "kqbkrr", "kqrknn", "kqrkbb", "kqrkrr",
    "kqqknn", "kqqkbn", "kqqkbb", "kqqkrn", "kqqkrb", "kqqkrr", "kqqkqn", "kqqkqb",
    "kqqkqr", "kqqkqq", "kbnkbn", "krnkrn", "krbkrb", "kqnkqn", "kqbkqb", "kqrkqr",
    "krnkbn", "krbkbn", "krbkrn", "kqnkbn", "kqnkrn", "kqnkrb", "kqbkbn", "kqbkrn",
    "kqbkrb", "kqbkqn", "kqrkbn", "kqrkrn", "kqrkrb", "kqrkqn", "kqrkqb",
};

constexpr index_layout::FamilyRules kRules = {};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kTwoAgainstTwoNames, kRules>();

}  // namespace

const IndexFamily two_against_two_family = {kMembers.data(), static_cast<int>(kMembers.size())};
