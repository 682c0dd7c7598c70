// The document parts of the HTML and LaTeX annotations: headers, board
// diagrams, trailers, and the escapes that keep outside text (tag values,
// file names, mating marks) from being read as markup.
//
// The diagrams read block 0's board rank 8 down to rank 1. HTML cells name
// images in "bitmaps/" next to the page, which the program does not write.
#pragma once

#include <cstdio>
#include <string>

#include "common/search_block.h"

// The contact address of the HTML pages' LINK line.
extern char html_contact_address[128];

void WriteHtmlHeader(const char* title, FILE* out);
void WriteHtmlDiagram(SearchBlock* block, int wtm, FILE* out);
void WriteHtmlTrailer(FILE* out);
void WriteLatexHeader(const char* title, FILE* out);
void WriteLatexDiagram(SearchBlock* block, int wtm, FILE* out);
void WriteLatexTrailer(FILE* out);

// text with &, <, > and " as entities.
std::string EscapeHtmlText(const char* text);
// text with LaTeX's special characters quoted (a '#' of a mate as "\#").
std::string EscapeLatexText(const char* text);
