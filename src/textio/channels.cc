#include "textio/channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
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

constexpr size_t kWriteBufferBytes = 256 * 1024;
constexpr char kCtrlZ = 26;
// Longest line held; past it a line cannot be held (error 7), long before
// the machine runs out of memory on an input without line ends.
constexpr size_t kMostLineBytes = size_t{1} << 30;
// A line string above this gives its memory back before the next line.
constexpr size_t kKeptLineCapacity = 1024 * 1024;
// A block start from which every position lies 64 or more bytes on.
constexpr size_t kNoBlock = ~size_t{0} - 64;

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
  // Input side: buf[pos, len) is read but not yet taken. The buffers are
  // allocated at the first read or write and never zero-filled: a small
  // file touches only the pages it fills.
  std::unique_ptr<char[]> buf;
  InputWindow in;          // in.data is buf
  bool endOfData = false;  // read() gave 0 (or failed), or a Ctrl-Z was met
  // The masks of the block buf[blockStart, blockStart + 64), bits for the
  // bytes not yet taken among them; kNoBlock for none.
  size_t blockStart = kNoBlock;
  uint64_t endBits = 0;
  uint64_t markBits = 0;
  // A line that did not end inside the buffer: its bytes gathered across
  // refills, where the view that takeLine gives points.
  std::string lineStore;
  // Output side: out[0, outUsed) is written but not yet sent.
  std::unique_ptr<char[]> out;
  size_t outUsed = 0;
  LineEnd lineEnd = LineEnd::CrLf;  // what writeLine puts after each line
  bool discard = false;             // output to /dev/null for a dry run: never clashes
  bool standardStream = false;      // standard input or output: never closed here
  std::string backupPath;           // a replaced output keeps its old target here
  bool dropFinalLineEnd = false;    // output: the last line goes out without its line end
};

struct Channels {
  Channel channel[kChannelCount + 1];  // index 0 unused
  bool namesAsGiven = false;
  int openErrno = 0;     // errno of the last failed opening; 0 when none applied
  int openConflict = 0;  // the channel that holds the file of the last error 55
};

Channels channels;

}  // namespace

InputWindow* const inputWindows[kChannelCount + 1] = {
    nullptr,
    &channels.channel[1].in,
    &channels.channel[2].in,
    &channels.channel[3].in,
    &channels.channel[4].in,
    &channels.channel[5].in,
    &channels.channel[6].in,
};
static_assert(kChannelCount == 6, "one input window for each channel");

namespace {

InputMoveHooks inputMoveHooks;

// Lets every holder of a view into an input line copy or write it out:
// the read buffer is about to be refilled, or the line store reused.
void beforeInputMoves() {
  for (int i = 0; i < inputMoveHooks.count; ++i) inputMoveHooks.hook[i]();
}

inline bool isLineEnd(char ch) {
  return ch == '\r' || ch == '\n' || ch == kCtrlZ;
}

// The masks of one 64-byte block at p: bit i for a CR, LF or Ctrl-Z at
// p[i], and for the mark character there.
[[gnu::noinline]] void scanBlock(Channel& c, const char* p) {
  uint64_t ends = 0, marks = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(kCtrlZ);
  const __m128i mark = _mm_set1_epi8(static_cast<char>(c.in.mark));
  for (int k = 0; k < 4; ++k) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, eof));
    ends |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    marks |=
        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, mark))))
        << (16 * k);
  }
  if (c.in.mark < 0) marks = 0;
#else
  for (int i = 0; i < 64; ++i) {
    ends |= static_cast<uint64_t>(isLineEnd(p[i])) << i;
    marks |= static_cast<uint64_t>(static_cast<unsigned char>(p[i]) == c.in.mark) << i;
  }
#endif
  c.blockStart = static_cast<size_t>(p - c.buf.get());
  c.endBits = ends;
  c.markBits = marks;
}

// The first CR, LF or Ctrl-Z in [p, end), or end; mark is set when the
// mark character occurs before it. Blocks of 64 bytes are scanned once
// into bit masks, and each line end after the first in a block is one
// bit test away: this is the one loop every input byte passes through.
const char* findLineEnd(Channel& c, const char* p, const char* end, bool& mark) {
  const char* const base = c.buf.get();
  for (;;) {
    // Unsigned: a position before the block is far past it too.
    size_t offset = static_cast<size_t>(p - base) - c.blockStart;
    if (offset >= 64) {
      if (end - p < 64) break;
      scanBlock(c, p);
      offset = 0;
    }
    const uint64_t ends = c.endBits >> offset, marks = c.markBits >> offset;
    if (ends) {
      const int at = __builtin_ctzll(ends);
      if (marks & ((uint64_t{1} << at) - 1)) mark = true;
      return p + at;
    }
    if (marks) mark = true;
    p = base + c.blockStart + 64;
  }
  // Fewer than 64 bytes before the end of what was read.
  for (; p < end; ++p) {
    if (isLineEnd(*p)) return p;
    if (static_cast<unsigned char>(*p) == c.in.mark) mark = true;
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
  if (c.buf) {
    // Views into its lines are copied or written first; a write that fails
    // now is no news, as the run is being given up.
    try {
      beforeInputMoves();
    } catch (const ProgramEnd&) {
    }
  }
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

std::string_view lineEndText(LineEnd end);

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
  // A final line end that may have to go stays in the buffer until the end.
  const size_t held = c.dropFinalLineEnd ? std::min(used, lineEndText(c.lineEnd).size()) : 0;
  c.outUsed = 0;
  writeBytes(c, c.out.get(), used - held);
  if (held > 0) std::memmove(c.out.get(), c.out.get() + used - held, held);
  c.outUsed = held;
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

void allocateReadBuffer(Channel& c) {
  c.buf = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
  c.in.data = c.buf.get();
}

// Makes buf[pos] readable; false at the end of the data. A read error ends
// the run.
bool fill(Channel& c) {
  if (c.in.pos < c.in.len) return true;
  if (c.endOfData || c.fd < 0) return false;
  if (!c.buf) allocateReadBuffer(c);
  beforeInputMoves();
  c.blockStart = kNoBlock;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.get(), kReadBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The file went bad under us: the job cannot be complete.
      const int error = errno;
      failRead(c, dosErrorFromErrno(error), std::string(" (") + std::strerror(error) + ")");
    }
    if (n == 0) {
      c.endOfData = true;
      c.in.pos = c.in.len = 0;
      return false;
    }
    c.in.pos = 0;
    c.in.len = static_cast<size_t>(n);
    return true;
  }
}

// Reads more input after what the buffer holds, without taking any of it:
// the held bytes move to the front first. False at the end of the data, on
// a read error (left for the reader to meet and report), or with the buffer
// full.
bool readMore(Channel& c) {
  if (c.endOfData || c.fd < 0) return false;
  if (!c.buf) allocateReadBuffer(c);
  beforeInputMoves();
  c.blockStart = kNoBlock;
  if (c.in.pos > 0) {
    std::memmove(c.buf.get(), c.buf.get() + c.in.pos, c.in.len - c.in.pos);
    c.in.len -= c.in.pos;
    c.in.pos = 0;
  }
  if (c.in.len == kReadBufferBytes) return false;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.get() + c.in.len, kReadBufferBytes - c.in.len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      c.endOfData = true;
      return false;
    }
    c.in.len += static_cast<size_t>(n);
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
  if (c.dropFinalLineEnd) {
    c.outUsed -= std::min(c.outUsed, lineEndText(c.lineEnd).size());
    c.dropFinalLineEnd = false;
  }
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
  if (c.buf) beforeInputMoves();  // views into its lines are copied first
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
  // The common case: a line starts inside the buffer.
  if (c->in.pos < c->in.len && !c->in.skipLineFeed && c->buf[c->in.pos] != kCtrlZ) return false;
  if (c->in.skipLineFeed) {
    if (fill(*c) && c->buf[c->in.pos] == '\n') ++c->in.pos;
    c->in.skipLineFeed = false;
  }
  if (!fill(*c)) return true;
  if (c->buf[c->in.pos] == kCtrlZ) {
    // A Ctrl-Z ends the text; whatever follows it is never read.
    c->endOfData = true;
    c->in.pos = c->in.len = 0;
    return true;
  }
  return false;
}

bool takeLineSlowly(int n, std::string_view& line, int mark, bool& marked) {
  marked = false;
  Channel* cp = channelAt(n);
  // The common case, a line that starts inside the buffer, skips the
  // end-of-file test.
  if (!cp || cp->in.skipLineFeed || cp->in.pos >= cp->in.len || cp->buf[cp->in.pos] == kCtrlZ) {
    if (atEndOfFile(n)) return false;  // line stays as it was
  }
  Channel& c = *cp;
  ++c.in.linesRead;
  if (c.in.mark != mark) {
    c.in.mark = mark;
    c.blockStart = kNoBlock;
  }
  const char* p = c.buf.get() + c.in.pos;
  const char* end = c.buf.get() + c.in.len;
  const char* limit = findLineEnd(c, p, end, marked);
  if (limit != end) {
    line = std::string_view(p, static_cast<size_t>(limit - p));
  } else {
    // The line goes on past what the buffer holds: gather it in the line
    // store across refills (a line longer than the buffer too).
    beforeInputMoves();
    // A store that held a very long line gives its memory back.
    if (c.lineStore.capacity() > kKeptLineCapacity) {
      std::string().swap(c.lineStore);
    } else {
      c.lineStore.clear();
    }
    appendToLine(c, c.lineStore, p, static_cast<size_t>(limit - p));
    for (;;) {
      c.in.pos = c.in.len;
      if (!fill(c)) {
        line = c.lineStore;  // a last line without a line end
        return true;
      }
      p = c.buf.get() + c.in.pos;
      end = c.buf.get() + c.in.len;
      limit = findLineEnd(c, p, end, marked);
      appendToLine(c, c.lineStore, p, static_cast<size_t>(limit - p));
      if (limit != end) break;
    }
    line = c.lineStore;
  }
  c.in.pos = static_cast<size_t>(limit - c.buf.get()) + 1;
  if (*limit == '\r') {
    // The LF of a CR LF is taken with the line when the buffer holds it;
    // a CR that ends the buffer leaves it to the next read.
    if (c.in.pos == c.in.len) {
      c.in.skipLineFeed = true;
    } else if (c.buf[c.in.pos] == '\n') {
      ++c.in.pos;
    }
  } else if (*limit == kCtrlZ) {
    c.endOfData = true;
    c.in.pos = c.in.len = 0;
  }
  return true;
}

bool readLine(int n, std::string& text) {
  // A string that held a very long line gives its memory back, so memory
  // follows the line in hand, not the longest line ever read.
  if (text.capacity() > kKeptLineCapacity) {
    std::string().swap(text);
  } else {
    text.clear();
  }
  std::string_view line;
  bool marked = false;
  if (!takeLine(n, line, -1, marked)) return false;
  appendToLine(*channelAt(n), text, line.data(), line.size());
  return true;
}

void addInputMoveHook(void (*hook)()) {
  for (int i = 0; i < inputMoveHooks.count; ++i) {
    if (inputMoveHooks.hook[i] == hook) return;
  }
  if (inputMoveHooks.count < kInputMoveHookSlots)
    inputMoveHooks.hook[inputMoveHooks.count++] = hook;
}

void writeLine(int n, std::string_view text) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output) return;
  const std::string_view end = lineEndText(c->lineEnd);
  const size_t size = text.size() + end.size();
  if (!c->out) c->out = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
  if (c->outUsed + size > kWriteBufferBytes) {
    writeOut(*c);
    if (size > kWriteBufferBytes) {
      // A line longer than the buffer goes out straight.
      writeBytes(*c, text.data(), text.size());
      writeBytes(*c, end.data(), end.size());
      return;
    }
  }
  char* p = c->out.get() + c->outUsed;
  std::memcpy(p, text.data(), text.size());
  std::memcpy(p + text.size(), end.data(), end.size());
  c->outUsed += size;
}

namespace {

// memcpy for the common line of 8 to 32 bytes in two overlapping moves each
// way, without the call; longer and shorter ones by memcpy.
inline void copyShort(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
  if (size >= 16 && size <= 32) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + size - 16), tail);
    return;
  }
#endif
  if (size >= 8 && size < 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
    return;
  }
  std::memcpy(to, from, size);
}

}  // namespace

void writeLines(int n, const std::string_view* lines, int count) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output) return;
  if (!c->out) c->out = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
  const std::string_view end = lineEndText(c->lineEnd);
  // The line end as one or two bytes, stored without a call.
  const size_t endSize = end.size();
  const char end0 = end[0], end1 = endSize > 1 ? end[1] : 0;
  char* const out = c->out.get();
  for (int i = 0; i < count; ++i) {
    const std::string_view text = lines[i];
    const size_t size = text.size() + endSize;
    // Room for two bytes of line end, as both are stored.
    if (c->outUsed + text.size() + 2 > kWriteBufferBytes) {
      writeLine(n, text);  // the buffer is full, or the line longer than it
      continue;
    }
    char* p = out + c->outUsed;
    copyShort(p, text.data(), text.size());
    p[text.size()] = end0;
    p[text.size() + 1] = end1;  // the next line's first byte when the end is one byte
    c->outUsed += size;
  }
}

void setLineEnd(int n, LineEnd end) {
  if (Channel* c = channelAt(n)) c->lineEnd = end;
}

void dropFinalLineEnd(int n) {
  Channel* c = channelAt(n);
  if (c && c->fd >= 0 && c->output) c->dropFinalLineEnd = true;
}

bool takeWholeInput(int n, std::string& bytes) {
  bytes.clear();
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->in.linesRead > 0) return false;
  if (!c->buf) allocateReadBuffer(*c);
  beforeInputMoves();
  bytes.append(c->buf.get() + c->in.pos, c->in.len - c->in.pos);
  while (!c->endOfData) {
    c->in.pos = c->in.len = 0;
    if (!fill(*c)) break;
    bytes.append(c->buf.get(), c->in.len);
  }
  // The same bytes, from memory, for the line reads that follow.
  auto copy = std::make_unique_for_overwrite<char[]>(std::max<size_t>(bytes.size(), 1));
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  c->buf = std::move(copy);
  c->in.data = c->buf.get();
  c->in.pos = 0;
  c->in.len = bytes.size();
  c->in.skipLineFeed = false;
  c->blockStart = kNoBlock;
  c->endOfData = true;
  return true;
}

bool peekLines(int n, std::vector<std::string>& lines, size_t count) {
  lines.clear();
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->in.linesRead > 0) return false;
  if (!c->buf) allocateReadBuffer(*c);
  for (;;) {
    lines.clear();
    const char* p = c->buf.get() + c->in.pos;
    const char* end = c->buf.get() + c->in.len;
    while (lines.size() < count && p < end && *p != kCtrlZ) {
      const char* limit = p;
      while (limit < end && !isLineEnd(*limit)) ++limit;
      if (limit == end || (*limit == '\r' && limit + 1 == end && !c->endOfData)) break;
      lines.emplace_back(p, static_cast<size_t>(limit - p));
      if (*limit == kCtrlZ) return true;
      p = limit + (*limit == '\r' && limit + 1 < end && limit[1] == '\n' ? 2 : 1);
    }
    if (lines.size() == count || (p < end && *p == kCtrlZ)) return !lines.empty();
    if (!readMore(*c)) {
      // A last line without a line end.
      if (lines.size() < count && p < end) lines.emplace_back(p, static_cast<size_t>(end - p));
      return !lines.empty();
    }
  }
}

LineEnd firstLineEnd(int n, LineEnd fallback) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->in.linesRead > 0) return fallback;
  for (;;) {
    const char* start = c->buf.get() + c->in.pos;
    const char* end = c->buf.get() + c->in.len;
    const char* limit = start;
    while (limit < end && !isLineEnd(*limit)) ++limit;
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
  return c ? c->in.linesRead : 0;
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
      ssize_t k = ::write(c->fd, c->out.get() + done, used - done);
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
  beforeInputMoves();
  for (int n = 1; n <= kChannelCount; ++n) dropChannel(channels.channel[n]);
  keepDirectoryListings(false);
  channelSwitches = ChannelSwitches{};
  channels.namesAsGiven = false;
  channels.openErrno = 0;
  channels.openConflict = 0;
}
