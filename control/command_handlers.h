// The handler of every command word, by family; the command table in
// command_table.cpp says which word reaches which handler and when.
//
// A handler reads tokens and token_count (re-tokenising input_line when it
// needs '/' inside a token) and answers a CommandResult. Handlers marked
// "not built" answer CommandNotBuilt until their family is written.
#pragma once

#include "common/search_block.h"

// edit_commands.cpp: placing men one at a time.
int CommandEdit(SearchBlock* block);  // not built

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
int CommandLevel(SearchBlock* block);     // not built
int CommandTime(SearchBlock* block);      // not built
int CommandOtime(SearchBlock* block);     // not built
int CommandTimeleft(SearchBlock* block);  // not built
int CommandClock(SearchBlock* block);     // not built
int CommandSettc(SearchBlock* block);     // not built
int CommandOperator(SearchBlock* block);  // not built
int CommandSurplus(SearchBlock* block);   // not built
int CommandSt(SearchBlock* block);        // not built
int CommandUsage(SearchBlock* block);     // not built
int CommandTt(SearchBlock* block);        // not built
int CommandFlag(SearchBlock* block);      // not built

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
int CommandSd(SearchBlock* block);          // not built
int CommandDepth(SearchBlock* block);       // not built
int CommandSn(SearchBlock* block);          // not built
int CommandSearch(SearchBlock* block);      // not built
int CommandSelective(SearchBlock* block);   // not built
int CommandExtensions(SearchBlock* block);  // not built
int CommandSwindle(SearchBlock* block);     // not built
int CommandAsymmetry(SearchBlock* block);   // not built
int CommandPonder(SearchBlock* block);      // not built
int CommandHard(SearchBlock* block);        // not built
int CommandEasy(SearchBlock* block);        // not built
int CommandDraw(SearchBlock* block);        // not built
int CommandDrawscore(SearchBlock* block);   // not built
int CommandLearn(SearchBlock* block);       // not built
int CommandBookw(SearchBlock* block);       // not built
int CommandMode(SearchBlock* block);        // not built
// "resign": a setting with arguments, the opponent's resignation without.
int CommandResign(SearchBlock* block);  // not built

// game_control_commands.cpp: steering the game, ending the program.
int CommandNew(SearchBlock* block);
int CommandGo(SearchBlock* block);  // not built; "go" and "move"
int CommandForce(SearchBlock* block);
int CommandWhite(SearchBlock* block);      // not built
int CommandBlack(SearchBlock* block);      // not built
int CommandPlayother(SearchBlock* block);  // not built
int CommandUndo(SearchBlock* block);       // not built
int CommandRemove(SearchBlock* block);     // not built
int CommandReset(SearchBlock* block);      // not built
int CommandMn(SearchBlock* block);         // not built
int CommandResult(SearchBlock* block);     // not built
int CommandEnd(SearchBlock* block);        // "end" and "quit"
int CommandExit(SearchBlock* block);
int CommandInput(SearchBlock* block);
int CommandVariant(SearchBlock* block);  // not built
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
int CommandSavegame(SearchBlock* block);  // not built
int CommandHistory(SearchBlock* block);   // not built
int CommandRead(SearchBlock* block);      // not built; "read" and "reada"
int CommandLoad(SearchBlock* block);      // not built
int CommandTags(SearchBlock* block);      // not built
int CommandPgn(SearchBlock* block);       // not built
int CommandLog(SearchBlock* block);       // not built

// protocol_commands.cpp: xboard/winboard and chess-server words.
int CommandXboard(SearchBlock* block);    // not built; "xboard", "winboard"
int CommandProtover(SearchBlock* block);  // not built
int CommandPing(SearchBlock* block);      // not built
int CommandStatus(SearchBlock* block);    // "."
int CommandAccepted(SearchBlock* block);
int CommandRejected(SearchBlock* block);  // not built
int CommandPost(SearchBlock* block);      // not built
int CommandNopost(SearchBlock* block);    // not built
int CommandHint(SearchBlock* block);      // not built
int CommandBk(SearchBlock* block);
// "beep", "bogus", "random": words of the protocol with no action.
int CommandProtocolNoop(SearchBlock* block);
int CommandIcs(SearchBlock* block);      // not built
int CommandKibitz(SearchBlock* block);   // not built
int CommandWhisper(SearchBlock* block);  // not built
int CommandChannel(SearchBlock* block);  // not built

// player_commands.cpp: player lists and the opponent.
int CommandList(SearchBlock* block);
int CommandName(SearchBlock* block);
int CommandComputer(SearchBlock* block);
int CommandRating(SearchBlock* block);

// personality_commands.cpp: personality files and evaluation rows.
int CommandPersonality(SearchBlock* block);
int CommandEvaluation(SearchBlock* block);

// handover_commands.cpp: work that other modules do.
int CommandBook(SearchBlock* block);        // not built
int CommandBookCreate(SearchBlock* block);  // not built
int CommandImport(SearchBlock* block);      // not built
int CommandStore(SearchBlock* block);       // not built
// "annotate", "annotateh", "annotatet".
int CommandAnnotate(SearchBlock* block);  // not built
int CommandTest(SearchBlock* block);
int CommandEvtest(SearchBlock* block);
int CommandBench(SearchBlock* block);
int CommandAnalyze(SearchBlock* block);  // not built
