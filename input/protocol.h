// Who is at the other end of standard input and output.
//
// An xboard/winboard interface, a chess server (through an interface
// program that carries its lines), or a person at the console. The line
// reader asks it whether a search may take lines while it runs; the
// search's output lines ask it how to write scores and chat lines; the
// commands set it.
#pragma once

// An xboard/winboard interface drives the engine.
extern int xboard_protocol;
// Chess-server mode: every chat line begins with "*".
extern int ics_protocol;
