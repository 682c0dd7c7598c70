// The annotate commands: the arguments, the files, and the replay of each
// game with its header, its moves and its end.
#include "tools/annotate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "common/version.h"
#include "eval/parameters.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "game/user_files.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/previous_search.h"
#include "search/search.h"
#include "tools/annotate_format.h"
#include "tools/annotate_run.h"
#include "tools/tool_run.h"

namespace {

// The command line after parsing. After a failed ReadArguments some members are still unset, so
// the caller must not use them.
struct Arguments {
  AnnotateStyle style;
  std::string input;
  std::string output;
  std::string colour;  // a colour specification, or a player name
  bool by_name;
  int first_move;
  int last_move;
  double margin_pawns;
  double seconds;
  int nmoves;
};

// The sides annotated in the current game; false when colour names none.
struct Sides {
  bool white;
  bool black;
};

AnnotateStyle StyleOf(const char* word) {
  if (std::strcmp(word, "annotateh") == 0) return kAnnotateHtml;
  if (std::strcmp(word, "annotatet") == 0) return kAnnotateLatex;
  return kAnnotateText;
}

// Any two scores differ by less, so a margin beyond it shows no block (or
// every block, when negative).
constexpr double kMaxMarginCentipawns = 2.0 * kMateScore;
// Seconds a move: over a day, and three times it still fits the clock's
// arithmetic in centiseconds.
constexpr double kMaxSecondsPerMove = 100000;

// A finite number, the whole text.
bool ReadNumber(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*value);
}

int ReadMoveNumber(const char* text, char** end) {
  const long number = std::strtol(text, end, 10);
  return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

// "N" (to move 999) or "N-M".
bool ReadMoveRange(const char* text, int* first, int* last) {
  char* end = nullptr;
  *first = ReadMoveNumber(text, &end);
  *last = 999;
  if (end == text) return false;
  if (*end == '-') {
    const char* rest = end + 1;
    *last = ReadMoveNumber(rest, &end);
    if (end == rest) return false;
  }
  return *end == '\0';
}

bool ReadArguments(Arguments* a) {
  RetokenizeInputLine(" \t;");
  // The command word is a token too, so six means that the five required arguments are there.
  if (token_count < 6) {
    std::printf("usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n");
    return false;
  }
  a->style = StyleOf(tokens[0]);
  a->input = tokens[1];
  static const char* const kEndings[] = {".can", ".html", ".tex"};
  // The style is the index here and in kSuffixes, so both arrays must keep the order of
  // AnnotateStyle: text, HTML, LaTeX.
  a->output = a->input + kEndings[a->style];
  a->colour = tokens[2];
  // One or two characters are taken as a colour, anything longer as a player name.
  a->by_name = a->colour.size() > 2;
  double nmoves = 1;
  // nmoves is read only when a seventh token exists and otherwise stays 1. A negative time is
  // refused, but a negative margin is accepted: it switches off the margin tests of the search and
  // of the lines shown.
  if (!ReadMoveRange(tokens[3], &a->first_move, &a->last_move) ||
      !ReadNumber(tokens[4], &a->margin_pawns) || !ReadNumber(tokens[5], &a->seconds) ||
      a->seconds < 0 || (token_count > 6 && !ReadNumber(tokens[6], &nmoves))) {
    PrintMasked(kDisplayAlways, "ERROR.  annotate: bad moves, margin, time or nmoves.\n");
    return false;
  }
  // Clamped before the cast, so a huge number cannot overflow the int; a fraction is cut off, 2.7
  // becoming 2. The sign is kept because a count below 1 also lifts the margin tests.
  a->nmoves = static_cast<int>(std::clamp(nmoves, -100.0, 100.0));
  return true;
}

// Settings the run changes, and what it gives back at its end.
struct SavedSettings {
  int swindle;
  int asymmetry;
};

// The old values are read before anything is changed. The result must reach EndSettings, or the
// engine would stay in annotating mode with swindle_enabled at 0.
SavedSettings BeginSettings() {
  const SavedSettings saved{swindle_enabled, king_safety_asymmetry};
  annotating = 1;
  swindle_enabled = 0;
  ponder_enabled = 0;
  return saved;
}

// start_depth has to be the depth_limit from before the first search, because the searches change
// depth_limit for their own use.
void EndSettings(const SavedSettings& saved, int start_depth) {
  swindle_enabled = saved.swindle;
  king_safety_asymmetry = saved.asymmetry;
  shared->fixed_move_time = 0;
  depth_limit = start_depth;
  root_move_filter = 0;
  annotating = 0;
}

// The text lives in a static string and holds until the next call. Both colours together are
// tested first, since "bw" also contains a 'b' and would otherwise pass for black alone. With no
// match the text is empty and WriteGameHeader leaves the line out.
const char* SideLine(const Arguments& a) {
  static std::string line;
  if (a.by_name) {
    line = "annotating for player " + a.colour;
  } else if (a.colour == "bw" || a.colour == "wb") {
    line = "annotating both black and white moves.";
  } else if (a.colour.find('b') != std::string::npos) {
    line = "annotating only black moves.";
  } else if (a.colour.find('w') != std::string::npos) {
    line = "annotating only white moves.";
  } else {
    line.clear();
  }
  return line.c_str();
}

std::string TagText(const AnnotateRun& run, const char* text) {
  if (run.style == kAnnotateHtml) return EscapeHtmlText(text);
  if (run.style == kAnnotateLatex) return EscapeLatexText(text);
  // As PGN writes a string: a quote or backslash cannot end the tag.
  std::string escaped;
  for (const char* c = text; *c != '\0'; c++) {
    // The value Cup "A" comes out as Cup \"A\".
    if (*c == '"' || *c == '\\') escaped += '\\';
    escaped += *c;
  }
  return escaped;
}

void WriteTagLines(const AnnotateRun& run, const std::string& fen) {
  const struct {
    const char* name;
    const char* text;
  } kTags[] = {
      {"Event", game_tag_event}, {"Site", game_tag_site},          {"Date", game_tag_date},
      {"Round", game_tag_round}, {"White", game_tag_white},        {"WhiteElo", game_tag_white_elo},
      {"Black", game_tag_black}, {"BlackElo", game_tag_black_elo}, {"Result", game_tag_result}};
  for (const auto& tag : kTags) {
    std::fprintf(run.out, "[%s \"%s\"]%s\n", tag.name, TagText(run, tag.text).c_str(), run.suffix);
  }
  // Without them the moves of a game set up from a FEN cannot be replayed.
  if (!fen.empty()) {
    std::fprintf(run.out, "[SetUp \"1\"]%s\n", run.suffix);
    std::fprintf(run.out, "[FEN \"%s\"]%s\n", TagText(run, fen.c_str()).c_str(), run.suffix);
  }
  std::fprintf(run.out, "[Annotator \"Olvane v%s\"]%s\n", version_text, run.suffix);
}

void WriteGameHeader(const AnnotateRun& run, const Arguments& a, const std::string& fen) {
  const unsigned time = static_cast<unsigned>(run.time);
  if (run.style == kAnnotateLatex) {
    auto t = [&](const char* text) { return TagText(run, text); };
    std::fprintf(run.out, "\\textbf{\\sc %s %s -- %s %s}%s\n", t(game_tag_white).c_str(),
                 t(game_tag_white_elo).c_str(), t(game_tag_black).c_str(),
                 t(game_tag_black_elo).c_str(), run.suffix);
    std::fprintf(run.out, "{\\em %s, %s}%s\n", t(game_tag_site).c_str(), t(game_tag_date).c_str(),
                 run.suffix);
    std::fprintf(run.out, "{\\small %s, Round: %s}%s\n", t(game_tag_event).c_str(),
                 t(game_tag_round).c_str(), run.suffix);
    std::fprintf(run.out, "\\begin{mainline}{%s}{Olvane v%s}\n", t(game_tag_result).c_str(),
                 version_text);
    return;
  }
  WriteTagLines(run, fen);
  const char* side_line = SideLine(a);
  if (side_line[0] != '\0') {
    std::fprintf(run.out, "{%s}%s\n", TagText(run, side_line).c_str(), run.suffix);
  }
  std::fprintf(run.out, "{using a scoring margin of %s pawns.}%s\n", FormatScore(run.margin, 1),
               run.suffix);
  std::fprintf(run.out, "{search time limit is %s}%s\n%s\n", FormatTimeShort(time), run.suffix,
               run.suffix);
}

// Must run before the next game is set up: block 0 still holds the position where the replay
// stopped, and the LaTeX diagram shows it. The LaTeX form names side, margin and time here, where
// the other two styles have them in the header.
void WriteGameEnd(AnnotateRun* run, const Arguments& a) {
  std::fprintf(run->out, "\n       %s %s\n", TagText(*run, game_tag_result).c_str(), run->suffix);
  if (run->style == kAnnotateHtml) std::fprintf(run->out, "%s\n", run->suffix);
  if (run->style != kAnnotateLatex) return;
  WriteLatexDiagram(shared->block_table[0], wtm, run->out);
  std::fprintf(run->out, "\\end{mainline}\n\\begin{flushright}{\\small ");
  std::fprintf(run->out, "%s%s\n", EscapeLatexText(SideLine(a)).c_str(), run->suffix);
  std::fprintf(run->out, "using a scoring margin of %s pawns.%s\n", FormatScore(run->margin, 1),
               run->suffix);
  std::fprintf(run->out, "search time limit is %s%s\n",
               FormatTimeShort(static_cast<unsigned>(run->time)), run->suffix);
  std::fprintf(run->out, " } \\end{flushright}\n");
}

// The sides to annotate in this game; false, with the message, when the
// colour or the player name fits none.
bool ChooseSides(const Arguments& a, Sides* sides) {
  *sides = Sides{false, false};
  if (a.by_name) {
    // Part of a name is enough, with upper and lower case told apart. White is tested first, so a
    // text found in both names picks White. The tags are those of the current game, so the side
    // can change from game to game.
    if (std::strstr(game_tag_white, a.colour.c_str()) != nullptr) {
      sides->white = true;
    } else if (std::strstr(game_tag_black, a.colour.c_str()) != nullptr) {
      sides->black = true;
    } else {
      PrintMasked(kDisplayAlways, "Player name doesn't match any PGN name tag, retry\n");
      return false;
    }
    return true;
  }
  sides->white = a.colour == "w" || a.colour == "wb" || a.colour == "bw";
  sides->black = a.colour == "b" || a.colour == "wb" || a.colour == "bw";
  if (!sides->white && !sides->black) {
    PrintMasked(kDisplayAlways, "invalid color specification, retry\n");
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The tag line that ended the last game opens the next one: the tags start
// afresh with it, so no value of the last game is carried over.
void StartTagsWith(const char* line) {
  char fen[kTagTextSize];
  std::memcpy(fen, game_tag_fen, sizeof fen);
  char value[kTagTextSize] = "";
  const char* name = std::strchr(line, '[');
  const char* quote = std::strchr(line, '"');
  char* text = nullptr;
  if (name != nullptr && quote != nullptr) {
    // For a line that begins [White, name ends up at the W and length is 5.
    name += 1 + std::strspn(name + 1, " \t");
    const size_t length = std::strcspn(name, " \t\"]");
    static const struct {
      const char* name;
      char* text;
    } kKnown[] = {{"Event", game_tag_event},        {"Site", game_tag_site},
                  {"Round", game_tag_round},        {"Date", game_tag_date},
                  {"WhiteElo", game_tag_white_elo}, {"White", game_tag_white},
                  {"BlackElo", game_tag_black_elo}, {"Black", game_tag_black},
                  {"Result", game_tag_result}};
    for (const auto& tag : kKnown) {
      // The lengths must agree as well, because the five letters of "White" also begin "WhiteElo".
      if (std::strlen(tag.name) == length && std::strncmp(name, tag.name, length) == 0) {
        text = tag.text;
      }
    }
    // The reader has stored the value already; take it back from there.
    if (text != nullptr) std::memcpy(value, text, sizeof value);
  }
  ResetGameTags();
  std::memcpy(game_tag_fen, fen, sizeof fen);
  // The value was copied out before the reset, which would have erased it. The fixed size of the
  // copies needs tag buffers of kTagTextSize bytes. For a name outside kKnown text is null and
  // this step is skipped.
  if (text != nullptr) std::memcpy(text, value, sizeof value);
}

bool IsNumber(const char* text) {
  return text[0] != '\0' && text[std::strspn(text, "0123456789")] == '\0';
}

// The six fields of the FEN tag that set the game up: its own position
// fields, its clock, and the move number the game's moves are written with.
std::string GameStartFen(const char (*fields)[kTokenSize], int count) {
  std::string fen = fields[0];
  fen += ' ';
  fen += count > 1 ? fields[1] : "w";
  for (int i = 2; i < 4; i++) {
    fen += ' ';
    fen += count > i ? fields[i] : "-";
  }
  fen += ' ';
  fen += count > 4 && IsNumber(fields[4]) ? fields[4] : "0";
  return fen + " " + std::to_string(shared->move_number);
}

// The game's own start: its FEN tag, or the initial position (never the
// start of an earlier game). Answers the FEN the game was set up from, or
// "" for the initial position.
std::string SetUpGamePosition() {
  SearchBlock* block = shared->block_table[0];
  std::string fen;
  start_fen[0] = '\0';
  SetStartPosition(&block->ply_state[0]);
  wtm = 1;
  shared->move_number = 1;
  if (game_tag_fen[0] != '\0') {
    static char fields[kMaxTokens][kTokenSize];
    const int count = TokenizeLine(game_tag_fen, fields, " \t");
    const char* texts[kMaxTokens] = {};
    for (int i = 0; i < count; i++) texts[i] = fields[i];
    if (SetupPositionFromFen(&block->ply_state[0], std::min(count, 4), texts, 0)) {
      std::snprintf(start_fen, sizeof start_fen, "%s", game_tag_fen);
      if (count > 5 && std::atoi(fields[5]) > 0) shared->move_number = std::atoi(fields[5]);
      fen = GameStartFen(fields, count);
    }
  }
  block->ply_state[1] = block->ply_state[0];
  block->key_history_top = 0;
  block->key_history[0] = block->position.hash_key;
  ponder_move = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  block->best_line[0].pathl = 0;
  block->best_line[0].depth_found = 0;
  return fen;
}

// White's move gets no line end, so that Black's reply joins it on the same line; Black's move
// ends the line.
void WriteGameMove(AnnotateRun* run, const char* san, int side) {
  const int number = shared->move_number;
  const char* text = AnnotateMoveText(*run, san);
  if (run->block_open) {
    // After a block, or when Black begins the game, the number is repeated and the dots fill the
    // eight columns of White's move: " 12.     ...     Nf6".
    std::fprintf(run->out, "%3d.%s%8s\n", number, side ? "" : "     ...", text);
  } else if (side) {
    std::fprintf(run->out, "%3d.%8s", number, text);
  } else {
    std::fprintf(run->out, "%8s\n", text);
  }
  run->block_open = false;
}

// Reads past the rest of a game whose moves ended early.
int SkipRestOfGame(FILE* in) {
  int item;
  // The token that gave no move has been read already, so the loop starts with the item after it.
  do {
    item = NextPgnItem(in, kPgnMovesOnly);
  } while (item == kPgnMoveToken);
  return item;
}

// Replays and annotates the moves of a game from item, its first move
// token; answers the item after the game (a tag line or the end).
int AnnotateMoves(AnnotateRun* run, const Arguments& a, const Sides& sides, FILE* in, int item) {
  SearchBlock* block = shared->block_table[0];
  // A game that Black begins numbers its first move.
  run->block_open = !wtm;
  while (item == kPgnMoveToken || item == kPgnSuggestion) {
    if (item == kPgnSuggestion) {  // a comment before the first move
      item = NextPgnItem(in, kPgnSuggestions);
      continue;
    }
    const Move move = ParseMoveToken(block, input_line, 0, wtm);
    // Later moves could not be played without this one, so the replay of the game ends here and
    // the rest is read past.
    if (move == 0 || move == kExitToken) return SkipRestOfGame(in);
    const int side = wtm;
    const int number = shared->move_number;
    char san[kMaxMoveTextLength + 1];
    std::snprintf(san, sizeof san, "%s", FormatMoveText(block, move, 0, side));
    WriteGameRecordSlot(GameRecordSlot(number, side), san);
    PrintMasked(kDisplayAlways, "%s(%d): %s\n", side ? "White" : "Black", number, san);
    WriteGameMove(run, san, side);
    const bool chosen = side ? sides.white : sides.black;
    bool block_written = false;
    // Both ends of the range belong to it and full moves are counted, so 12-12 covers move 12 of
    // White and of Black.
    if (chosen && number >= a.first_move && number <= a.last_move) {
      block_written = AnnotateGameMove(run, move, side);
    }
    // Suggestions are searched whichever side was chosen, and outside the move range too.
    for (item = NextPgnItem(in, kPgnSuggestions); item == kPgnSuggestion;
         item = NextPgnItem(in, kPgnSuggestions)) {
      // A copy of its own, since input_line is shared with the reader.
      const std::string suggestion = input_line;
      // The call stands left of the || so that it runs even when a block was written before.
      block_written = AnnotateSuggestion(run, suggestion.c_str(), side) || block_written;
    }
    if (block_written && run->style != kAnnotateLatex) std::fprintf(run->out, "%s\n", run->suffix);
    // Played last, because the searches of the move and of its suggestions start from the position
    // before it.
    PlayGameMove(block, move, side);
    if (!side) shared->move_number++;
    wtm = !side;
  }
  return item;
}

struct Files {
  FILE* in;
  FILE* out;
};

bool OpenFiles(const Arguments& a, Files* files) {
  files->in = std::fopen(a.input.c_str(), "rb");
  if (files->in == nullptr) {
    PrintMasked(kDisplayAlways, "unable to open %s for input\n", a.input.c_str());
    return false;
  }
  if (IsEnginesOwnFile(a.output.c_str())) {
    std::fclose(files->in);
    return false;
  }
  files->out = std::fopen(a.output.c_str(), "w");
  if (files->out == nullptr) {
    PrintMasked(kDisplayAlways, "unable to open %s for output\n", a.output.c_str());
    std::fclose(files->in);
    return false;
  }
  return true;
}

// Annotates every game of the file; answers the number of games.
int AnnotateFile(AnnotateRun* run, const Arguments& a, FILE* in) {
  int games = 0;
  NextPgnItem(nullptr, 0);
  ResetGameTags();
  int item = NextPgnItem(in, kPgnSuggestions);
  for (;;) {
    if (games > 0 && item == kPgnTagLine) StartTagsWith(input_line);
    while (item == kPgnTagLine) item = NextPgnItem(in, kPgnSuggestions);
    if (item == kPgnEndOfFile) break;
    const std::string fen = SetUpGamePosition();
    run->block_open = false;
    run->game_depth = 0;
    games++;
    PrintMasked(kDisplayAlways, "annotating game %d: %s - %s\n", games, game_tag_white,
                game_tag_black);
    WriteGameHeader(*run, a, fen);
    Sides sides;
    if (!ChooseSides(a, &sides)) {
      // The header opened the game's environment.
      if (run->style == kAnnotateLatex) std::fprintf(run->out, "\\end{mainline}\n");
      break;
    }
    item = AnnotateMoves(run, a, sides, in, item);
    WriteGameEnd(run, a);
  }
  return games;
}

}  // namespace

void AnnotateGames() {
  Arguments a;
  if (!ReadArguments(&a)) return;
  Files files;
  if (!OpenFiles(a, &files)) return;
  if (!BeginToolRun("annotate")) {
    std::fclose(files.in);
    std::fclose(files.out);
    return;
  }
  AnnotateRun run{};
  run.style = a.style;
  static const char* const kSuffixes[] = {"", "<br>", "\\\\"};
  run.suffix = kSuffixes[a.style];
  run.out = files.out;
  run.margin = static_cast<int>(
      std::clamp(a.margin_pawns * pawn_value, -kMaxMarginCentipawns, kMaxMarginCentipawns));
  run.time = static_cast<int>(std::min(a.seconds, kMaxSecondsPerMove) * 100);
  run.nmoves = a.nmoves;
  run.start_depth = depth_limit;
  if (a.style == kAnnotateHtml) WriteHtmlHeader(a.output.c_str(), files.out);
  if (a.style == kAnnotateLatex) WriteLatexHeader(a.output.c_str(), files.out);
  const SavedSettings saved = BeginSettings();
  const int games = AnnotateFile(&run, a, files.in);
  if (a.style == kAnnotateHtml) WriteHtmlTrailer(files.out);
  if (a.style == kAnnotateLatex) WriteLatexTrailer(files.out);
  std::fclose(files.in);
  const bool written = FinishUserFile(files.out, a.output.c_str());
  EndSettings(saved, run.start_depth);
  EndToolRun();
  if (!written) return;
  PrintMasked(kDisplayAlways, "annotated %d game%s into %s\n", games, games == 1 ? "" : "s",
              a.output.c_str());
}
