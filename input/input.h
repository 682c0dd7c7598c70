// The lines the engine reads: what the game's files, the search, the book,
// the tools and the commands may use of them.
//
// The pending-input buffer with its command sources (line_reader.h), the
// current line and its tokens (tokenizer.h), the lines of an ordinary text
// file (file_lines.h), and who is at the other end of the lines
// (protocol.h). It needs only the output and the platform, so the search
// may poll it and the PGN reader may take standard input's lines from it.
#pragma once

#include "input/file_lines.h"
#include "input/line_reader.h"
#include "input/protocol.h"
#include "input/tokenizer.h"
