// File channels 1 to 6 over POSIX files: everything a job needs of them.
//
// 1 source (OLD), 2 merge (NEW), 3 output, 4 warnings, 5 include, 6 the
// third input of the three-way merge (THEIRS). Each part has its own pair of
// files: the numbers (channel_numbers.h), the table with opening, identity
// and closing (channel_table), reading (channel_input), writing
// (channel_output), the DOS error numbers and fault reports
// (channel_errors), and questions about a file by name (file_queries).
//
// The view rule. A view that takeLine gives into channel n holds until
// channel n next refills its read buffer or reuses its line store, or is
// closed or dropped: the input move hooks registered for n run first
// (input_move_hooks.h), and each copies or writes out the views its holder
// keeps into n. Refills of other channels leave those views alone. Holders
// register their hooks when a job starts (the readers in startLineReaders,
// for their own views and the source lines they give the output writer;
// the file compare when it begins), for the channels they hold views into;
// the next job's start and a fresh channel table clear them. A holder that
// keeps copies in strings for reuse gives back the memory of one that held
// more than kKeptStringBytes.
#pragma once

#include "textio/channel_errors.h"
#include "textio/channel_input.h"
#include "textio/channel_numbers.h"
#include "textio/channel_output.h"
#include "textio/channel_table.h"
#include "textio/file_queries.h"
#include "textio/input_move_hooks.h"
