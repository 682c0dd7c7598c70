// The book of the learning game played end to end, and what it learned:
//   learning_fixture write DIR     writes DIR/book.bin
//   learning_fixture learned DIR   prints each of its moves and its learned
//                                  value in DIR/book.bin, one a line
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book_fixtures.h"
#include "book_writer.h"
#include "test_support.h"

namespace {

using book_writer::BookMove;
using namespace book_fixtures;

// White's book line is a blunder, 2. Ba6, and Black had a choice after 1. e4.
std::vector<BookMove> LearningGameBook() {
  return {
      {kStart, "e4", 100}, {kAfterE4, "e5", 50}, {kAfterE4, "c5", 50}, {kAfterE4E5, "Ba6", 100}};
}

int PrintLearned(const std::string& dir) {
  FILE* stream = std::fopen((dir + "/book.bin").c_str(), "rb");
  if (stream == nullptr) return 1;
  for (const BookMove& move : LearningGameBook()) {
    const uint64_t key = book_writer::KeyOfMove(move.fen, move.move);
    static BookCluster cluster;
    ReadBookCluster(stream, key, &cluster);
    const int found = FindBookRecord(&cluster, key);
    if (found < 0) return 1;
    std::printf("learned %s %.4f\n", move.move.c_str(), cluster.records[found].learned_score);
  }
  std::fclose(stream);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  InitEngineForTests();
  const std::string dir = argv[2];
  if (std::strcmp(argv[1], "write") == 0) {
    book_writer::WriteFile(dir + "/book.bin",
                           book_writer::BookFileBytes(book_writer::RecordsOf(LearningGameBook())));
    return 0;
  }
  if (std::strcmp(argv[1], "learned") == 0) return PrintLearned(dir);
  return 2;
}
