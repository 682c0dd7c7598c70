#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "book/book_file.h"
#include "control/player_lists.h"
#include "control/startup.h"
#include "control_fixture.h"
#include "game/game_tags.h"
#include "settings_snapshot.h"

namespace {

class PlayerTest : public testing::Test {
 protected:
  PlayerTest() { ClearLists(); }
  ~PlayerTest() override {
    ClearLists();
    rating_self = 0;
    rating_opponent = 0;
  }
  // Static so that tests can also call it midway. The book and personality arrays run parallel to
  // the special player list, so they are emptied along with it.
  static void ClearLists() {
    for (PlayerSlots& list : player_lists) list.fill(std::nullopt);
    special_player_book.fill("");
    special_player_personality.fill("");
  }
  // Returns everything the command printed to stdout, which lets tests compare whole outputs,
  // newlines included. The return value of ExecuteLine is dropped.
  static std::string Run(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }
  // A file the book module accepts as a book: an empty index.
  void WriteBook(const std::string& name) const {
    // The count-and-character constructor is needed here, since a string built from a plain
    // literal would stop at the first zero byte and be empty.
    directory_.Write(name, std::string(static_cast<size_t>(kBookMinimumBytes), '\0'));
  }
  // Members are destroyed in reverse order, so the directory outlives both objects declared below
  // it.
  TempDirectory directory_;
  ControlStateGuard guard_;
  SettingsSnapshot settings_;
};

TEST_F(PlayerTest, NamesAreAddedListedAndRemoved) {
  EXPECT_EQ(Run("list GM +smith +jones"), "smith added to GM list.\njones added to GM list.\n");
  EXPECT_EQ(Run("list GM"), "GM List:\nsmith\njones\n");
  // A second entry of the same name, and removal of only the first.
  EXPECT_EQ(Run("list GM +smith"),
            "Warning: smith is already in GM list.\nsmith added to GM list.\n");
  // Slots now hold smith, jones, smith. Removal empties slot 0 only, and the listing skips the
  // gap, so the later smith shows after jones.
  EXPECT_EQ(Run("list GM -smith"), "smith removed from GM list.\n");
  EXPECT_EQ(Run("list GM"), "GM List:\njones\nsmith\n");
  // A new name takes the first empty slot.
  Run("list GM +brown");
  // brown went into slot 0, freed above, and so is listed first instead of last.
  EXPECT_EQ(Run("list GM"), "GM List:\nbrown\njones\nsmith\n");
  // Removing an unknown name is silent, not an error.
  EXPECT_EQ(Run("list GM -nobody"), "");
  Run("list GM clear");
  EXPECT_EQ(Run("list GM"), "GM List:\n");
}

TEST_F(PlayerTest, ListErrors) {
  // List names are case-sensitive, as the "gm" row shows. Each bare word gets its own error line,
  // so "book kimbook" gives two, and names before it in the line are still added.
  const struct {
    const char* line;
    const char* output;
  } cases[] = {
      {"list XY +a", "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n"},
      {"list gm +a", "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n"},
      {"list", "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n"},
      {"list IM smith", "error, name must be preceeded by +/- flag.\n"},
      // "book" belongs to an SP name given before it in the same line.
      {"list SP book kimbook",
       "error, name must be preceeded by +/- flag.\n"
       "error, name must be preceeded by +/- flag.\n"},
      {"list GM +kim book kimbook",
       "kim added to GM list.\n"
       "error, name must be preceeded by +/- flag.\n"
       "error, name must be preceeded by +/- flag.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.output) << c.line;
}

TEST_F(PlayerTest, AListHoldsAtMost128Names) {
  // The names engine0 to engine127 are all different and fill every slot, so the next one must be
  // turned away.
  for (int i = 0; i < kPlayerListSlots; i++) Run("list C +engine" + std::to_string(i));
  EXPECT_EQ(Run("list C +onemore"), "ERROR!  C list is full at 128 entries\n");
}

TEST_F(PlayerTest, ASpecialPlayerKeepsHisBookAndPersonality) {
  SetDirectory(book_directory, directory_.path().c_str(), "test");
  SetDirectory(personality_directory, directory_.path().c_str(), "test");
  // Both files have to exist before the list line, which tries to open them. The personality may
  // be empty, as its content isn't needed until the player is named.
  WriteBook("kimbook.bin");
  directory_.Write("kim.cpf", "");
  Run("list SP +kim book kimbook personality kim");
  // kim took slot 0, so his files are at index 0 too. The command added the directory and the .bin
  // or .cpf ending to the bare names.
  EXPECT_EQ(special_player_book[0], directory_.File("kimbook.bin"));
  EXPECT_EQ(special_player_personality[0], directory_.File("kim.cpf"));
  EXPECT_EQ(Run("list SP"), "SP List:\nkim  book=" + directory_.File("kimbook.bin") +
                                "  personality=" + directory_.File("kim.cpf") + "\n");
  // A file that cannot be read stops the line.
  EXPECT_EQ(Run("list SP +lee book nobook +park"), "lee added to SP list.\nERROR  book file " +
                                                       directory_.File("nobook.bin") +
                                                       " can not be opened\n");
  // lee stays, without a book, because he was stored before his file failed. park came after the
  // failure and was not reached.
  EXPECT_EQ(Run("list SP"), "SP List:\nkim  book=" + directory_.File("kimbook.bin") +
                                "  personality=" + directory_.File("kim.cpf") + "\nlee\n");
  // A player who takes a freed slot does not inherit its files.
  Run("list SP -kim +park");
  // park takes slot 0, where kim was. Had the removal left kim's paths there, they would show on
  // park's line.
  EXPECT_EQ(Run("list SP"), "SP List:\npark\nlee\n");
}

TEST_F(PlayerTest, NameSetsTheTagsForTheSideToMove) {
  // The named opponent is taken to be the side to move: White here, Black once wtm is 0.
  wtm = 1;
  EXPECT_EQ(Run("name Smith"),
            "Olvane 1.0 vs Smith\ntellicsnoalias kibitz Hello from Olvane v1.0! (1 cpus)\n");
  EXPECT_STREQ(game_tag_white, "Smith");
  EXPECT_STREQ(game_tag_black, "Olvane 1.0");
  wtm = 0;
  Run("name Jones");
  EXPECT_STREQ(game_tag_white, "Olvane 1.0");
  EXPECT_STREQ(game_tag_black, "Jones");
  EXPECT_EQ(Run("name"), "usage:  name <name>\n");
}

// Each list applies its settings to a name found in it, lower-cased.
TEST_F(PlayerTest, EachListAppliesItsSettings) {
  struct Settings {
    int book_width, kibitz, engine, time_usage, draw_acceptance, resign, resign_moves, draw_offer;
  };
  // Reads the live globals by position, so the order here must match the fields of Settings and
  // the rows below.
  const auto current = [] {
    return Settings{book_width,         kibitz_level,    shared->opponent_is_engine,
                    time_usage_percent, draw_acceptance, resign_threshold,
                    resign_moves,       draw_offer_moves};
  };
  // Each row gives all eight values, so a setting changed by mistake fails as well. The start is
  // 5, 2, 0, 10, 0, 9, 5, 5; for AK only kibitz moves, from 2 to 4, while GM changes everything
  // but the engine flag and time usage.
  const struct {
    const char* list;
    const char* message;
    Settings after;
  } cases[] = {
      {"AK", "", {5, 4, 0, 10, 0, 9, 5, 5}},
      {"C", "playing a computer!\n", {1, 2, 1, 0, 0, 9, 5, 5}},
      {"GM", "playing a GM!\n", {3, 0, 0, 10, 1, 6, 4, 4}},
      {"IM", "playing an IM!\n", {4, 0, 0, 10, 1, 9, 5, 4}},
  };
  wtm = 1;
  for (const auto& c : cases) {
    // Leaves smith in one list at a time, so the effects of two lists cannot mix.
    ClearLists();
    Run(std::string("list ") + c.list + " +smith");
    // The starting values are set again for each row, since the previous name command changed some
    // of them.
    book_width = 5;
    kibitz_level = 2;
    shared->opponent_is_engine = 0;
    time_usage_percent = 10;
    draw_acceptance = 0;
    resign_threshold = 9;
    resign_moves = 5;
    draw_offer_moves = 5;
    EXPECT_EQ(Run("name SMITH"), std::string("Olvane 1.0 vs SMITH\n") + c.message +
                                     "tellicsnoalias kibitz Hello from Olvane v1.0! (1 cpus)\n")
        << c.list;
    const Settings after = current();
    EXPECT_EQ(after.book_width, c.after.book_width) << c.list;
    EXPECT_EQ(after.kibitz, c.after.kibitz) << c.list;
    EXPECT_EQ(after.engine, c.after.engine) << c.list;
    EXPECT_EQ(after.time_usage, c.after.time_usage) << c.list;
    EXPECT_EQ(after.draw_acceptance, c.after.draw_acceptance) << c.list;
    EXPECT_EQ(after.resign, c.after.resign) << c.list;
    EXPECT_EQ(after.resign_moves, c.after.resign_moves) << c.list;
    EXPECT_EQ(after.draw_offer, c.after.draw_offer) << c.list;
  }
  // A lower resign threshold is kept.
  ClearLists();
  Run("list GM +smith");
  // The GM list brought 9 down to 6 above. 3 is already below 6, so it must not be raised.
  resign_threshold = 3;
  Run("name smith");
  EXPECT_EQ(resign_threshold, 3);
}

TEST_F(PlayerTest, TournamentPlayIgnoresTheLists) {
  Run("list GM +smith");
  tournament_play = 1;
  book_width = 5;
  EXPECT_EQ(Run("name Smith").find("playing a GM!"), std::string::npos);
  // The GM list would have made this 3.
  EXPECT_EQ(book_width, 5);
}

// Naming a blocked-pawn player again, in this game or a later one, keeps
// the factor at 1.5 times what it was before him.
TEST_F(PlayerTest, TheBlockedPawnFactorDoesNotCompound) {
  Run("list B +blocker");
  blocked_pawn_scale_factor = 100;
  Run("name blocker");
  // 100 * 1.5 = 150. Scaling the current value again would give 225 at the next naming.
  EXPECT_EQ(blocked_pawn_scale_factor, 150);
  Run("name blocker");
  EXPECT_EQ(blocked_pawn_scale_factor, 150);
  ResetForNewGame(0);
  Run("name blocker");
  EXPECT_EQ(blocked_pawn_scale_factor, 150);
  // A value set since then is the new base.
  Run("evaluation 11 81");
  Run("name blocker");
  // 81 * 1.5 = 121.5, cut to 121 in the integer setting. The old base of 100 would have given 150.
  EXPECT_EQ(blocked_pawn_scale_factor, 121);
}

// The personality is loaded from its path as it stands, though the
// directory holds a blank, ';' and '='.
TEST_F(PlayerTest, ASpecialPlayerBringsHisPersonalityAndBook) {
  const std::string odd = directory_.File("my dir;x=y");
  std::filesystem::create_directory(odd);
  SetDirectory(book_directory, odd.c_str(), "test");
  SetDirectory(personality_directory, odd.c_str(), "test");
  WriteBook("my dir;x=y/kimbook.bin");
  directory_.Write("my dir;x=y/kim.cpf", "evaluation 1 111\n");
  Run("list SP +kim book kimbook personality kim");
  // Kept to prove that naming the player replaces the stream, not merely that some stream is open.
  FILE* before = selection_book_stream;
  const std::string output = Run("name Kim");
  EXPECT_NE(
      output.find("playing a special player!\nLoading personality file " + odd + "/kim.cpf\n"),
      std::string::npos)
      << output;
  // Shows that the line inside the personality file was carried out, not just that the loading
  // message was printed.
  EXPECT_EQ(pawn_value, 111);
  ASSERT_NE(selection_book_stream, nullptr);
  EXPECT_NE(selection_book_stream, before);
  EXPECT_EQ(BookFileSize(selection_book_stream), kBookMinimumBytes);
}

TEST_F(PlayerTest, ASpecialPlayersMissingBookKeepsTheSelectionBook) {
  SetDirectory(book_directory, directory_.path().c_str(), "test");
  WriteBook("kimbook.bin");
  Run("list SP +kim book kimbook");
  // The file had to exist for the list line to accept it. Deleting it afterwards moves the failure
  // to the name command.
  std::filesystem::remove(directory_.File("kimbook.bin"));
  FILE* before = selection_book_stream;
  EXPECT_NE(
      Run("name kim")
          .find("Error!  unable to open " + directory_.File("kimbook.bin") + " for player kim.\n"),
      std::string::npos);
  EXPECT_EQ(selection_book_stream, before);
}

// His personality names him again: a personality file sets values only,
// so the line is refused and nothing recurses.
TEST_F(PlayerTest, ASpecialPlayerWhosePersonalityNamesHimDoesNotRecurse) {
  SetDirectory(personality_directory, directory_.path().c_str(), "test");
  directory_.Write("kim.cpf", "name kim\nevaluation 2 333\n");
  Run("list SP +kim personality kim");
  const std::string output = Run("name kim");
  EXPECT_NE(output.find("\"name kim\" is no setting and is ignored"), std::string::npos) << output;
  EXPECT_EQ(knight_value, 333);
  EXPECT_EQ(personality_loading, 0);
}

TEST_F(PlayerTest, ComputerTakesTheComputerBookWhenThereIsOne) {
  TempDirectory books;
  // Empty files are enough, as only the stream pointers are compared.
  books.Write("bookc.bin", "");
  books.Write("books.bin", "");
  FILE* computer = std::fopen(books.File("bookc.bin").c_str(), "rb");
  FILE* normal = std::fopen(books.File("books.bin").c_str(), "rb");
  books_stream = normal;
  computer_book_stream = nullptr;
  selection_book_stream = nullptr;
  Run("computer");
  // With no computer book, the command falls back to the normal one.
  EXPECT_EQ(selection_book_stream, normal);
  computer_book_stream = computer;
  resign_threshold = 4;
  book_width = 5;
  draw_acceptance = 0;
  EXPECT_EQ(Run("computer"), "playing a computer!\n");
  EXPECT_EQ(selection_book_stream, computer);
  EXPECT_EQ(shared->opponent_is_engine, 1);
  EXPECT_EQ(resign_threshold, 9);
  EXPECT_EQ(book_width, 1);
  // Unlike a name found in the C list, which leaves draw acceptance at 0, the computer command
  // turns it on.
  EXPECT_EQ(draw_acceptance, 1);
  EXPECT_EQ(time_usage_percent, 0);
  // The globals are cleared before the files are closed, so none of them is left pointing to a
  // closed stream.
  selection_book_stream = nullptr;
  books_stream = nullptr;
  computer_book_stream = nullptr;
  std::fclose(computer);
  std::fclose(normal);
}

TEST_F(PlayerTest, RatingsSetTheDrawScore) {
  // The draw score follows the rating lead: 99 gives 1, 100 and 299 give -20, 300 gives -30 and
  // 500 gives -50, while trailing by 200 gives 20. Zero ratings become 2500 and 2300, a lead of
  // 200. The last row repeats the lead of 500 against an engine, where the score is 1 instead.
  const struct {
    const char* line;
    int engine, self, opponent, draw_score;
  } cases[] = {
      {"rating 2600 2550", 0, 2600, 2550, 1},   {"rating 2400 2600", 0, 2400, 2600, 20},
      {"rating 0 0", 0, 2500, 2300, -20},       {"rating 2499 2400", 0, 2499, 2400, 1},
      {"rating 2500 2400", 0, 2500, 2400, -20}, {"rating 2700 2401", 0, 2700, 2401, -20},
      {"rating 2700 2400", 0, 2700, 2400, -30}, {"rating 2900 2400", 0, 2900, 2400, -50},
      {"rating 2900 2400", 1, 2900, 2400, 1},
  };
  for (const auto& c : cases) {
    shared->opponent_is_engine = c.engine;
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_EQ(rating_self, c.self) << c.line;
    EXPECT_EQ(rating_opponent, c.opponent) << c.line;
    EXPECT_EQ(draw_score_setting, c.draw_score) << c.line;
  }
  // A missing, non-numeric or negative rating brings the usage line, whereas zero is accepted
  // above.
  for (const char* line : {"rating 2400", "rating", "rating x 2400", "rating 2400 -5"}) {
    EXPECT_EQ(Run(line), "usage:  rating <olvane> <opponent>\n") << line;
  }
}

TEST_F(PlayerTest, RatingsGoToTheLog) {
  FILE* log = std::tmpfile();
  log_stream = log;
  Run("rating 2600 2550");
  // Switching from writing to reading on one stream needs a reposition, which also returns to the
  // start of the text.
  std::rewind(log);
  // Zero-filled and read one byte short of its size, so the text is terminated for the string
  // comparison.
  char text[128] = {};
  ASSERT_EQ(std::fread(text, 1, sizeof text - 1, log) > 0, true);
  EXPECT_STREQ(text, "Olvane's rating: 2600.\nopponent's rating: 2550.\n");
  std::fclose(log);
}

}  // namespace
