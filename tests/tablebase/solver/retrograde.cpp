/*
 * Solves small endings completely, working backwards from mate, as a reference for table values.
 * Positions are numbered by slots that fold the board's symmetries together. Run sets up each slot
 * from its legal moves, then finalises wins and losses in order of plies and passes each result to
 * the predecessors; what stays open is drawn. Captures and promotions leave the ending, and
 * ValueOf answers them, solving the smaller ending first when needed. Solved endings stay in one
 * map for the rest of the program.
 */
#include "solver/retrograde.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace solver {

namespace {

// A slot's state: no position, final, or open with its count of open
// successors plus one (one byte, the array the solving loop touches most).
constexpr uint8_t kNoPosition = 0;
constexpr uint8_t kFinal = 255;
// Starting at 1 keeps "no open successors" apart from kNoPosition. Three open successors are
// stored as 4, and the count has to stay below 254 so as not to meet kFinal.
constexpr uint8_t kOpenNone = 1;

bool IsOpen(uint8_t state) {
  return state != kNoPosition && state != kFinal;
}
// An open slot's value holds the best exit (a move out of the ending) or
// this when it has none.
constexpr int16_t kNoExit = INT16_MIN;

// The eight symmetries of the board: bit 0 mirrors files, bit 1 ranks,
// bit 2 exchanges files and ranks (applied last).
struct Symmetries {
  int8_t map[8][64];
  // Per square of White's king: the symmetries that bring it where the
  // slots keep it, one or two (two on the a1-d4 diagonal).
  int8_t pawnless[64][2];
  int8_t pawnless_count[64];
};

// Ten squares: one on file a, two on b, three on c and four on d.
constexpr bool InTriangle(int square) {
  return FileOf(square) < 4 && RankOf(square) <= FileOf(square);
}

Symmetries MakeSymmetries() {
  Symmetries s{};
  for (int t = 0; t < 8; ++t) {
    for (int square = 0; square < 64; ++square) {
      int file = FileOf(square);
      int rank = RankOf(square);
      if (t & 1) file = 7 - file;
      if (t & 2) rank = 7 - rank;
      // The exchange has to follow the mirrors, or the numbers in pawnless would mean other
      // symmetries. Example: t = 5 takes h2 (15) to a2 by the file mirror and then to b1 (1).
      if (t & 4) std::swap(file, rank);
      s.map[t][square] = static_cast<int8_t>(rank * 8 + file);
    }
  }
  // A square on a long diagonal gets two entries, because exchanging files and ranks leaves its
  // image in place: e5 reaches d4 by both t = 3 and t = 7.
  for (int square = 0; square < 64; ++square) {
    for (int t = 0; t < 8; ++t) {
      if (InTriangle(s.map[t][square]))
        s.pawnless[square][s.pawnless_count[square]++] = static_cast<int8_t>(t);
    }
  }
  return s;
}

const Symmetries& Symmetry() {
  static const Symmetries symmetries = MakeSymmetries();
  return symmetries;
}

// Slot numbers of White's king: the a1-d1-d4 triangle without pawns, files
// a-d with them.
struct KingSlotTable {
  int8_t slot[2][64];
  int8_t square[2][32];
};

// Slots count up in square order. Without pawns a1-d1 get 0-3, b2-d2 get 4-6, c3 and d3 get 7 and
// 8, and d4 gets 9. Squares outside the kept region hold -1, so a king has to be mapped into it
// before KingSlot is asked.
const KingSlotTable& KingSlotNumbers() {
  static const KingSlotTable table = [] {
    KingSlotTable t{};
    int next[2] = {0, 0};
    for (int square = 0; square < 64; ++square) {
      const bool kept[2] = {InTriangle(square), FileOf(square) < 4};
      for (int pawns = 0; pawns < 2; ++pawns) {
        t.slot[pawns][square] = -1;
        if (!kept[pawns]) continue;
        t.square[pawns][next[pawns]] = static_cast<int8_t>(square);
        t.slot[pawns][square] = static_cast<int8_t>(next[pawns]++);
      }
    }
    return t;
  }();
  return table;
}

int KingSlot(bool pawns, int square) {
  return KingSlotNumbers().slot[pawns][square];
}

int KingFromSlot(bool pawns, int slot) {
  return KingSlotNumbers().square[pawns][slot];
}

int KingSlots(bool pawns) {
  return pawns ? 32 : 10;
}

bool HasPawns(const Material& material) {
  for (const Man& man : material.men) {
    if (man.piece == kPawn) return true;
  }
  return false;
}

// The kings are left out and White's men are capitals, so kqkr becomes "Qr". The key follows the
// order of the men, and ValueOf looks up sorted keys, so material given to SolveEnding should be
// in material order too.
std::string Key(const Material& material) {
  std::string key;
  for (const Man& man : material.men) {
    const char letter = " pnbrqk"[man.piece];
    key += man.white ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  return key;
}

// Men in material order: White's before Black's, strongest first.
bool MaterialOrder(const Man& a, const Man& b) {
  if (a.white != b.white) return a.white > b.white;
  return a.piece > b.piece;
}

// The slot of a board (in material order) under one symmetry.
uint32_t Encode(const SolvedEnding& ending, const Board& board, int symmetry) {
  const int8_t* map = Symmetry().map[symmetry];
  int squares[kMaxMen] = {};
  for (int m = 0; m < board.count; ++m) squares[m] = map[board.man[m].square];
  // Like men are kept in ascending order, so their exchanges share a slot.
  if (ending.like_men) {
    // Sorting comes after the mapping because a symmetry can reverse the order of two squares.
    for (int m = 2; m + 1 < board.count; ++m) {
      for (int k = m + 1; k < board.count; ++k) {
        const Man& a = board.man[m];
        const Man& b = board.man[k];
        if (a.piece == b.piece && a.white == b.white && squares[k] < squares[m]) {
          std::swap(squares[m], squares[k]);
        }
      }
    }
  }
  // Mixed-radix number: side to move, king slot, then one base-64 digit per man. In krk with White
  // to move, kings on a1 and h8 and the rook on h1: ((1 * 10 + 0) * 64 + 63) * 64 + 7 = 44999.
  uint32_t slot = board.white_to_move ? 1 : 0;
  slot = slot * KingSlots(ending.pawns) + KingSlot(ending.pawns, squares[0]);
  for (int m = 1; m < board.count; ++m) slot = slot * 64 + squares[m];
  return slot;
}

// Pawns allow only the file mirror. Without them a king on a long diagonal leaves two equivalent
// numbers, and the smaller one is taken so that both mirror images share a slot.
uint32_t CanonicalSlot(const SolvedEnding& ending, const Board& board) {
  const int king = board.man[0].square;
  if (ending.pawns) return Encode(ending, board, FileOf(king) < 4 ? 0 : 1);
  const Symmetries& s = Symmetry();
  uint32_t best = Encode(ending, board, s.pawnless[king][0]);
  if (s.pawnless_count[king] == 2)
    best = std::min(best, Encode(ending, board, s.pawnless[king][1]));
  return best;
}

// Takes the digits off in the reverse order of Encode; what is left at the end is the side to
// move. The board can be illegal or not canonical, which InitialiseSlot checks.
Board DecodeSlot(const SolvedEnding& ending, uint32_t slot) {
  int squares[kMaxMen];
  const int count = 2 + static_cast<int>(ending.material.men.size());
  for (int m = count - 1; m >= 1; --m) {
    squares[m] = static_cast<int>(slot % 64);
    slot /= 64;
  }
  squares[0] = KingFromSlot(ending.pawns, static_cast<int>(slot % KingSlots(ending.pawns)));
  slot /= KingSlots(ending.pawns);
  return MakeBoard(ending.material, squares, static_cast<int>(slot));
}

// krk has 2 * 10 * 64 * 64 = 81920 slots. With pawns, five men in all reach 64 * 64^4 = 2^30,
// which still fits; a sixth man would overflow 32 bits.
uint32_t SlotCount(const SolvedEnding& ending) {
  uint32_t count = 2 * KingSlots(ending.pawns);
  for (int m = 1; m < 2 + static_cast<int>(ending.material.men.size()); ++m) count *= 64;
  return count;
}

// A board's men sorted into material order, with that material.
Board Ordered(const Board& board, Material* material) {
  std::vector<Man> men(board.man + 2, board.man + board.count);
  std::stable_sort(men.begin(), men.end(), MaterialOrder);
  material->men = men;
  Board ordered = board;
  for (size_t m = 0; m < men.size(); ++m) ordered.man[2 + m] = men[m];
  return ordered;
}

// Solving one ending can add others to the map, so each is held by pointer and references to it
// stay valid.
std::map<std::string, std::unique_ptr<SolvedEnding>>& Solved() {
  static std::map<std::string, std::unique_ptr<SolvedEnding>> solved;
  return solved;
}

// Wins take odd plies and losses even ones: 32764 is a win in 3 moves, 2 * 3 - 1 = 5 plies, and
// -32766 is mate on the board, 0 plies. A draw has no ply count, so callers sort it out first.
// ValueAtPlies is the inverse.
int Plies(int value) {
  return value > 0 ? 2 * (32767 - value) - 1 : 2 * (value + 32766);
}

int ValueAtPlies(int plies) {
  return plies % 2 ? WinIn((plies + 1) / 2) : LossAfter(plies / 2);
}

// Distinct canonical slots of boards of this ending, sorted.
void CanonicalSlots(const SolvedEnding& ending, const std::vector<Board>& boards,
                    std::vector<uint32_t>* slots) {
  slots->clear();
  for (const Board& board : boards) slots->push_back(CanonicalSlot(ending, board));
  std::sort(slots->begin(), slots->end());
  // Different moves can reach the same canonical slot. Duplicates go both when successors are
  // counted and when predecessors are visited, so each pair of slots is counted up once and down
  // once.
  slots->erase(std::unique(slots->begin(), slots->end()), slots->end());
}

struct Retrograde {
  SolvedEnding* ending;
  // A slot may wait in several layers. The earliest one finalises it, and Run skips the later
  // entries.
  std::vector<std::vector<uint32_t>> layers;  // slots whose value may be final at that ply

  void Push(uint32_t slot, int plies) {
    if (static_cast<int>(layers.size()) <= plies) layers.resize(plies + 1);
    layers[plies].push_back(slot);
  }

  void InitialiseSlot(uint32_t slot, std::vector<Board>* successors, std::vector<Board>* inside,
                      std::vector<uint32_t>* slots) {
    const Board board = DecodeSlot(*ending, slot);
    // Skipped slots keep kNoPosition, so each position is solved under its canonical number only.
    if (!IsLegal(board) || CanonicalSlot(*ending, board) != slot) return;
    LegalSuccessors(board, successors);
    int exit = kNoExit;
    inside->clear();
    for (const Board& next : *successors) {
      // The same count rules out captures, and the same pieces rule out promotions; such moves are
      // exits, valued through ValueOf.
      if (next.count == board.count && SameMen(board, next)) {
        inside->push_back(next);
      } else {
        exit = std::max(exit, BackedUp(ValueOf(next)));
      }
    }
    CanonicalSlots(*ending, *inside, slots);
    ending->slot_state[slot] = static_cast<uint8_t>(kOpenNone + slots->size());
    ending->value[slot] = static_cast<int16_t>(exit);
    if (successors->empty()) {
      // Mate starts the backward search at ply 0. Stalemate is not pushed and stays open until Run
      // marks it drawn.
      ending->value[slot] = SideToMoveInCheck(board) ? kMatedValue : kDrawValue;
      if (ending->value[slot] != kDrawValue) Push(slot, 0);
      return;
    }
    if (exit == kNoExit) return;
    // Only exits: the best of them is the value. A winning exit is a win at
    // least that fast even when moves inside the ending remain.
    if (slots->empty() || exit > 0) {
      // A losing exit with inside moves left is not pushed yet; it waits in `value` for
      // SuccessorWon. A drawn exit is never pushed, as it already rules out a loss.
      if (exit != kDrawValue) Push(slot, Plies(exit));
    }
  }

  static bool SameMen(const Board& a, const Board& b) {
    for (int m = 0; m < a.count; ++m) {
      if (a.man[m].piece != b.man[m].piece) return false;
    }
    return true;
  }

  // A successor just became a win for its mover at `plies`: one fewer open
  // successor; with none left, the position is lost unless an exit holds.
  void SuccessorWon(uint32_t slot, int plies) {
    // Layers run in ascending order, so the successor that closes the count is the slowest win,
    // and its ply decides how long the loss lasts.
    if (--ending->slot_state[slot] != kOpenNone) return;
    const int exit = ending->value[slot];
    if (exit == kNoExit) {
      Push(slot, plies + 1);
    } else if (exit < 0) {
      // The losing side picks the longer defence: with the last successor won at ply 5 and an exit
      // lost at ply 8, the slot goes to layer max(6, 8) = 8. A drawn exit pushes nothing.
      Push(slot, std::max(plies + 1, Plies(exit)));
    }
  }

  void Propagate(uint32_t slot, int plies, std::vector<Board>* boards,
                 std::vector<uint32_t>* slots) {
    LegalPredecessors(DecodeSlot(*ending, slot), boards);
    CanonicalSlots(*ending, *boards, slots);
    for (uint32_t previous : *slots) {
      if (!IsOpen(ending->slot_state[previous])) continue;
      // An even ply is a loss for the side to move there, so one move into it wins for the
      // predecessor. An odd ply is a win for the opponent and only takes away one of the
      // predecessor's hopes.
      if (plies % 2 == 0) {
        Push(previous, plies + 1);
      } else {
        SuccessorWon(previous, plies);
      }
    }
  }

  void Run() {
    const uint32_t count = SlotCount(*ending);
    ending->value.assign(count, 0);
    ending->slot_state.assign(count, kNoPosition);
    std::vector<Board> successors;
    std::vector<Board> inside;
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < count; ++slot)
      InitialiseSlot(slot, &successors, &inside, &slots);
    for (size_t plies = 0; plies < layers.size(); ++plies) {
      // Indexed access is needed because Push can resize `layers` during the loop. New entries
      // land at least one ply later, so the current layer does not grow.
      for (size_t k = 0; k < layers[plies].size(); ++k) {
        const uint32_t slot = layers[plies][k];
        if (!IsOpen(ending->slot_state[slot])) continue;
        // Marked final before propagating, so a repeated entry cannot lower a predecessor's count
        // twice.
        ending->slot_state[slot] = kFinal;
        ending->value[slot] = static_cast<int16_t>(ValueAtPlies(static_cast<int>(plies)));
        if (plies % 2)
          ending->longest_win = std::max(ending->longest_win, static_cast<int>(plies + 1) / 2);
        Propagate(slot, static_cast<int>(plies), &successors, &slots);
      }
      // Swapping with an empty vector gives the memory back, which clear() would not do.
      std::vector<uint32_t>().swap(layers[plies]);
    }
    // Whatever is neither won nor lost is drawn.
    for (uint32_t slot = 0; slot < count; ++slot) {
      if (IsOpen(ending->slot_state[slot])) {
        ending->slot_state[slot] = kFinal;
        // An open slot may still hold kNoExit or a losing exit, so its value has to be
        // overwritten.
        ending->value[slot] = kDrawValue;
      }
    }
  }
};

}  // namespace

Board MakeBoard(const Material& material, const int* squares, int white_to_move) {
  Board board;
  board.count = 2 + static_cast<int>(material.men.size());
  board.man[0] = {kKing, 1, static_cast<int8_t>(squares[0])};
  board.man[1] = {kKing, 0, static_cast<int8_t>(squares[1])};
  for (size_t m = 0; m < material.men.size(); ++m) {
    board.man[2 + m] = material.men[m];
    board.man[2 + m].square = static_cast<int8_t>(squares[2 + m]);
  }
  board.white_to_move = white_to_move;
  return board;
}

// The first king is skipped and the second switches to Black: "kqkr" gives a white queen and a
// black rook. A letter's position in the string is its piece number. Squares stay 0 until
// MakeBoard sets them.
Material MaterialFromName(const std::string& ending_name) {
  Material material;
  int white = 1;
  for (size_t k = 1; k < ending_name.size(); ++k) {
    const char letter = ending_name[k];
    if (letter == 'k') {
      white = 0;
      continue;
    }
    const std::string letters = " pnbrqk";
    material.men.push_back(
        {static_cast<int8_t>(letters.find(letter)), static_cast<int8_t>(white), 0});
  }
  return material;
}

const SolvedEnding& SolveEnding(const Material& material) {
  auto& solved = Solved();
  const std::string key = Key(material);
  auto found = solved.find(key);
  if (found != solved.end()) return *found->second;
  auto ending = std::make_unique<SolvedEnding>();
  ending->material = material;
  ending->pawns = HasPawns(material);
  for (size_t m = 0; m + 1 < material.men.size(); ++m) {
    const Man& a = material.men[m];
    const Man& b = material.men[m + 1];
    // Only neighbours are compared, so like men have to stand together in the material.
    ending->like_men |= a.piece == b.piece && a.white == b.white;
  }
  Retrograde retrograde{ending.get(), {}};
  retrograde.Run();
  // Stored only after Run has finished, so a lookup does not meet a half-solved ending.
  return *(solved[key] = std::move(ending));
}

// Tries the ending itself, then the one with colours exchanged, and solves only when neither is
// known. The exchanged value is returned unchanged because values are seen from the side to move.
// The board has to be legal: slots without a position hold 0, which would read as a result.
int ValueOf(const Board& board) {
  if (board.count == 2) return kDrawValue;
  Material material;
  const Board ordered = Ordered(board, &material);
  auto& solved = Solved();
  auto found = solved.find(Key(material));
  if (found == solved.end()) {
    Material exchanged;
    const Board flipped = Ordered(ColoursExchanged(board), &exchanged);
    found = solved.find(Key(exchanged));
    if (found != solved.end()) {
      const SolvedEnding& ending = *found->second;
      return ending.value[CanonicalSlot(ending, flipped)];
    }
    const SolvedEnding& ending = SolveEnding(material);
    return ending.value[CanonicalSlot(ending, ordered)];
  }
  const SolvedEnding& ending = *found->second;
  return ending.value[CanonicalSlot(ending, ordered)];
}

// Works the value out from the legal moves instead of reading the board's own slot, which gives a
// check on the stored value.
int ValueBySuccessors(const Board& board) {
  std::vector<Board> successors;
  LegalSuccessors(board, &successors);
  if (successors.empty()) return SideToMoveInCheck(board) ? kMatedValue : kDrawValue;
  int best = INT32_MIN;
  for (const Board& next : successors) best = std::max(best, BackedUp(ValueOf(next)));
  return best;
}

// Visits each canonical position once, those with Black to move first; mirror images are not
// repeated.
void ForEachPosition(const SolvedEnding& ending, void (*visit)(const Board&, int value, void*),
                     void* context) {
  const uint32_t count = SlotCount(ending);
  for (uint32_t slot = 0; slot < count; ++slot) {
    if (ending.slot_state[slot] != kNoPosition)
      visit(DecodeSlot(ending, slot), ending.value[slot], context);
  }
}

}  // namespace solver
