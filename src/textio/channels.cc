#include "textio/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/program_end.h"
#include "console/prompts.h"
#include "console/terminal.h"

namespace {

constexpr size_t kReadBufferBytes = 256 * 1024;
constexpr size_t kWriteBufferBytes = 256 * 1024;
constexpr char kCtrlZ = 26;

struct Channel {
  int fd = -1;
  bool output = false;
  std::string name;  // as the program holds it
  dev_t device = 0;
  ino_t inode = 0;
  // Input side: buf[pos, len) is read but not yet taken.
  std::vector<char> buf;
  size_t pos = 0;
  size_t len = 0;
  bool endOfData = false;     // read() gave 0 (or failed), or a Ctrl-Z was met
  bool skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
  // Output side: out[0, outUsed) is written but not yet sent.
  std::vector<char> out;
  size_t outUsed = 0;
  bool failed = false;              // a write failed: nothing more is written
  LineEnd lineEnd = LineEnd::CrLf;  // what writeLine puts after each line
  bool discard = false;             // output to /dev/null for a dry run: never clashes
  bool standardStream = false;      // standard input or output: never closed here
  int64_t linesRead = 0;            // physical lines taken so far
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

bool hasNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

bool equalIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of directory dir that matches part without regard to case: the
// first in sorted order; empty when there is none.
std::string matchInDirectory(const std::string& dir, const std::string& part) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    if (equalIgnoringCase(part, e->d_name)) found.emplace_back(e->d_name);
  }
  closedir(d);
  if (found.empty()) return "";
  std::sort(found.begin(), found.end());
  return found.front();
}

// A file fault: on the message line, and on standard error, where a script
// sees it (the screen is not shown when standard output is redirected).
void reportFileFault(const std::string& message, const std::string& detail, bool always) {
  showMessage(message);
  if (!always && terminal.terminalMode) return;
  std::string line = "tesk: " + message + detail + "\n";
  ssize_t ignored = ::write(2, line.data(), line.size());
  (void)ignored;
}

[[noreturn]] void failWrite(Channel& c, int error) {
  c.failed = true;
  c.outUsed = 0;
  reportFileFault("Error " + std::to_string(dosErrorFromErrno(error)) + " writing file " + c.name,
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

// Makes buf[pos] readable; false at the end of the data.
bool fill(Channel& c) {
  if (c.pos < c.len) return true;
  if (c.endOfData || c.fd < 0) return false;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.data(), c.buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The file went bad under us: say so, and take it as the end of its text.
      const int error = errno;
      reportFileFault(
          "Error " + std::to_string(dosErrorFromErrno(error)) + " reading file " + c.name,
          std::string(" (") + std::strerror(error) + ")", true);
    }
    if (n <= 0) {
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

void closeOne(Channel& c) {
  if (c.fd < 0) return;
  if (c.output && !c.failed && c.outUsed > 0) {
    // Keep the channel closable even if this last write fails.
    int fd = c.fd;
    try {
      writeOut(c);
    } catch (...) {
      ::close(fd);
      c = Channel{};
      throw;
    }
  }
  if (!c.standardStream) ::close(c.fd);
  c = Channel{};
}

// The path on disk for a name as the program holds it: "\" becomes "/", and
// each part that does not exist as written is matched without regard to
// case (exact match first, then the first in sorted order).
std::string resolveName(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string done;  // the part resolved so far, with its trailing "/"
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    done = "/";
    i = 1;
  }
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    std::string part = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    if (!part.empty() && part != "." && part != "..") {
      std::string exact = done + part;
      struct stat st;
      if (lstat(exact.c_str(), &st) != 0) {
        std::string other = matchInDirectory(done, part);
        if (!other.empty()) part = other;
      }
    }
    done += part;
    if (slash == std::string::npos) break;
    done += '/';
    i = slash + 1;
  }
  return done;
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

// A failed opening: remembers errno for openErrorText, returns the DOS number.
int openFailure(int error) {
  channels.openErrno = error;
  return dosErrorFromErrno(error);
}

// The channel other than n on which the file of st is open, or 0. Standard
// streams that are not regular files (a terminal, a pipe) never clash.
int channelHolding(const struct stat& st, int n) {
  for (int k = 1; k <= kChannelCount; ++k) {
    const Channel& other = channels.channel[k];
    if (k == n || other.fd < 0 || other.discard) continue;
    if (other.standardStream && !S_ISREG(st.st_mode)) continue;
    if (other.device == st.st_dev && other.inode == st.st_ino) return k;
  }
  return 0;
}

// Standard input or output on channel n, after the same-file test.
int attachStandardStream(Channel& c, int n, bool output) {
  const int fd = output ? 1 : 0;
  struct stat st;
  if (fstat(fd, &st) != 0) return openFailure(errno);
  if (output && S_ISREG(st.st_mode)) {
    if (int holder = channelHolding(st, n); holder != 0) {
      channels.openConflict = holder;
      return kErrFileAlreadyOpen;
    }
  }
  attach(c, fd, "-", st, output);
  c.standardStream = true;
  return 0;
}

}  // namespace

void reportOpenError(int error, const std::string& name) {
  reportFileFault("Error " + std::to_string(error) + " opening file " + name, "", false);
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
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      channels.openErrno = EISDIR;
      return kErrPathFileAccess;
    }
    // Never empty a file that is open on a channel: an input stays whole.
    if (int holder = channelHolding(st, n); holder != 0) {
      channels.openConflict = holder;
      return kErrFileAlreadyOpen;
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return openFailure(errno);
  if (fstat(fd, &st) != 0) st = {};
  attach(*c, fd, name, st, true);
  return 0;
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
  text.clear();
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
    text.append(p, static_cast<size_t>(limit - p));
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
  if (!c || c->fd < 0 || !c->output || c->failed) return;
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
  if (c && c->fd >= 0 && c->output && !c->failed) writeOut(*c);
}

void closeChannel(int n) {
  if (Channel* c = channelAt(n)) closeOne(*c);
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
  int fd = ::open(resolveName(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return dosErrorFromErrno(errno);
  ::close(fd);
  return 0;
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
  for (int n = 1; n <= kChannelCount; ++n) {
    Channel& c = channels.channel[n];
    if (c.fd >= 0 && !c.standardStream) ::close(c.fd);
    c = Channel{};
  }
  channels.namesAsGiven = false;
  channels.openErrno = 0;
  channels.openConflict = 0;
}
