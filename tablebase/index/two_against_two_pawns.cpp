// Index functions of the six-man endings of two men against two with pawns.
//
// Unlike every other family the waiting men are taken lowest kind first:
// pawns, then the lower piece, then the higher. The B function of two like
// sides is the W function of the exchanged lists with the mirror turned,
// since those endings keep one table.
#include "tablebase/index/index_families.h"
#include "tablebase/index/index_layout.h"

namespace {

constexpr const char* kTwoAgainstTwoPawnsNames[] = {
    "kppkpp", "knpkpp", "knpknp", "knnkpp", "knnknp", "kbpkpp", "kbpknp", "kbpknn", "kbpkbp",
    "kbnkpp", "kbnknp", "kbnkbp", "kbbkpp", "kbbknp", "kbbkbp", "krpkpp", "krpknp", "krpknn",
    "krpkbp", "krpkbn", "krpkbb", "krpkrp", "krnkpp", "krnknp", "krnkbp", "krnkrp", "krbkpp",
    "krbknp", "krbkbp", "krbkrp", "krrkpp", "krrknp", "krrkbp", "krrkrp", "kqpkpp", "kqpknp",
    "kqpknn", "kqpkbp", "kqpkbn", "kqpkbb", "kqpkrp", "kqpkrn", "kqpkrb", "kqpkrr", "kqpkqp",
    "kqnkpp", "kqnknp", "kqnkbp", "kqnkrp", "kqnkqp", "kqbkpp", "kqbknp", "kqbkbp", "kqbkrp",
    "kqbkqp", "kqrkpp", "kqrknp", "kqrkbp", "kqrkrp", "kqrkqp", "kqqkpp", "kqqknp", "kqqkbp",
    "kqqkrp", "kqqkqp",
};

constexpr index_layout::FamilyRules kRules = {index_layout::WaitingOrder::kLowestFirst,
                                              index_layout::PieceSkips::kEarlierDigits, true};

constexpr auto kMembers = index_layout::MakeFamilyMembers<kTwoAgainstTwoPawnsNames, kRules>();

}  // namespace

const IndexFamily two_against_two_pawn_family = {kMembers.data(),
                                                 static_cast<int>(kMembers.size())};
