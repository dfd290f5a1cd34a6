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
// existing target (old) gives it its owner (where allowed) and
// permissions; a new one gets 0666 less the umask. Returns the open
// descriptor with temp named, or -1 with errno set.
int openTemporary(int slot, const std::string& target, const struct stat* old, std::string& temp);
// Renames temp over target, which is replaced whole; slot is cleared.
// Returns 0 or errno (the temporary file is then still there).
int replaceByTemporary(int slot, const std::string& temp, const std::string& target);
// Keeps target, as it is now, under the name backup as well: a hard link
// made beside backup and renamed over it, or, where the file system makes
// no links, a copy with the same permissions. Returns 0, or errno with
// nothing changed (target is never touched).
int keepOldTarget(const std::string& target, const std::string& backup);
// Removes temp and clears slot; the target stays as it was.
void removeTemporary(int slot, const std::string& temp);
// Removes every temporary output file (one slot per channel, 1 to
// kChannelCount); only unlink(), so a signal handler may call it. The
// channels themselves are not touched.
void removeTemporaryOutputs();
