/*
 * Fills the key tables from a seeded generator and composes a position's two keys from them.
 * GenerateHashKeys draws through DrawRandomKey, which takes two words from DrawRandomWord, and all
 * of them advance one shared generator state, so an added, dropped or reordered draw changes the
 * keys after it. ComposePositionKeys builds from scratch what the move code updates step by step,
 * so both must use the same terms.
 */
#include "board/hash_keys.h"

uint64_t piece_keys[12][64];
uint64_t castle_keys[2][2];
uint64_t ep_keys[65];
uint64_t book_side_keys[2];

namespace {

// Every stored book and learning key depends on these words and their order.
constexpr uint32_t kRandomSeeds[55] = {
    1410651636, 3012776752, 3497475623, 2892145026, 1571949714, 3253082284, 3489895018, 387949491,
    2597396737, 1981903553, 3160251843, 129444464,  1851443344, 4156445905, 224604922,  1455067070,
    3953493484, 1460937157, 2528362617, 317430674,  3229354360, 117491133,  832845075,  1961600170,
    1321557429, 747750121,  545747446,  810476036,  503334515,  4088144633, 2824216555, 3738252341,
    3493754131, 3672533954, 29494241,   1180928407, 4213624418, 33062851,   3221315737, 1145213552,
    2957984897, 4078668503, 2262661702, 65478801,   2527208841, 1960622036, 315685891,  1196037864,
    804614524,  1421733266, 2017105031, 3882325900, 810735053,  384606609,  2393861397,
};

uint32_t random_state[55];
int random_j = 54;
int random_k = 23;
bool first_draw = true;

}  // namespace

uint32_t DrawRandomWord() {
  if (first_draw) {
    for (int i = 0; i < 55; ++i) random_state[i] = kRandomSeeds[i];
    random_j = 54;
    random_k = 23;
    first_draw = false;
  }
  // Unsigned arithmetic wraps modulo 2^32, as the generator requires.
  const uint32_t result = random_state[random_j] + random_state[random_k];
  // The sum replaces the older of the two words, and both indices step down together and wrap,
  // keeping the lags at 55 and 24 draws. The first draw adds entries 54 and 23: 2393861397 +
  // 1961600170 wraps to 60494271.
  random_state[random_j] = result;
  if (--random_k < 0) random_k = 54;
  if (--random_j < 0) random_j = 54;
  return result;
}

uint64_t DrawRandomKey() {
  // Two statements fix the order; within one expression C++ could make the calls in either order.
  const uint64_t low = DrawRandomWord();
  const uint64_t high = DrawRandomWord();
  return low | high << 32;
}

void GenerateHashKeys() {
  for (int square = 0; square < 64; ++square) {
    for (int table = kWhitePawnKeys; table <= kBlackKingKeys; ++table) {
      piece_keys[table][square] = DrawRandomKey();
    }
  }
  castle_keys[1][kKingSideKey] = DrawRandomKey();
  castle_keys[0][kKingSideKey] = DrawRandomKey();
  castle_keys[1][kQueenSideKey] = DrawRandomKey();
  castle_keys[0][kQueenSideKey] = DrawRandomKey();
  ep_keys[0] = 0;
  // Entry 64 takes a draw as well; leaving it out would shift both book side keys.
  for (int square = 1; square <= 64; ++square) ep_keys[square] = DrawRandomKey();
  book_side_keys[0] = DrawRandomKey();
  book_side_keys[1] = DrawRandomKey();
}

void ComposePositionKeys(const Position* position, const PlyState* state, uint64_t* hash_key,
                         uint64_t* pawn_hash_key) {
  uint64_t key = 0;
  uint64_t pawn_key = 0;
  for (int square = 0; square < 64; ++square) {
    const int table = PieceKeyTableOfCode(position->board[square]);
    if (table < 0) continue;
    key ^= piece_keys[table][square];
    if (table == kWhitePawnKeys || table == kBlackPawnKeys) pawn_key ^= piece_keys[table][square];
  }
  // A square beyond the table belongs to a corrupted state; it adds nothing
  // rather than reading past ep_keys.
  if (state->ep_square < 65) key ^= ep_keys[state->ep_square];
  const int statuses[2] = {state->black_castle_status, state->white_castle_status};
  for (int side = 0; side < 2; ++side) {
    // A negative status must become 0 before its bits are read, since -1 has both bits set and
    // would pass for full rights.
    const int rights = statuses[side] > 0 ? statuses[side] : 0;
    if ((rights & 1) == 0) key ^= castle_keys[side][kKingSideKey];
    if ((rights & 2) == 0) key ^= castle_keys[side][kQueenSideKey];
  }
  *hash_key = key;
  *pawn_hash_key = pawn_key;
}
