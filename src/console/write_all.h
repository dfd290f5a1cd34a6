// Writing a whole buffer to a file descriptor: the one loop that rides over
// interrupted (EINTR) and partial writes, for every writer of the program.
#pragma once

#include <cstddef>

// Writes all size bytes at data to fd. Returns 0, or the errno of the write
// that failed (ENOSPC for a write that took nothing); what was written
// before the failure stays written.
int writeAll(int fd, const char* data, size_t size);
