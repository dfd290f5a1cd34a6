#include "textio/channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/program_end.h"
#include "console/prompts.h"
#include "console/terminal.h"
#include "textio/file_names.h"
#include "textio/replacement.h"

namespace {

constexpr size_t kReadBufferBytes = 256 * 1024;
constexpr size_t kWriteBufferBytes = 256 * 1024;
constexpr char kCtrlZ = 26;
// Longest line held; past it a line cannot be held (error 7), long before
// the machine runs out of memory on an input without line ends.
constexpr size_t kMostLineBytes = size_t{1} << 30;
// A line string above this gives its memory back before the next line.
constexpr size_t kKeptLineCapacity = 1024 * 1024;

struct Channel {
  int fd = -1;
  bool output = false;
  std::string name;  // as the program holds it
  dev_t device = 0;  // the file open on fd
  ino_t inode = 0;
  // A replaced output: fd is the temporary file tempPath, renamed over
  // targetPath when the channel is closed after a complete job.
  bool replaces = false;
  std::string targetPath;
  std::string tempPath;
  bool targetExists = false;  // and then its identity
  dev_t targetDevice = 0;
  ino_t targetInode = 0;
  // Input side: buf[pos, len) is read but not yet taken.
  std::vector<char> buf;
  size_t pos = 0;
  size_t len = 0;
  bool endOfData = false;     // read() gave 0 (or failed), or a Ctrl-Z was met
  bool skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
  // Output side: out[0, outUsed) is written but not yet sent.
  std::vector<char> out;
  size_t outUsed = 0;
  LineEnd lineEnd = LineEnd::CrLf;  // what writeLine puts after each line
  bool discard = false;             // output to /dev/null for a dry run: never clashes
  bool standardStream = false;      // standard input or output: never closed here
  int64_t linesRead = 0;            // physical lines taken so far
  std::string backupPath;           // a replaced output keeps its old target here
};

struct Channels {
  Channel channel[kChannelCount + 1];  // index 0 unused
  bool namesAsGiven = false;
  int openErrno = 0;     // errno of the last failed opening; 0 when none applied
  int openConflict = 0;  // the channel that holds the file of the last error 55
};

Channels channels;

// The first CR, LF or Ctrl-Z in [p, end), or end. Sixteen bytes at a time
// where SSE2 is there: this is the one loop every input byte passes through.
const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                               _mm_cmpeq_epi8(chunk, eof));
    if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n' || *p == kCtrlZ) return p;
  }
  return end;
}

Channel* channelAt(int n) {
  if (n < 1 || n > kChannelCount) return nullptr;
  return &channels.channel[n];
}

// A failed opening: remembers errno for openErrorText, returns the DOS number.
int openFailure(int error) {
  channels.openErrno = error;
  return dosErrorFromErrno(error);
}

bool hasNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

}  // namespace

std::string escapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);  // ESC is ^[, DEL is ^?
    } else {
      shown += ch;
    }
  }
  return shown;
}

namespace {

// A file fault: on the message line, and on standard error, where a script
// sees it (the screen is not shown when standard output is redirected).
void reportFileFault(const std::string& message, const std::string& detail, bool always) {
  showMessage(message);
  if (!always && terminal.terminalMode) return;
  std::string line = "tesk: " + escapeControls(message + detail) + "\n";
  ssize_t ignored = ::write(2, line.data(), line.size());
  (void)ignored;
}

int channelNumber(const Channel& c) {
  return static_cast<int>(&c - channels.channel);
}

// Closes the channel and puts it back to closed; a replaced output's
// temporary file goes, its target stays as it was.
void dropChannel(Channel& c) {
  if (c.fd >= 0 && !c.standardStream) ::close(c.fd);
  if (c.replaces) removeTemporary(channelNumber(c), c.tempPath);
  c = Channel{};
}

// A failed write or completion: the output is given up (its target keeps
// the old content), the fault shown, and the run ends with status 1.
[[noreturn]] void failWrite(Channel& c, int error) {
  const std::string name = c.name;
  dropChannel(c);
  reportFileFault("Error " + std::to_string(dosErrorFromErrno(error)) + " writing file " + name,
                  std::string(" (") + std::strerror(error) + ")", true);
  endProgram(1);
}

void writeBytes(Channel& c, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(c.fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failWrite(c, n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
}

void writeOut(Channel& c) {
  const size_t used = c.outUsed;
  c.outUsed = 0;
  writeBytes(c, c.out.data(), used);
}

// A failed read, or a line too long to hold: the job cannot be completed,
// so the run ends with status 1 (its outputs are discarded by the driver).
// The message stays on the message line, as nothing is counted after it.
[[noreturn]] void failRead(const Channel& c, int error, const std::string& detail) {
  reportFileFault("Error " + std::to_string(error) + " reading file " + c.name, detail, true);
  endProgram(1);
}

// Adds size bytes at p to the line being read; a line that cannot be held
// ends the run with error 7 (out of memory).
void appendToLine(const Channel& c, std::string& text, const char* p, size_t size) {
  if (size > kMostLineBytes - text.size()) failRead(c, kErrOutOfMemory, " (line too long)");
  try {
    text.append(p, size);
  } catch (const std::bad_alloc&) {
    std::string().swap(text);
    failRead(c, kErrOutOfMemory, " (out of memory)");
  }
}

// Makes buf[pos] readable; false at the end of the data. A read error ends
// the run.
bool fill(Channel& c) {
  if (c.pos < c.len) return true;
  if (c.endOfData || c.fd < 0) return false;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.data(), c.buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The file went bad under us: the job cannot be complete.
      const int error = errno;
      failRead(c, dosErrorFromErrno(error), std::string(" (") + std::strerror(error) + ")");
    }
    if (n == 0) {
      c.endOfData = true;
      c.pos = c.len = 0;
      return false;
    }
    c.pos = 0;
    c.len = static_cast<size_t>(n);
    return true;
  }
}

// Reads more input after what the buffer holds, without taking any of it:
// the held bytes move to the front first. False at the end of the data, on
// a read error (left for the reader to meet and report), or with the buffer
// full.
bool readMore(Channel& c) {
  if (c.endOfData || c.fd < 0) return false;
  if (c.pos > 0) {
    std::memmove(c.buf.data(), c.buf.data() + c.pos, c.len - c.pos);
    c.len -= c.pos;
    c.pos = 0;
  }
  if (c.len == c.buf.size()) return false;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.data() + c.len, c.buf.size() - c.len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      c.endOfData = true;
      return false;
    }
    c.len += static_cast<size_t>(n);
    return true;
  }
}

std::string_view lineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return "\n";
    case LineEnd::Cr:
      return "\r";
    case LineEnd::CrLf:
      break;
  }
  return "\r\n";
}

// Puts an open file on a channel, with its buffer.
void attach(Channel& c, int fd, const std::string& name, const struct stat& st, bool output) {
  c.fd = fd;
  c.output = output;
  c.name = name;
  c.device = st.st_dev;
  c.inode = st.st_ino;
  if (output) {
    c.out.resize(kWriteBufferBytes);
  } else {
    c.buf.resize(kReadBufferBytes);
  }
}

bool sameFile(dev_t device, ino_t inode, const struct stat& st) {
  return device == st.st_dev && inode == st.st_ino;
}

// Whether st is the file an output writes, or the file it is to replace.
// A dry run's discarded output, and standard output when it is not a
// regular file (a terminal, a pipe), are never the same file as another.
bool isOutputFile(const Channel& c, const struct stat& st) {
  if (c.fd < 0 || !c.output || c.discard) return false;
  if (c.standardStream && !S_ISREG(st.st_mode)) return false;
  return sameFile(c.device, c.inode, st) ||
         (c.targetExists && sameFile(c.targetDevice, c.targetInode, st));
}

// Whether the switch lets the output on channel out share the file of the
// input on channel in.
bool mayShare(int out, int in) {
  return channelSwitches.outputMayReplaceSource && out == kOutputChannel && in == kSourceChannel;
}

// An output written beside its target and renamed over it when complete.
int openReplaced(Channel& c, const std::string& name, const std::string& path) {
  const std::string target = followLinks(path);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return openFailure(errno);
  std::string temp;
  int fd = openTemporary(channelNumber(c), target, exists ? &old : nullptr, temp);
  if (fd < 0) return openFailure(errno);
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

// The last of a complete output: the rest of its buffer written, the file
// closed and, for a replaced output, renamed over its target.
void completeOutput(Channel& c) {
  if (c.outUsed > 0) writeOut(c);
  if (c.standardStream) {
    c = Channel{};  // standard output stays open for whoever writes next
    return;
  }
  const int fd = c.fd;
  c.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) failWrite(c, errno);
  if (c.replaces) {
    if (!c.backupPath.empty() && c.targetExists) {
      if (int error = keepOldTarget(c.targetPath, c.backupPath); error != 0) failWrite(c, error);
    }
    if (int error = replaceByTemporary(channelNumber(c), c.tempPath, c.targetPath); error != 0)
      failWrite(c, error);
    c.replaces = false;
  }
  c = Channel{};
}

void closeOne(Channel& c) {
  if (c.fd < 0) return;
  if (c.output) {
    completeOutput(c);
    return;
  }
  if (!c.standardStream) ::close(c.fd);
  c = Channel{};
}

// The path to open for a name on channel n: as given in the Unix form,
// except for include files, which are part of the merge file's format.
std::string pathFor(int n, const std::string& name) {
  if (channels.namesAsGiven && n != kIncludeChannel) return name;
  return resolveName(name);
}

bool namesStandardStream(int n, const std::string& name) {
  return channels.namesAsGiven && n != kIncludeChannel && name == "-";
}

// The channel that makes opening the file of st for output on channel n an
// error 55, or 0: an input that the switch does not let it replace, or
// another output. A dry run's discarded output and standard streams that
// are not regular files (a terminal, a pipe) never clash.
int conflictingChannel(int n, const struct stat& st) {
  for (int k = 1; k <= kChannelCount; ++k) {
    const Channel& other = channels.channel[k];
    if (other.fd < 0 || other.discard) continue;
    if (other.standardStream && !S_ISREG(st.st_mode)) continue;
    // Only a regular file can be replaced by its new version.
    if (sameFile(other.device, other.inode, st) && !(mayShare(n, k) && S_ISREG(st.st_mode)))
      return k;
    if (isOutputFile(other, st)) return k;
  }
  return 0;
}

// The output channel that writes the file of st, which input channel n may
// therefore not read (a job never reads what it is writing), or 0.
int outputHolding(int n, const struct stat& st) {
  for (int k = 1; k <= kChannelCount; ++k) {
    if (isOutputFile(channels.channel[k], st) && !mayShare(k, n)) return k;
  }
  return 0;
}

// Standard input or output on channel n, after the same-file test.
int attachStandardStream(Channel& c, int n, bool output) {
  const int fd = output ? 1 : 0;
  // A stream closed at start is /dev/null now: data written there would be
  // lost without a word, and an input there would read as empty.
  if (terminal.closedAtStart[fd]) return openFailure(EBADF);
  struct stat st;
  if (fstat(fd, &st) != 0) return openFailure(errno);
  if (S_ISREG(st.st_mode)) {
    if (int holder = output ? conflictingChannel(n, st) : outputHolding(n, st); holder != 0) {
      channels.openConflict = holder;
      return kErrFileAlreadyOpen;
    }
  }
  attach(c, fd, "-", st, output);
  c.standardStream = true;
  return 0;
}

}  // namespace

ChannelSwitches channelSwitches;

void reportRunFault(const std::string& message) {
  reportFileFault(message, "", true);
}

void reportOpenError(int error, const std::string& name, std::string_view consequence) {
  reportFileFault(
      "Error " + std::to_string(error) + " opening file " + name + std::string(consequence), "",
      false);
}

int dosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case EISDIR:
      return 75;
    case ENAMETOOLONG:
    case EINVAL:
      return 64;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENOSPC:
      return 61;
    case EIO:
      return 57;
    case EEXIST:
      return 58;
    default:
      return 75;
  }
}

int openInput(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return 52;
  closeOne(*c);
  channels.openErrno = 0;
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
  attach(*c, fd, name, st, false);
  return 0;
}

int openOutput(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return 52;
  closeOne(*c);
  channels.openErrno = 0;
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
  const int error = openReplaced(*c, name, path);
  if (error == 0 && n == kOutputChannel) c->backupPath = channelSwitches.outputBackupName;
  return error;
}

int openDiscard(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return 52;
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

bool atEndOfFile(int n) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output) return true;
  if (c->skipLineFeed) {
    if (fill(*c) && c->buf[c->pos] == '\n') ++c->pos;
    c->skipLineFeed = false;
  }
  if (!fill(*c)) return true;
  if (c->buf[c->pos] == kCtrlZ) {
    // A Ctrl-Z ends the text; whatever follows it is never read.
    c->endOfData = true;
    c->pos = c->len = 0;
    return true;
  }
  return false;
}

bool readLine(int n, std::string& text) {
  // A string that held a very long line gives its memory back, so memory
  // follows the line in hand, not the longest line ever read.
  if (text.capacity() > kKeptLineCapacity) {
    std::string().swap(text);
  } else {
    text.clear();
  }
  Channel* cp = channelAt(n);
  // The common case, a line that starts inside the buffer, skips the
  // end-of-file test.
  if (!cp || cp->skipLineFeed || cp->pos >= cp->len || cp->buf[cp->pos] == kCtrlZ) {
    if (atEndOfFile(n)) return false;
  }
  Channel& c = *cp;
  ++c.linesRead;
  for (;;) {
    const char* p = c.buf.data() + c.pos;
    const char* end = c.buf.data() + c.len;
    const char* limit = findLineEnd(p, end);
    appendToLine(c, text, p, static_cast<size_t>(limit - p));
    if (limit == end) {
      c.pos = c.len;
      if (!fill(c)) return true;  // a last line without a line end
      continue;
    }
    c.pos = static_cast<size_t>(limit - c.buf.data()) + 1;
    if (*limit == '\r') {
      c.skipLineFeed = true;
    } else if (*limit == kCtrlZ) {
      c.endOfData = true;
      c.pos = c.len = 0;
    }
    return true;
  }
}

void writeLine(int n, std::string_view text) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output) return;
  const std::string_view end = lineEndText(c->lineEnd);
  const size_t size = text.size() + end.size();
  if (c->outUsed + size > c->out.size()) {
    writeOut(*c);
    if (size > c->out.size()) {
      // A line longer than the buffer goes out straight.
      writeBytes(*c, text.data(), text.size());
      writeBytes(*c, end.data(), end.size());
      return;
    }
  }
  char* p = c->out.data() + c->outUsed;
  std::memcpy(p, text.data(), text.size());
  std::memcpy(p + text.size(), end.data(), end.size());
  c->outUsed += size;
}

void setLineEnd(int n, LineEnd end) {
  if (Channel* c = channelAt(n)) c->lineEnd = end;
}

LineEnd firstLineEnd(int n, LineEnd fallback) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->linesRead > 0) return fallback;
  for (;;) {
    const char* start = c->buf.data() + c->pos;
    const char* end = c->buf.data() + c->len;
    const char* limit = findLineEnd(start, end);
    // A CR as the last byte read may still be followed by a LF.
    if (limit != end && !(*limit == '\r' && limit + 1 == end && !c->endOfData)) {
      if (*limit == '\n') return LineEnd::Lf;
      if (*limit == kCtrlZ) return fallback;
      return limit + 1 < end && limit[1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    if (!readMore(*c)) {
      if (limit != end && *limit == '\r') return LineEnd::Cr;
      return fallback;  // no line end, or a first line longer than the buffer
    }
  }
}

int64_t channelLinesRead(int n) {
  Channel* c = channelAt(n);
  return c ? c->linesRead : 0;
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
    default:
      return "Bad file name or number";
  }
}

int openConflictChannel() {
  return channels.openConflict;
}

void flushChannel(int n) {
  Channel* c = channelAt(n);
  if (c && c->fd >= 0 && c->output) writeOut(*c);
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
    for (size_t done = 0; done < used;) {
      ssize_t k = ::write(c->fd, c->out.data() + done, used - done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      done += static_cast<size_t>(k);
    }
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

namespace {

// The path opens for reading and is not a directory.
bool readableFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok;
}

}  // namespace

bool fileExists(const std::string& name) {
  if (name.empty() || hasNul(name)) return false;
  return readableFile(resolveName(name));
}

void fileDate(const std::string& name, int& month, int& day, int& year) {
  // The name of a job file: as given in the Unix form, where standard input
  // has no date.
  const std::string path = pathFor(kSourceChannel, name);
  struct stat st;
  if (name.empty() || hasNul(name) || namesStandardStream(kSourceChannel, name) ||
      !readableFile(path) || stat(path.c_str(), &st) != 0) {
    month = -1;
    return;
  }
  std::time_t t = st.st_mtime;
  std::tm local{};
  localtime_r(&t, &local);
  month = local.tm_mon + 1;
  day = local.tm_mday;
  year = local.tm_year + 1900;
}

void resetChannels() {
  for (int n = 1; n <= kChannelCount; ++n) dropChannel(channels.channel[n]);
  keepDirectoryListings(false);
  channelSwitches = ChannelSwitches{};
  channels.namesAsGiven = false;
  channels.openErrno = 0;
  channels.openConflict = 0;
}
