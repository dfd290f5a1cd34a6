#include "textio/replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/write_all.h"

namespace {

// The temporary files of the replaced outputs, where a signal handler can
// read them: set and cleared with every signal held, so a handler sees a
// whole name or none.
struct TemporaryNames {
  char path[kChannelCount + 1][PATH_MAX] = {};
};

TemporaryNames temporaryNames;

// Holds every signal that can be held for the life of the record.
struct SignalsHeld {
  sigset_t before;
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

void rememberTemporary(int n, const std::string& path) {
  std::strncpy(temporaryNames.path[n], path.c_str(), PATH_MAX - 1);
}

void forgetTemporary(int n) {
  temporaryNames.path[n][0] = '\0';
}

// The directory part of path with its "/", or "" for the current one.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Copies the file at from into the open file fd; 0 or errno.
int copyInto(const std::string& from, int fd) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  char buf[64 * 1024];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    error = writeAll(fd, buf, static_cast<size_t>(n));
    if (error != 0) break;
  }
  ::close(in);
  return error;
}

// A copy of target at the free name temp, with target's permissions.
int copyTo(const std::string& target, const std::string& temp) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = copyInto(target, fd);
  struct stat old;
  if (error == 0 && ::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

std::string followLinks(std::string path) {
  constexpr int kMostLinks = 40;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) return path;  // not a link
    std::string link(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;  // a loop: opening it will say so
}

int openTemporary(int slot, const std::string& target, const struct stat* old, std::string& temp) {
  temp = directoryOf(target) + ".tesk-XXXXXX";
  int fd;
  {
    SignalsHeld held;
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    rememberTemporary(slot, temp);
  }
  if (old) {
    // Not every owner can be given away (the runner's then stays); the
    // permissions come after it, as a change of owner clears set-id bits.
    [[maybe_unused]] int owned = ::fchown(fd, old->st_uid, old->st_gid);
    ::fchmod(fd, old->st_mode & 07777);
  } else {
    ::fchmod(fd, 0666 & ~currentUmask());
  }
  return fd;
}

int replaceByTemporary(int slot, const std::string& temp, const std::string& target) {
  SignalsHeld held;
  if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
  forgetTemporary(slot);
  return 0;
}

int keepOldTarget(const std::string& target, const std::string& backup) {
  SignalsHeld held;
  // A free name beside the backup: made, then given up for the link.
  std::string temp = directoryOf(backup) + ".tesk-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(temp.c_str());
  int error = 0;
  if (::link(target.c_str(), temp.c_str()) != 0) error = copyTo(target, temp);
  if (error == 0 && ::rename(temp.c_str(), backup.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

void removeTemporary(int slot, const std::string& temp) {
  SignalsHeld held;
  ::unlink(temp.c_str());
  forgetTemporary(slot);
}

void removeTemporaryOutputs() {
  for (int n = 1; n <= kChannelCount; ++n) {
    if (temporaryNames.path[n][0] != '\0') ::unlink(temporaryNames.path[n]);
  }
}
