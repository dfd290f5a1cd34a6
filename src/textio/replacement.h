// Files replaced only when whole: a temporary file beside the target,
// renamed over it when complete, removed on any failure. Each channel has
// a slot for its temporary file's name, kept where a signal handler can
// read it. The channels' own.
#pragma once

#include <sys/stat.h>

#include <string>

#include "textio/channel_numbers.h"

// The file that writing through path reaches: symbolic links in the last
// part are followed (a relative link from the link's own directory).
std::string followLinks(std::string path);
// Makes a temporary file in target's directory and notes it in slot. An
// existing target (old) gives it its owner (where allowed), permissions,
// POSIX ACL and extended attributes; where one cannot be copied, it gets
// no more access than the old file had. A new one gets 0666 less the
// umask. Returns the open descriptor with temp named, or -1 with errno set.
int openTemporary(int slot, const std::string& target, const struct stat* old, std::string& temp);
// Renames temp over target, which is replaced whole; slot is cleared.
// Returns 0 or errno (the temporary file is then still there).
//
// With a backup name, target as it was is kept there: a hard link made
// beside backup (a copy the runner owns where links cannot be made, or
// could not be removed again under a sticky directory's rule), renamed
// over backup only after target was replaced. Any failure leaves both as
// they were: the old target is put back when the backup cannot be
// replaced. backupFailed tells whether the error was the backup's.
int replaceByTemporary(int slot, const std::string& temp, const std::string& target,
                       const std::string& backup, bool& backupFailed);
inline int replaceByTemporary(int slot, const std::string& temp, const std::string& target) {
  bool backupFailed = false;
  return replaceByTemporary(slot, temp, target, {}, backupFailed);
}
// Removes temp and clears slot; the target stays as it was.
void removeTemporary(int slot, const std::string& temp);
// Removes every temporary output file (one slot per channel, 1 to
// kChannelCount); only unlink(), so a signal handler may call it. The
// channels themselves are not touched.
void removeTemporaryOutputs();
