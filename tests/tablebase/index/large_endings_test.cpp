#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "tablebase/endings.h"
#include "tablebase/index/index_tables.h"

namespace {

int Square(const std::string& name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// "Ke1 Bc1 Nb1": the men of one list, each kind's squares ascending.
PieceSquareList ListOf(const std::string& men) {
  PieceSquareList list = {};
  int used[6] = {};
  std::istringstream in(men);
  for (std::string man; in >> man;) {
    const int kind = static_cast<int>(std::string("PNBRQK").find(man[0]));
    const int base = kind == 5 ? kKingSlot : kind * kSlotsPerKind;
    int at = base + used[kind]++;
    list.square[at] = Square(man.substr(1));
    while (at > base && list.square[at - 1] > list.square[at]) {
      std::swap(list.square[at - 1], list.square[at]);
      --at;
    }
  }
  return list;
}

int EndingId(const std::string& name) {
  for (const EndingDescriptor& ending : ending_table) {
    if (name == ending.ending_name) return ending.ending_id;
  }
  return 0;
}

struct Example {
  const char* ending;
  int side;  // 0 the W function, 1 the B function
  const char* first;
  const char* second;
  const char* ep;  // nullptr for none
  int mirror;
  uint64_t index;
};

const Example kExamples[] = {
    {"kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 0, 40455714},
    {"kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 1, 40455714},
    {"kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", "e3", 0, 40455714},
    {"kbnkn", 1, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 0, 41888578},
    {"krbkq", 0, "Kb2 Ra8 Bh1", "Kb7 Qe4", nullptr, 0, 44491832},
    {"krbkq", 0, "Kb2 Ra8 Bh1", "Kf2 Qe4", nullptr, 0, 44440405},
    {"knnkn", 0, "Kd6 Nb1 Ng1", "Ke8 Nh8", nullptr, 0, 36395406},
    {"knnkn", 0, "Kd5 Nb1 Ng1", "Ke8 Nh8", nullptr, 0, 41704866},
    {"kqqkq", 1, "Ka1 Qb1 Qc1", "Kh8 Qd8", nullptr, 0, 3239099},
    {"knnkp", 1, "Ke1 Nb1 Ng1", "Ke8 Pd7", nullptr, 0, 19193051},
    {"knnkp", 0, "Ke1 Nb1 Ng1", "Ke8 Pd7", nullptr, 0, 17354060},
    {"knpkp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4", "e3", 0, 231714365},
    {"kppkn", 0, "Ke1 Pa2 Ph2", "Ke8 Ng8", nullptr, 0, 14092674},
    {"kppkn", 1, "Ke1 Pa2 Ph2", "Ke8 Ng8", nullptr, 0, 112442445},
    {"knpkn", 0, "Ke1 Nb1 Pe2", "Ke8 Ng8", nullptr, 0, 35674194},
    {"knpkn", 1, "Ke1 Nb1 Pe2", "Ke8 Ng8", nullptr, 0, 287087283},
    {"krpkp", 0, "Ke1 Ra1 Pe2", "Ke8 Pd7", nullptr, 0, 28827352},
    {"kppkp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5", nullptr, 0, 5257137},
    {"kppkp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5", "d6", 0, 83175630},
    {"kppkp", 1, "Kg1 Pd4 Pa2", "Kg8 Pe4", nullptr, 0, 5523007},
    {"kppkp", 1, "Kg1 Pd4 Pa2", "Kg8 Pe4", "d3", 0, 89284806},
    {"knpkp", 0, "Kc1 Nb1 Pc5", "Kg8 Pb5", "b6", 0, 218621292},
    {"knpkp", 0, "Kc8 Nb8 Pc4", "Kg1 Pb4", "b3", 1, 218621292},
    {"knpkp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4", nullptr, 0, 29644094},
    {"kbbnk", 1, "Ke1 Bc1 Bf1 Ng1", "Ke8", nullptr, 0, 23024934},
    {"kbbnk", 0, "Ke1 Bc1 Bf1 Ng1", "Ke8", nullptr, 0, 19521129},
    {"kbnnk", 0, "Ke1 Bc1 Nb1 Ng1", "Ke8", nullptr, 0, 18788468},
    {"kbnnk", 1, "Ke1 Bc1 Nb1 Ng1", "Ke8", nullptr, 0, 23028657},
    {"kbnpk", 0, "Ke1 Bc1 Nb1 Pe2", "Ke8", nullptr, 0, 35032455},
    {"kbnpk", 1, "Ke1 Bc1 Nb1 Pe2", "Ke8", nullptr, 0, 39725884},
    {"kpppk", 0, "Ke1 Pa2 Pb2 Pc2", "Ke8", nullptr, 0, 3430891},
    {"kpppk", 1, "Ke1 Pa2 Pb2 Pc2", "Ke8", nullptr, 0, 3782418},
    {"krbnk", 0, "Ke1 Ra1 Bc1 Nb1", "Ke8", nullptr, 0, 39447449},
    {"krbnk", 1, "Ke1 Ra1 Bc1 Nb1", "Ke8", nullptr, 0, 46064699},
    {"kqqqk", 1, "Ka1 Qb1 Qc1 Qd1", "Kh8", nullptr, 0, 1248059},
    {"knppk", 0, "Ke1 Nb1 Pd2 Pe2", "Ke8", nullptr, 0, 13321857},
    {"knppk", 1, "Ke1 Nb1 Pd2 Pe2", "Ke8", nullptr, 0, 15047645},
    {"knppk", 1, "Ke8 Nb8 Pd7 Pe7", "Ke1", nullptr, 1, 15047645},
    {"kbnkbn", 0, "Ke1 Bc1 Nb1", "Ke8 Bf8 Ng8", nullptr, 0, 2386887239},
    {"kbnkbn", 1, "Ke1 Bc1 Nb1", "Ke8 Bf8 Ng8", nullptr, 0, 2386462560},
    {"kbnkbn", 0, "Ke8 Bf8 Ng8", "Ke1 Bc1 Nb1", nullptr, 0, 2386462560},
    {"kbnkbn", 0, "Kd4 Bh1 Nh2", "Kh8 Ba8 Nb8", nullptr, 0, 5477785020},
    {"krbkrb", 0, "Kd4 Rh1 Bh2", "Kf8 Ra8 Bb8", nullptr, 0, 5605834687},
    {"krbkbn", 0, "Kd1 Ra1 Bc1", "Kh8 Bg8 Nf8", nullptr, 0, 2511853019},
    {"krbkbn", 1, "Kd1 Ra1 Bc1", "Kh8 Bg8 Nf8", nullptr, 0, 305813504},
    {"kqrkrn", 0, "Kg1 Qd1 Ra1", "Kg8 Rf8 Nb8", nullptr, 0, 959021103},
    {"kqrkrn", 1, "Kg1 Qd1 Ra1", "Kg8 Rf8 Nb8", nullptr, 0, 980717882},
    {"kqqkqq", 0, "Ke1 Qa1 Qh1", "Ke8 Qa8 Qh8", nullptr, 0, 538058754},
    {"kqqkqq", 1, "Ke1 Qa1 Qh1", "Ke8 Qa8 Qh8", nullptr, 0, 538058754},
    {"knnknn", 0, "Kb2 Nb1 Ng1", "Kg7 Nb8 Ng8", nullptr, 0, 653896346},
    {"knpkpp", 0, "Ke1 Nb1 Pe2", "Ke8 Pd7 Pf7", nullptr, 0, 642730033},
    {"knpkpp", 1, "Ke1 Nb1 Pe2", "Ke8 Pd7 Pf7", nullptr, 0, 637421078},
    {"kppkpp", 0, "Kg1 Pe5 Pa2", "Kg8 Pd5 Ph7", "d6", 0, 1872866937},
    {"kppkpp", 0, "Kg1 Pe5 Pa2", "Kg8 Pd5 Ph7", nullptr, 0, 118208079},
    {"kppkpp", 0, "Kg8 Pe4 Pa7", "Kg1 Pd4 Ph2", "d3", 1, 1872866937},
    {"kppkpp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5 Ph7", "d6", 0, 1872867217},
    {"knpkpp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4 Pf7", "e3", 0, 4964789821},
    {"knpknp", 0, "Kc1 Nb1 Pc5", "Kg8 Nf6 Pb5", "b6", 0, 12898380762},
    {"krpkrp", 1, "Ka1 Ra6 Pb4", "Kh8 Rh2 Pc4", "b3", 0, 13256686682},
    {"krpkrp", 0, "Kh8 Rh2 Pc4", "Ka1 Ra6 Pb4", "b3", 1, 13256686682},
    {"krpkbn", 0, "Kd1 Ra1 Pe2", "Kh8 Bg8 Nf8", nullptr, 0, 2208708600},
    {"kqqkpp", 0, "Kh1 Qa1 Qb1", "Kg8 Pa7 Pg3", nullptr, 0, 89184154},
    {"kbnnkn", 0, "Kc3 Bd4 Nb1 Ng1", "Kh8 Nh1", nullptr, 0, 2075827213},
    {"kbnnkn", 1, "Kc3 Bd4 Nb1 Ng1", "Kh8 Nh1", nullptr, 0, 169468586},
    {"kbnnkn", 0, "Kf6 Be5 Ng8 Nb8", "Ka1 Na8", nullptr, 0, 2075827213},
    {"kbbnkn", 1, "Ka1 Bc1 Bd1 Nh1", "Kh8 Nf5", nullptr, 0, 197797434},
    {"kbbnkn", 1, "Ka1 Bc1 Bd1 Nh1", "Kh8 Nf5", nullptr, 1, 197797434},
    {"krbnkq", 0, "Kb2 Ra1 Bh7 Nf1", "Kb7 Qh1", nullptr, 0, 2483141666},
    {"krbnkq", 0, "Kb2 Ra1 Bh7 Nf1", "Kg2 Qh8", nullptr, 0, 2483115948},
    {"krbnkq", 1, "Kb2 Ra1 Bh7 Nf1", "Kb7 Qh1", nullptr, 0, 2584181990},
    {"kqqqkq", 0, "Kd4 Qa1 Qa2 Qa3", "Kh8 Qh1", nullptr, 0, 734971030},
    {"kpppkp", 0, "Ke1 Pa2 Pb3 Pc4", "Ke8 Ph7", nullptr, 0, 154451917},
    {"kpppkp", 1, "Ke1 Pa2 Pb3 Pc4", "Ke8 Ph7", nullptr, 0, 169999488},
    {"kpppkp", 0, "Ke1 Pa2 Pb2 Pe5", "Ke8 Pd5", "d6", 0, 1175809944},
    {"kpppkp", 0, "Ke1 Pc5 Pb2 Pe5", "Ke8 Pd5", "d6", 0, 1175814564},
    {"kpppkp", 1, "Ke1 Pb4 Pf2 Pg2", "Ke8 Pc4", "b3", 0, 1347372044},
    {"knppkp", 0, "Kg1 Nc3 Pe5 Ph2", "Kg8 Pd5", "d6", 0, 4737214444},
    {"kbnnkp", 1, "Ka1 Bc4 Nd5 Nf6", "Kh8 Pa3", nullptr, 0, 296102304},
    {"kbbnkp", 1, "Ka1 Bc4 Bd4 Nf6", "Kh8 Pa3", nullptr, 0, 296076021},
    {"kqrpkr", 0, "Kc2 Qd1 Rh1 Pf3", "Ke8 Ra8", nullptr, 0, 3454892257},
    {"knppkq", 1, "Ka1 Nb1 Pb2 Pc2", "Kh8 Qe6", nullptr, 0, 5836018220},
};

TEST(LargeEndingIndex, WorkedExamples) {
  BuildTablebaseTables();
  for (const Example& e : kExamples) {
    const int id = EndingId(e.ending);
    ASSERT_GT(id, 0) << e.ending;
    const PieceSquareList first = ListOf(e.first);
    const PieceSquareList second = ListOf(e.second);
    const int ep = e.ep ? Square(e.ep) : kNoEnPassant;
    ASSERT_NE(ending_table[id].index_fn[e.side], nullptr) << e.ending;
    const uint64_t index = ending_table[id].index_fn[e.side](&first, &second, ep, e.mirror);
    EXPECT_EQ(index, e.index) << e.ending << (e.side ? " B " : " W ") << e.first << " / "
                              << e.second << " ep " << (e.ep ? e.ep : "-") << " mirror " << e.mirror
                              << " diff " << static_cast<int64_t>(index - e.index);
  }
}

}  // namespace
