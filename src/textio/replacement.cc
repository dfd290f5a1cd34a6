#include "textio/replacement.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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

// The permissions of the group class that the owning group had: with an
// ACL, the group bits of the mode are its mask, which may grant more than
// the group entry (and named entries go with the ACL).
mode_t groupClassOfOwningGroup(acl_t acl, mode_t mode) {
  int group = -1, mask = -1;
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    acl_permset_t set;
    if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &set) != 0) continue;
    const int bits = (acl_get_perm(set, ACL_READ) == 1 ? 4 : 0) |
                     (acl_get_perm(set, ACL_WRITE) == 1 ? 2 : 0) |
                     (acl_get_perm(set, ACL_EXECUTE) == 1 ? 1 : 0);
    if (tag == ACL_GROUP_OBJ) group = bits;
    if (tag == ACL_MASK) mask = bits;
  }
  if (mask < 0) return mode & 070;  // no mask: the ACL is the mode
  if (group < 0) return 0;
  return static_cast<mode_t>((group & mask) << 3);
}

// Whether an extended attribute is copied by copyAttributes: the ACL is
// copied as one, and file capabilities belong to the old content.
bool copiedAttribute(std::string_view name) {
  return name.rfind("system.posix_acl_", 0) != 0 && name != "security.capability";
}

// Copies the extended attributes of the file at from onto fd; those the
// file system or the runner may not set are left out.
void copyAttributes(const std::string& from, int fd) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < static_cast<size_t>(size);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    if (!copiedAttribute(name)) continue;
    ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length));
    length = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    ::fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0);
  }
}

// Gives fd the access of the file at from (old its status): the mode, the
// POSIX ACL (libacl) and the extended attributes. Whatever cannot be
// copied, the new file gets no more access than the old one had: until
// the ACL is on, and when it cannot be, the group class has only what the
// owning group had, and an ACL the directory's default gave fd goes.
void copyAccess(const std::string& from, int fd, const struct stat& old) {
  const mode_t mode = old.st_mode & 07777;
  acl_t acl = acl_get_file(from.c_str(), ACL_TYPE_ACCESS);
  const bool noAclHere = !acl && (errno == ENOTSUP || errno == ENOSYS);
  // An ACL that cannot be read may be there: the group class goes.
  const mode_t safe = acl         ? (mode & ~mode_t{070}) | groupClassOfOwningGroup(acl, mode)
                      : noAclHere ? mode
                                  : mode & ~mode_t{070};
  ::fchmod(fd, safe);
  if (acl) {
    // Setting even a plain ACL removes one that fd took from its directory.
    if (acl_set_fd(fd, acl) != 0) {
      ::fremovexattr(fd, "system.posix_acl_access");
      ::fchmod(fd, safe);
    }
    acl_free(acl);
  }
  copyAttributes(from, fd);
}

// A copy of target at the free name temp, with target's access.
int copyTo(const std::string& target, const std::string& temp) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = copyInto(target, fd);
  struct stat old;
  if (error == 0 && ::stat(target.c_str(), &old) == 0) copyAccess(target, fd, old);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Whether a hard link to target beside backup is one this runner can
// always rename and remove again: in a sticky directory only the owner of
// a file (or root) may, so a link to another's file there could be left
// behind.
bool linkCanBeUndone(const std::string& target, const std::string& backup) {
  const uid_t me = ::geteuid();
  if (me == 0) return true;
  struct stat file, directory;
  if (::stat(target.c_str(), &file) != 0) return false;
  if (file.st_uid == me) return true;
  const std::string dir = directoryOf(backup);
  if (::stat(dir.empty() ? "." : dir.c_str(), &directory) != 0) return false;
  return (directory.st_mode & S_ISVTX) == 0;
}

// Keeps target, as it is now, at a free name beside backup (kept): a hard
// link, or a copy the runner owns. 0 or errno, with nothing left.
int keepAside(const std::string& target, const std::string& backup, std::string& kept) {
  // A free name beside the backup: made, then given up for the link.
  kept = directoryOf(backup) + ".tesk-XXXXXX";
  int fd = ::mkostemp(kept.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(kept.c_str());
  int error = 0;
  if (!linkCanBeUndone(target, backup) || ::link(target.c_str(), kept.c_str()) != 0)
    error = copyTo(target, kept);
  if (error != 0) {
    ::unlink(kept.c_str());
    kept.clear();
  }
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
    copyAccess(target, fd, *old);
  } else {
    ::fchmod(fd, 0666 & ~currentUmask());
  }
  return fd;
}

int replaceByTemporary(int slot, const std::string& temp, const std::string& target,
                       const std::string& backup, bool& backupFailed) {
  SignalsHeld held;
  backupFailed = false;
  std::string kept;
  if (!backup.empty()) {
    if (int error = keepAside(target, backup, kept); error != 0) {
      backupFailed = true;
      return error;
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (!kept.empty()) ::unlink(kept.c_str());
    return error;
  }
  forgetTemporary(slot);
  if (!kept.empty() && ::rename(kept.c_str(), backup.c_str()) != 0) {
    // The old backup stays; so does the old target, put back in its place
    // (the new file goes). Should that fail too, the old file is kept
    // where it is, as its only copy.
    const int error = errno;
    ::rename(kept.c_str(), target.c_str());
    backupFailed = true;
    return error;
  }
  return 0;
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
