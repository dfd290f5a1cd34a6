// Writing the output channels: lines gathered in a channel's write buffer
// and written out when it is full, when it is flushed and when the channel
// is closed. Every written line ends with CR LF unless the channel's line
// end is set otherwise.
#pragma once

#include <string_view>

#include "textio/line_end.h"

// Appends text and the channel's line end (CR LF unless setLineEnd chose
// another). A failed write gives the output up (its target keeps the old
// content), shows "Error N writing file NAME" and ends the run with status
// 1. A channel not open for output is left alone.
void writeLine(int n, std::string_view text);
// writeLine for each of count lines, in order.
void writeLines(int n, const std::string_view* lines, int count);
// Appends text as it stands, without a line end (a binary file's bytes).
void writeText(int n, std::string_view text);
void setLineEnd(int n, LineEnd end);
// From now on the last line written to output channel n goes out without
// its line end (a file whose last line has none). Lines already written
// are unaffected; the end is held back in the buffer until the channel
// completes.
void dropFinalLineEnd(int n);
// Writes out what channel n holds buffered (failure as for writeLine).
void flushChannel(int n);
// quiet: a write to standard output that fails because its reader quit (a
// pager or head, with SIGPIPE ignored) ends the run with status 0 and no
// message, instead of as a failed write.
void setClosedPipeEndsQuietly(bool quiet);
