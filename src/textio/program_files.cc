#include "textio/program_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "console/write_all.h"
#include "textio/whole_file.h"

ProgramFileSwitches programFileSwitches;

namespace {

bool readFrom(int fd, off_t offset, char* data, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool readWhole(int fd, std::string& bytes) {
  char buffer[65536];
  off_t offset = 0;
  while (true) {
    size_t got = 0;
    if (!readFrom(fd, offset, buffer, sizeof buffer, got)) return false;
    bytes.append(buffer, got);
    if (got < sizeof buffer) return true;
    offset += static_cast<off_t>(got);
  }
}

// A file of its own holding text, positioned at its start; -1 on failure.
int memoryFile(const std::string& text) {
  const int fd = memfd_create("tesk-listing", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (writeAll(fd, text.data(), text.size()) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The listing of a tokenized or protected program's bytes in a file of its
// own (listingFd): 0, or kErrBadFileMode with the reason.
int listProgram(const std::string& bytes, int& listingFd, std::string& reason) {
  std::vector<std::string> listing;
  if (!tokenizedList(bytes, listing, reason)) return kErrBadFileMode;
  std::string text;
  for (const std::string& line : listing) text += line + "\r\n";
  listingFd = memoryFile(text);
  if (listingFd < 0) {
    reason = "its listing could not be held";
    return kErrBadFileMode;
  }
  return 0;
}

}  // namespace

int decodeProgramFile(int fd, BasicFileForm& form, int& listingFd, std::string& reason) {
  form = BasicFileForm::Ascii;
  listingFd = -1;
  char first = 0;
  size_t got = 0;
  if (!readFrom(fd, 0, &first, 1, got) || got == 0) return 0;
  form = basicFileForm(std::string_view(&first, 1));
  if (form == BasicFileForm::Ascii) return 0;
  try {
    std::string bytes;
    if (!readWhole(fd, bytes)) return 0;  // the reads that follow report it
    return listProgram(bytes, listingFd, reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory for its listing";
    return kErrBadFileMode;
  }
}

int decodeProgramStream(int fd, BasicFileForm form, std::string& bytes, int& listingFd,
                        std::string& reason, int& readErrno) {
  listingFd = -1;
  readErrno = 0;
  try {
    if (readErrno = readToEnd(fd, bytes, kMostStreamedProgramBytes); readErrno != 0)
      return dosErrorFromErrno(readErrno);
    if (bytes.size() > kMostStreamedProgramBytes) {
      reason = std::string(form == BasicFileForm::Protected ? "not a protected BASIC program: "
                                                            : "not a tokenized BASIC program: ") +
               "it runs past 64 MiB, more than any program holds";
      return kErrBadFileMode;
    }
    return listProgram(bytes, listingFd, reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory for its listing";
    return kErrBadFileMode;
  }
}

bool saveProgramText(const std::string& listing, BasicFileForm form, std::string& bytes,
                     std::string& reason) {
  std::vector<ProgramLine> lines;
  if (!tokenizeListing(listing, lines, reason)) return false;
  bytes = savedProgram(lines, form == BasicFileForm::Protected);
  return true;
}
