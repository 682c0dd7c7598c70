// The piece terms of the static evaluation.
//
// Knights, bishops, rooks and queens each score their square, their
// mobility where it matters, and the patterns that make them strong or
// weak; each also adds to its side's tropism total, how close its pieces
// stand to the enemy king, which the middlegame then weighs against the
// enemy's king-safety defects. Tropism is measured to the tropism squares
// that king safety may have moved off a rook file.
//
// Every function returns White-positive centipawns with both colours
// scored; Black's rules are White's with the ranks reversed. They read
// current_pawn_entry, the tropism squares and the defect counts, so the
// static evaluation runs them after the pawn and king-safety stages.
#pragma once

#include "common/search_block.h"

// The running tropism sums: White's pieces against the black king, and
// Black's against the white king.
struct TropismTotals {
  int white;
  int black;
};

// A bishop shut in on a7/h7/b8/g8 (or the black mirror) behind an enemy pawn.
int ScoreTrappedBishops(const SearchBlock* block);

// Endgame king placement, by the wings that still hold pawns.
int ScoreKingSquareTables(const SearchBlock* block);

// A rook caught in the corner by its own uncastled king.
int ScoreRooksShutInByKing(const SearchBlock* block);

int ScoreKnights(const SearchBlock* block, TropismTotals* tropism);
int ScoreBishops(const SearchBlock* block, TropismTotals* tropism);

// The bishop pair, a lone bishop's own pawns on its colour, a bishop
// against knights with pawns on both wings, and the fianchetto.
int ScoreBishopPairAndColour(const SearchBlock* block);

int ScoreRooks(const SearchBlock* block, TropismTotals* tropism);
int ScoreQueens(const SearchBlock* block, TropismTotals* tropism);

// Middlegame only: each side's tropism through the tropism curve, tempered
// by how weak the enemy king's shelter is.
int ScoreTropismAgainstDefects(const SearchBlock* block, const TropismTotals& tropism);
