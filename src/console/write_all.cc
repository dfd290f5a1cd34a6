/*
 * Advances through the buffer by what each write took, so a partial write resumes where it
 * stopped.
 */
#include "console/write_all.h"

#include <unistd.h>

#include <cerrno>

int writeAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}
