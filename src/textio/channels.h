// File channels 1 to 6 over POSIX files: everything a job needs of them.
//
// 1 source (OLD), 2 merge (NEW), 3 output, 4 warnings, 5 include, 6 the
// third input of the three-way merge (THEIRS). Each part has its own pair of
// files: the numbers (channel_numbers.h), the table with opening, identity
// and closing (channel_table), reading (channel_input), writing
// (channel_output), the DOS error numbers and fault reports
// (channel_errors), and questions about a file by name (file_queries).
#pragma once

#include "textio/channel_errors.h"
#include "textio/channel_input.h"
#include "textio/channel_numbers.h"
#include "textio/channel_output.h"
#include "textio/channel_table.h"
#include "textio/file_queries.h"
