/*
 * Reads a whole descriptor, file or standard input into memory, and turns a failed system call or
 * allocation into a DOS error number with the system's text.
 */
#include "textio/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "textio/channel_errors.h"

namespace {

int failure(int error, std::string& errorText) {
  errorText = std::strerror(error);
  return error == ENOMEM ? kErrOutOfMemory : dosErrorFromErrno(error);
}

// readToEnd, with an allocation that fails as ENOMEM.
int readAll(int fd, std::string& bytes) {
  try {
    return readToEnd(fd, bytes);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace

int readToEnd(int fd, std::string& bytes, size_t most) {
  char buffer[65536];
  // The size is checked before each read, so bytes can pass most by up to one buffer; a size above
  // most tells the caller the limit was crossed. With the default limit only the end or an error
  // stops the loop.
  while (bytes.size() <= most) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return 0;
}

int readWholeFile(const std::string& name, std::string& bytes, std::string& errorText) {
  bytes.clear();
  if (name == "-") {
    const int error = readAll(STDIN_FILENO, bytes);
    return error == 0 ? 0 : failure(error, errorText);
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(errno, errorText);
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    // Tested here because open() with O_RDONLY succeeds on a directory.
    error = EISDIR;
  } else {
    error = readAll(fd, bytes);
  }
  ::close(fd);
  return error == 0 ? 0 : failure(error, errorText);
}
