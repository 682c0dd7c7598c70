// Index functions of the five-man endings of two men against one with pawns.
//
// The side to move's men form the group, seen rank-flipped in B functions
// when it holds a pawn; the waiting pieces come before the waiting pawns and
// skip every pawn. With pawns on both sides an en-passant square selects the
// capture layout after the regular indices.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kTwoAgainstOnePawnsNames[] = {
    "kppkp", "kppkn", "kppkb", "kppkr", "kppkq", "knpkp", "knpkn", "knpkb", "knpkr",
    "knpkq", "knnkp", "kbpkp", "kbpkn", "kbpkb", "kbpkr", "kbpkq", "kbnkp", "kbbkp",
    "krpkp", "krpkn", "krpkb", "krpkr", "krpkq", "krnkp", "krbkp", "krrkp", "kqpkp",
    "kqpkn", "kqpkb", "kqpkr", "kqpkq", "kqnkp", "kqbkp", "kqrkp", "kqqkp",
};

constexpr index_layout::FamilyRules kRules = {};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kTwoAgainstOnePawnsNames, kRules>();

}  // namespace

const IndexFamily two_against_one_pawn_family = {kMembers.data(),
                                                 static_cast<int>(kMembers.size())};
