// The written forms of an annotation: the variation and assessment texts of
// every form, and the document parts of the HTML and LaTeX annotations:
// headers, board diagrams, trailers, and the escapes that keep outside text
// (tag values, file names, mating marks) from being read as markup.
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

// The moves of line from block's position, wtm to move first, in SAN (with
// move numbers when that display option is on). The text begins with a
// blank; a static buffer.
const char* FormatVariationText(SearchBlock* block, int wtm, const PrincipalVariation* line);

// The assessment of score (from wtm's view): a NAG, a symbol (html) or a
// LaTeX macro (latex, which wins). A static text.
const char* SelectEvaluationSymbol(int score, int wtm, int html, int latex);

// text with &, <, > and " as entities.
std::string EscapeHtmlText(const char* text);
// text with LaTeX's special characters quoted (a '#' of a mate as "\#").
std::string EscapeLatexText(const char* text);
