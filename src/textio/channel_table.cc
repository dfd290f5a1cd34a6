#include "textio/channel_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "console/program_end.h"
#include "console/standard_output.h"
#include "console/write_all.h"
#include "textio/channel_errors.h"
#include "textio/channel_record.h"
#include "textio/file_names.h"
#include "textio/input_move_hooks.h"
#include "textio/program_files.h"
#include "textio/replacement.h"

Channels channels;
ChannelSwitches channelSwitches;

namespace {

// A failed opening: remembers errno for openErrorText, returns the DOS number.
int openFailure(int error) {
  channels.openErrno = error;
  return dosErrorFromErrno(error);
}

// Puts an open file on a channel; its buffer comes with the first use.
void attach(Channel& c, int fd, const std::string& name, const struct stat& st, bool output) {
  c.fd = fd;
  c.output = output;
  c.name = name;
  c.device = st.st_dev;
  c.inode = st.st_ino;
}

bool sameFile(dev_t device, ino_t inode, const struct stat& st) {
  return device == st.st_dev && inode == st.st_ino;
}

// Whether st is the file an output writes, the file it is to replace, or
// its backup. A dry run's discarded output, and standard output when it is
// a terminal, are never the same file as another; as a pipe it is the
// same as an input reading that pipe (the job would read what it writes).
bool isOutputFile(const Channel& c, const struct stat& st) {
  if (c.fd < 0 || !c.output || c.discard) return false;
  if (c.standardStream && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return false;
  return sameFile(c.device, c.inode, st) ||
         (c.targetExists && sameFile(c.targetDevice, c.targetInode, st)) ||
         (c.backupExists && sameFile(c.backupDevice, c.backupInode, st));
}

bool isRunInput(const struct stat& st) {
  return channels.runInputKept && sameFile(channels.runInputDevice, channels.runInputInode, st);
}

// Whether the switch lets the output on channel out share the file of the
// input on channel in.
bool mayShare(int out, int in) {
  return channelSwitches.outputMayReplaceSource && out == kOutputChannel && in == kSourceChannel;
}

// An output written beside its target and renamed over it when complete.
// The errno to report when no temporary file could be made beside the
// existing target: the target's own refusal when it cannot be written
// (/proc/version: "Permission denied"), else the directory's. A directory
// that holds the target but says "No such file or directory" to a new file
// in it (/proc, for a user who may write the target) refuses new files.
int whyNotWritable(const std::string& target, int temporaryError) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return temporaryError == ENOENT ? EACCES : temporaryError;
}

int openReplaced(Channel& c, const std::string& name, const std::string& path) {
  const std::string target = followLinks(path);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return openFailure(errno);
  std::string temp;
  int fd = openTemporary(channelNumber(c), target, exists ? &old : nullptr, temp);
  if (fd < 0) return openFailure(exists ? whyNotWritable(target, errno) : errno);
  struct stat st;
  if (fstat(fd, &st) != 0) st = {};
  attach(c, fd, name, st, true);
  c.replaces = true;
  c.targetPath = target;
  c.tempPath = temp;
  c.targetExists = exists;
  if (exists) {
    c.targetDevice = old.st_dev;
    c.targetInode = old.st_ino;
  }
  return 0;
}

// Whether the open file fd is a warnings log: empty, or beginning with the
// log's first-line text. A device or FIFO counts as one.
bool holdsLog(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return true;
  const size_t size = std::strlen(kWarningsLogStart);
  std::string start(size, '\0');
  ssize_t n = ::pread(fd, start.data(), size, 0);
  return n == static_cast<ssize_t>(size) && start == kWarningsLogStart;
}

// Opens path as the warnings log without emptying it (creating it when
// missing): 0 with fd set, or the DOS error number (58: a file that is no
// log).
int openLogFile(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return openFailure(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !holdsLog(fd, st)) {
    ::close(fd);
    fd = -1;
    return kErrFileExists;
  }
  return 0;
}

// The warnings log: emptied at once (when it is one) and written in place.
int openLog(Channel& c, const std::string& name, const std::string& path) {
  int fd = -1;
  if (int error = openLogFile(path, fd); error != 0) return error;
  struct stat st;
  if (fstat(fd, &st) != 0) st = {};
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return openFailure(error);
  }
  attach(c, fd, name, st, true);
  return 0;
}

// A device, FIFO or socket: written where it is, as it cannot be replaced.
int openInPlace(Channel& c, const std::string& name, const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return openFailure(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) st = {};
  attach(c, fd, name, st, true);
  return 0;
}

// An input of the run asked for the file the backup would replace: the
// output is given up, and the run ends with status 1.
[[noreturn]] void failBackupRead(Channel& c) {
  const std::string name = c.backupPath;
  dropChannel(c);
  reportFileTrouble("writing", kErrFileAlreadyOpen, name, "Is an input of this run");
  endProgram(1);
}

// The last of a complete output: the rest of its buffer written, the file
// closed and, for a replaced output, renamed over its target.
// An output saved as a program: its gathered listing tokenized and written.
// A line that cannot be taken gives the output up, as a failed write does.
void saveGatheredProgram(Channel& c) {
  const auto form = static_cast<BasicFileForm>(c.saveForm);
  c.saveForm = 0;
  std::string bytes, reason;
  if (!saveProgramText(c.programText, form, bytes, reason)) {
    const std::string name = c.name;
    dropChannel(c);
    reportRunFault("Error 54 writing file " + name + ": " + reason);
    endProgram(1);
  }
  c.programText.clear();
  if (int error = writeAll(c.fd, bytes.data(), bytes.size()); error != 0) failWrite(c, error);
}

void completeOutput(Channel& c) {
  takeOffFinalLineEnd(c);
  if (c.outUsed > 0) writeOut(c);
  if (c.saveForm != 0) saveGatheredProgram(c);
  if (c.standardStream) {
    c = Channel{};  // standard output stays open for whoever writes next
    return;
  }
  const int fd = c.fd;
  c.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) failWrite(c, errno);
  if (c.replaces) {
    if (c.backupRead) failBackupRead(c);
    const std::string& backup = c.targetExists ? c.backupPath : std::string();
    bool backupFailed = false;
    if (int error =
            replaceByTemporary(channelNumber(c), c.tempPath, c.targetPath, backup, backupFailed);
        error != 0) {
      if (backupFailed) c.name = c.backupPath;  // the message names the file that refused
      failWrite(c, error);
    }
    c.replaces = false;
  }
  c = Channel{};
}

void closeOne(Channel& c) {
  if (c.fd < 0) return;
  if (c.buf) runInputMoveHooks(channelNumber(c));  // views into its lines are copied first
  if (c.output) {
    completeOutput(c);
    return;
  }
  if (!c.standardStream) ::close(c.fd);
  c = Channel{};
}

// Whether a standard stream on another channel may be the file st: a
// regular file, or a pipe that standard input reads (an output written
// into it would feed the job its own lines, or fill the pipe and wait for
// ever). A terminal never clashes, nor standard output's pipe with another
// output (-w /dev/stderr beside 2>&1).
bool standardStreamComparable(const Channel& other, const struct stat& st) {
  return S_ISREG(st.st_mode) || (S_ISFIFO(st.st_mode) && !other.output);
}

// The channel that makes opening the file of st for output on channel n an
// error 55, or 0: an input that the switch does not let it replace, another
// output, or kRunInputHolder for the configuration file the run read. A dry
// run's discarded output and a terminal never clash.
int conflictingChannel(int n, const struct stat& st) {
  if (isRunInput(st)) return kRunInputHolder;
  for (int k = 1; k <= kChannelCount; ++k) {
    const Channel& other = channels.channel[k];
    if (other.fd < 0 || other.discard) continue;
    if (other.standardStream && !standardStreamComparable(other, st)) continue;
    // Only a regular file can be replaced by its new version.
    if (sameFile(other.device, other.inode, st) && !(mayShare(n, k) && S_ISREG(st.st_mode)))
      return k;
    if (isOutputFile(other, st)) return k;
  }
  return 0;
}

// The output channel that writes the file of st, which input channel n may
// therefore not read (a job never reads what it is writing), or 0. A file
// that an output's backup would replace is an input of the run once asked
// for: that backup is then never made (the run fails at the completion).
int outputHolding(int n, const struct stat& st) {
  for (int k = 1; k <= kChannelCount; ++k) {
    Channel& c = channels.channel[k];
    if (!isOutputFile(c, st) || mayShare(k, n)) continue;
    if (c.backupExists && sameFile(c.backupDevice, c.backupInode, st)) c.backupRead = true;
    return k;
  }
  return 0;
}

// The input channel that reads the file of st, or 0.
int inputHolding(const struct stat& st) {
  for (int k = 1; k <= kChannelCount; ++k) {
    const Channel& other = channels.channel[k];
    if (other.fd >= 0 && !other.output && sameFile(other.device, other.inode, st)) return k;
  }
  return 0;
}

// The backup name of a replaced output (channel 3), checked as an output
// of its own: it may not name an input, the warnings log, the
// configuration file or the file it keeps. rename() replaces a link there
// itself, so the name's own file is compared. 0, or the DOS error number.
int takeBackupName(Channel& c, const std::string& backup) {
  c.backupPath = backup;
  struct stat st;
  if (::lstat(backup.c_str(), &st) != 0 && errno == ENOENT) return 0;
  channels.failureOnBackup = true;
  if (::lstat(backup.c_str(), &st) != 0) return openFailure(errno);
  if (S_ISDIR(st.st_mode)) return openFailure(EISDIR);
  int holder = isRunInput(st) ? kRunInputHolder : 0;
  for (int k = 1; k <= kChannelCount && holder == 0; ++k) {
    const Channel& other = channels.channel[k];
    if (other.fd < 0 || other.discard) continue;
    if (sameFile(other.device, other.inode, st) || isOutputFile(other, st)) holder = k;
  }
  if (holder != 0) {
    channels.openConflict = holder;
    return kErrFileAlreadyOpen;
  }
  channels.failureOnBackup = false;
  c.backupExists = true;
  c.backupDevice = st.st_dev;
  c.backupInode = st.st_ino;
  return 0;
}

// An input on a stream (a pipe, a FIFO, standard input) read as a program:
// its first byte is looked at in the channel's buffer, where a text keeps
// it for the reader and streams on; a tokenized or protected program is
// read to its end and the channel reads its listing instead. 0, or the
// DOS error number (54 with the reason for no program).
int decodeStreamOnOpen(Channel& c) {
  unsigned char first = 0;
  if (!peekInput(c, first)) return 0;
  const char byte = static_cast<char>(first);
  const BasicFileForm form = basicFileForm(std::string_view(&byte, 1));
  if (form == BasicFileForm::Ascii) return 0;
  int listingFd = -1, readErrno = 0;
  int error = 0;
  try {
    std::string bytes(c.buf.get() + c.in.pos, c.in.len - c.in.pos);
    error = decodeProgramStream(c.fd, form, bytes, listingFd, channels.openReason, readErrno);
  } catch (const std::bad_alloc&) {
    channels.openReason = "out of memory for its listing";
    error = kErrBadFileMode;
  }
  if (error != 0) {
    channels.openErrno = readErrno;
    return error;
  }
  if (!c.standardStream) ::close(c.fd);
  c.fd = listingFd;
  c.standardStream = false;  // the listing's file is the channel's own
  c.in.pos = c.in.len = 0;
  c.endOfData = false;
  c.blockStart = kNoBlock;
  c.programForm = static_cast<int>(form);
  return 0;
}

// Whether an input of this kind is read as a stream by decodeStreamOnOpen:
// a pipe, FIFO or socket; standard input also as a regular file, read
// from where it stands. A terminal or other device is left as it is.
bool decodedAsStream(int n, const struct stat& st, bool standardInput) {
  if (!programFileSwitches.decodeOnOpen[n]) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || (standardInput && S_ISREG(st.st_mode));
}

// Standard input or output on channel n, after the same-file test.
int attachStandardStream(Channel& c, int n, bool output) {
  const int fd = output ? 1 : 0;
  // A stream closed at start is /dev/null now: data written there would be
  // lost without a word, and an input there would read as empty.
  if (terminal.closedAtStart[fd]) return openFailure(EBADF);
  struct stat st;
  if (fstat(fd, &st) != 0) return openFailure(errno);
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) {
    const int holder = !output               ? outputHolding(n, st)
                       : S_ISREG(st.st_mode) ? conflictingChannel(n, st)
                                             : inputHolding(st);
    if (holder != 0) {
      channels.openConflict = holder;
      return kErrFileAlreadyOpen;
    }
  }
  attach(c, fd, "-", st, output);
  c.standardStream = true;
  if (!output && decodedAsStream(n, st, true)) {
    if (int error = decodeStreamOnOpen(c); error != 0) {
      dropChannel(c);
      return error;
    }
  }
  return 0;
}

}  // namespace

Channel* channelAt(int n) {
  if (n < 1 || n > kChannelCount) return nullptr;
  return &channels.channel[n];
}

int channelNumber(const Channel& c) {
  return static_cast<int>(&c - channels.channel);
}

bool hasNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

void dropChannel(Channel& c) {
  if (c.buf) {
    // Views into its lines are copied or written first; a write that fails
    // now, or a copy that finds no memory, is no news, as the run is being
    // given up.
    try {
      runInputMoveHooks(channelNumber(c));
    } catch (const ProgramEnd&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  if (c.fd >= 0 && !c.standardStream) ::close(c.fd);
  if (c.replaces) removeTemporary(channelNumber(c), c.tempPath);
  c = Channel{};
}

std::string pathFor(int n, const std::string& name) {
  if (channels.namesAsGiven && n != kIncludeChannel) return name;
  return resolveName(name);
}

bool namesStandardStream(int n, const std::string& name) {
  return channels.namesAsGiven && n != kIncludeChannel && name == "-";
}

int openInput(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return kErrBadFileNumber;
  closeOne(*c);
  channels.openErrno = 0;
  channels.failureOnBackup = false;
  if (namesStandardStream(n, name)) return attachStandardStream(*c, n, false);
  if (name.empty() || hasNul(name)) return kErrBadFileName;
  std::string path = pathFor(n, name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return openFailure(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    channels.openErrno = EISDIR;
    return kErrPathFileAccess;
  }
  if (int writer = outputHolding(n, st); writer != 0) {
    ::close(fd);
    channels.openConflict = writer;
    return kErrFileAlreadyOpen;
  }
  // A tokenized or protected program is read as its listing.
  if (programFileSwitches.decodeOnOpen[n] && S_ISREG(st.st_mode)) {
    BasicFileForm form = BasicFileForm::Ascii;
    int listingFd = -1;
    if (int error = decodeProgramFile(fd, form, listingFd, channels.openReason); error != 0) {
      ::close(fd);
      return error;
    }
    if (listingFd >= 0) {
      ::close(fd);
      fd = listingFd;
    }
    attach(*c, fd, name, st, false);
    c->programForm = static_cast<int>(form);
    return 0;
  }
  attach(*c, fd, name, st, false);
  if (decodedAsStream(n, st, false)) {
    if (int error = decodeStreamOnOpen(*c); error != 0) {
      dropChannel(*c);
      return error;
    }
  }
  return 0;
}

int channelProgramForm(int n) {
  const Channel* c = channelAt(n);
  return c ? c->programForm : 0;
}

void saveChannelAsProgram(int n, int form) {
  if (Channel* c = channelAt(n); c && c->output && !c->discard) c->saveForm = form;
}

int openOutput(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return kErrBadFileNumber;
  closeOne(*c);
  channels.openErrno = 0;
  channels.failureOnBackup = false;
  if (namesStandardStream(n, name)) return attachStandardStream(*c, n, true);
  if (name.empty() || hasNul(name)) return kErrBadFileName;
  std::string path = pathFor(n, name);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) {
      channels.openErrno = EISDIR;
      return kErrPathFileAccess;
    }
    // Never write a file that is open on a channel: an input stays whole.
    if (int holder = conflictingChannel(n, st); holder != 0) {
      channels.openConflict = holder;
      return kErrFileAlreadyOpen;
    }
  }
  if (n == kWarningsChannel) return openLog(*c, name, path);
  if (exists && !S_ISREG(st.st_mode)) return openInPlace(*c, name, path);
  int error = openReplaced(*c, name, path);
  if (error == 0 && n == kOutputChannel && !channelSwitches.outputBackupName.empty()) {
    error = takeBackupName(*c, pathFor(n, channelSwitches.outputBackupName));
    if (error != 0) dropChannel(*c);
  }
  return error;
}

int openDiscard(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return kErrBadFileNumber;
  closeOne(*c);
  channels.openErrno = 0;
  int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return openFailure(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) st = {};
  attach(*c, fd, name, st, true);
  c->discard = true;
  return 0;
}

void setNamesAsGiven(bool asGiven) {
  channels.namesAsGiven = asGiven;
}

std::string openErrorText(int error) {
  if (channels.openErrno != 0) return std::strerror(channels.openErrno);
  switch (error) {
    case kErrFileAlreadyOpen:
      return "File already open";
    case kErrFileExists:
      return "Holds something other than a warnings log; left as it is";
    case kErrBadFileName:
      return "Bad file name";
    case kErrPathFileAccess:
      return "Path/File access error";
    case kErrBadFileMode:
      return channels.openReason;
    default:
      return "Bad file name or number";
  }
}

int openConflictChannel() {
  return channels.openConflict;
}

bool openFailureOnBackup() {
  return channels.failureOnBackup;
}

void keepRunInput(const std::string& name) {
  struct stat st;
  if (name.empty() || hasNul(name) || namesStandardStream(kSourceChannel, name) ||
      ::stat(pathFor(kSourceChannel, name).c_str(), &st) != 0) {
    channels.runInputKept = false;
    return;
  }
  channels.runInputKept = true;
  channels.runInputDevice = st.st_dev;
  channels.runInputInode = st.st_ino;
}

void forgetRunInput() {
  channels.runInputKept = false;
}

void closeChannel(int n) {
  if (Channel* c = channelAt(n)) closeOne(*c);
}

void discardChannel(int n) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0) return;
  if (c->output && !c->replaces && c->outUsed > 0) {
    // The log keeps what it was given; a failure here is no news.
    const size_t used = c->outUsed;
    c->outUsed = 0;
    writeAll(c->fd, c->out.get(), used);
  }
  dropChannel(*c);
}

void closeAllChannels() {
  for (int n = 1; n <= kChannelCount; ++n) {
    try {
      closeChannel(n);
    } catch (const ProgramEnd&) {
      // Already reported; the others are still closed.
    }
  }
}

void discardAllChannels() {
  for (int n = 1; n <= kChannelCount; ++n) discardChannel(n);
}

bool channelOpen(int n) {
  Channel* c = channelAt(n);
  return c && c->fd >= 0;
}

int64_t channelLength(int n) {
  Channel* c = channelAt(n);
  struct stat st;
  if (!c || c->fd < 0 || fstat(c->fd, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size) + (c->output ? static_cast<int64_t>(c->outUsed) : 0);
}

const std::string& channelName(int n) {
  static const std::string none;
  Channel* c = channelAt(n);
  return c ? c->name : none;
}

int probeOutput(const std::string& name) {
  if (name.empty() || hasNul(name)) return kErrBadFileName;
  int fd = -1;
  const int error = openLogFile(resolveName(name), fd);
  if (fd >= 0) ::close(fd);
  return error;
}

void resetChannels() {
  for (int n = 1; n <= kChannelCount; ++n) dropChannel(channels.channel[n]);
  clearInputMoveHooks();
  keepDirectoryListings(false);
  channelSwitches = ChannelSwitches{};
  channels.namesAsGiven = false;
  channels.openErrno = 0;
  channels.openConflict = 0;
  channels.openReason.clear();
  programFileSwitches = ProgramFileSwitches{};
  channels.closedPipeEndsQuietly = false;
  channels.failureOnBackup = false;
  channels.runInputKept = false;
}
