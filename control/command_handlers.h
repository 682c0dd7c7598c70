// The handler of every command word, by family; the command table in
// command_table.cpp says which word reaches which handler and when.
//
// A handler reads tokens and token_count (re-tokenising input_line when it
// needs '/' inside a token) and answers a CommandResult.
#pragma once

#include "common/search_block.h"

// edit_commands.cpp: placing men one at a time. RunEditMode reads the edit
// lines and completes the position; false when the input ended inside it,
// and the position from before is back.
bool RunEditMode(SearchBlock* block);
int CommandEdit(SearchBlock* block);

// display_commands.cpp: what is printed and how.
int CommandDisplay(SearchBlock* block);
int CommandOutput(SearchBlock* block);
int CommandAnsi(SearchBlock* block);
int CommandAlarm(SearchBlock* block);
int CommandSpeech(SearchBlock* block);
int CommandBatch(SearchBlock* block);
int CommandShow(SearchBlock* block);
int CommandNoise(SearchBlock* block);
int CommandTrace(SearchBlock* block);
int CommandHelp(SearchBlock* block);
int CommandInfo(SearchBlock* block);
// "echo", "title" and "eot": accepted and ignored.
int CommandIgnored(SearchBlock* block);

// time_commands.cpp: time controls and clocks.
// A clock text: digits, each ':' moving the fields one unit up ("1:30" is
// 90 of the last field's unit); other characters are reported and skipped.
int ParseClockTime(const char* text);
int CommandLevel(SearchBlock* block);
int CommandTime(SearchBlock* block);
int CommandOtime(SearchBlock* block);
int CommandTimeleft(SearchBlock* block);
int CommandClock(SearchBlock* block);
int CommandSettc(SearchBlock* block);
int CommandOperator(SearchBlock* block);
int CommandSurplus(SearchBlock* block);
int CommandSt(SearchBlock* block);
int CommandUsage(SearchBlock* block);
int CommandTt(SearchBlock* block);
int CommandFlag(SearchBlock* block);

// setup_commands.cpp: memory, threads, directories, tablebases.
int CommandHash(SearchBlock* block);
int CommandHashp(SearchBlock* block);
int CommandAdaptive(SearchBlock* block);
int CommandCache(SearchBlock* block);
int CommandEgtb(SearchBlock* block);
// "logpath", "perspath", "bookpath", "tbpath".
int CommandPath(SearchBlock* block);
// "smpmt" and "mt".
int CommandThreads(SearchBlock* block);
int CommandSmpmin(SearchBlock* block);
int CommandSmpgroup(SearchBlock* block);
int CommandSmproot(SearchBlock* block);

// settings_commands.cpp: search and play settings.
int CommandSd(SearchBlock* block);
int CommandDepth(SearchBlock* block);
int CommandSn(SearchBlock* block);
int CommandSearch(SearchBlock* block);
int CommandSelective(SearchBlock* block);
int CommandExtensions(SearchBlock* block);
int CommandSwindle(SearchBlock* block);
int CommandAsymmetry(SearchBlock* block);
int CommandPonder(SearchBlock* block);
int CommandHard(SearchBlock* block);
int CommandEasy(SearchBlock* block);
int CommandDraw(SearchBlock* block);
int CommandDrawscore(SearchBlock* block);
int CommandLearn(SearchBlock* block);
int CommandBookw(SearchBlock* block);
int CommandMode(SearchBlock* block);
// "resign": a setting with arguments, the opponent's resignation without.
int CommandResign(SearchBlock* block);

// game_control_commands.cpp: steering the game, ending the program.
int CommandNew(SearchBlock* block);
int CommandGo(SearchBlock* block);  // "go" and "move"
int CommandForce(SearchBlock* block);
int CommandWhite(SearchBlock* block);
int CommandBlack(SearchBlock* block);
int CommandPlayother(SearchBlock* block);
int CommandUndo(SearchBlock* block);
int CommandRemove(SearchBlock* block);
int CommandReset(SearchBlock* block);
int CommandMn(SearchBlock* block);
int CommandResult(SearchBlock* block);
int CommandEnd(SearchBlock* block);  // "end" and "quit"
int CommandExit(SearchBlock* block);
int CommandInput(SearchBlock* block);
int CommandVariant(SearchBlock* block);
int CommandQuestion(SearchBlock* block);

// position_commands.cpp: set-up, mirroring, FEN output, measurements.
int CommandSetboard(SearchBlock* block);
int CommandFenBoard(SearchBlock* block);
int CommandWild(SearchBlock* block);
int CommandFlip(SearchBlock* block);
int CommandFlop(SearchBlock* block);
int CommandSavepos(SearchBlock* block);
int CommandScore(SearchBlock* block);
int CommandPerf(SearchBlock* block);
int CommandPerft(SearchBlock* block);

// record_commands.cpp: the game record, PGN, logs.
int CommandSavegame(SearchBlock* block);
int CommandHistory(SearchBlock* block);
int CommandRead(SearchBlock* block);  // "read" and "reada"
int CommandLoad(SearchBlock* block);
int CommandTags(SearchBlock* block);
int CommandPgn(SearchBlock* block);
int CommandLog(SearchBlock* block);

// protocol_commands.cpp: xboard/winboard and chess-server words.
int CommandXboard(SearchBlock* block);  // "xboard", "winboard"
int CommandProtover(SearchBlock* block);
int CommandPing(SearchBlock* block);
int CommandStatus(SearchBlock* block);  // "."
int CommandAccepted(SearchBlock* block);
int CommandRejected(SearchBlock* block);
int CommandPost(SearchBlock* block);
int CommandNopost(SearchBlock* block);
int CommandHint(SearchBlock* block);
int CommandBk(SearchBlock* block);
// "beep", "bogus", "random": words of the protocol with no action.
int CommandProtocolNoop(SearchBlock* block);
int CommandIcs(SearchBlock* block);
int CommandKibitz(SearchBlock* block);
int CommandWhisper(SearchBlock* block);
int CommandChannel(SearchBlock* block);
// The pongs of the pings that waited, in the order they came.
void AnswerPendingPings();
// In xboard mode a word that is neither a command nor has the form of a
// move gets "Error (unknown command): WORD"; answers whether it did.
bool ReportUnknownCommand(const char* word);

// player_commands.cpp: player lists and the opponent.
int CommandList(SearchBlock* block);
int CommandName(SearchBlock* block);
int CommandComputer(SearchBlock* block);
int CommandRating(SearchBlock* block);

// personality_commands.cpp: personality files and evaluation rows.
int CommandPersonality(SearchBlock* block);
int CommandEvaluation(SearchBlock* block);

// handover_commands.cpp: work that other modules do.
int CommandBook(SearchBlock* block);        // options, and "book create"
int CommandBookCreate(SearchBlock* block);  // "<file> create ..."
int CommandImport(SearchBlock* block);
int CommandStore(SearchBlock* block);
// "annotate", "annotateh", "annotatet".
int CommandAnnotate(SearchBlock* block);
int CommandTest(SearchBlock* block);
int CommandEvtest(SearchBlock* block);
int CommandBench(SearchBlock* block);
int CommandAnalyze(SearchBlock* block);
