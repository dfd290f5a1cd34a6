// The Unix form's jobs on GW-BASIC's own program files, each reading FILE
// whole and writing one result: --list (the listing of a tokenized or
// protected program; an ASCII one as its lines), --tokenize[=protected] (a
// listing as SAVE or SAVE ,P writes it) and --renumber (RENUM).
#pragma once

#include "driver/unix_command_line.h"

// Runs the request (isBasicFileRequest) and returns the exit status: 0, 1
// for --renumber's undefined lines, 2 (kUnixTrouble) for a file that cannot
// be read, taken or written, nothing then written.
int runBasicFileJob(const UnixRequest& request);
