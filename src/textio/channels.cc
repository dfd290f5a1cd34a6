#include "textio/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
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
constexpr size_t kKeptLineStoreBytes = 1024 * 1024;
// A block start from which every position lies 64 or more bytes on.
constexpr size_t kNoBlock = ~size_t{0} - 64;

struct Channel {
  int fd = -1;
  bool output = false;
  std::string name;  // as the program holds it
  dev_t device = 0;
  ino_t inode = 0;
  // Input side: buf[pos, len) is read but not yet taken. The buffers are
  // allocated at the first read or write and never zero-filled: a small
  // file touches only the pages it fills.
  std::unique_ptr<char[]> buf;
  size_t pos = 0;
  size_t len = 0;
  bool endOfData = false;     // read() gave 0 (or failed), or a Ctrl-Z was met
  bool skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
  // The masks of the block buf[blockStart, blockStart + 64), bits for the
  // bytes not yet taken among them; kNoBlock for none.
  size_t blockStart = kNoBlock;
  uint64_t endBits = 0;
  uint64_t markBits = 0;
  int mark = -1;  // the byte whose presence in a line takeLine reports; -1 none
  // A line that did not end inside the buffer: its bytes gathered across
  // refills, where the view that takeLine gives points.
  std::string lineStore;
  // Output side: out[0, outUsed) is written but not yet sent.
  std::unique_ptr<char[]> out;
  size_t outUsed = 0;
  bool failed = false;  // a write failed: nothing more is written
};

struct Channels {
  Channel channel[kChannelCount + 1];  // index 0 unused
};

Channels channels;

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
  const __m128i mark = _mm_set1_epi8(static_cast<char>(c.mark));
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
  if (c.mark < 0) marks = 0;
#else
  for (int i = 0; i < 64; ++i) {
    ends |= static_cast<uint64_t>(isLineEnd(p[i])) << i;
    marks |= static_cast<uint64_t>(static_cast<unsigned char>(p[i]) == c.mark) << i;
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
    if (static_cast<unsigned char>(*p) == c.mark) mark = true;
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
  writeBytes(c, c.out.get(), used);
}

// Makes buf[pos] readable; false at the end of the data.
bool fill(Channel& c) {
  if (c.pos < c.len) return true;
  if (c.endOfData || c.fd < 0) return false;
  if (!c.buf) c.buf = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
  beforeInputMoves();
  c.blockStart = kNoBlock;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.get(), kReadBufferBytes);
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

// Puts an open file on a channel; its buffer comes with the first use.
void attach(Channel& c, int fd, const std::string& name, const struct stat& st, bool output) {
  c.fd = fd;
  c.output = output;
  c.name = name;
  c.device = st.st_dev;
  c.inode = st.st_ino;
}

void closeOne(Channel& c) {
  if (c.fd < 0) return;
  if (c.buf) beforeInputMoves();  // views into its lines are copied first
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
  ::close(c.fd);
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
  if (name.empty() || hasNul(name)) return kErrBadFileName;
  std::string path = resolveName(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrPathFileAccess;
  }
  attach(*c, fd, name, st, false);
  return 0;
}

int openOutput(int n, const std::string& name) {
  Channel* c = channelAt(n);
  if (!c) return 52;
  closeOne(*c);
  if (name.empty() || hasNul(name)) return kErrBadFileName;
  std::string path = resolveName(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kErrPathFileAccess;
    // Never empty a file that is open on a channel: an input stays whole.
    for (int k = 1; k <= kChannelCount; ++k) {
      const Channel& other = channels.channel[k];
      if (other.fd >= 0 && other.device == st.st_dev && other.inode == st.st_ino)
        return kErrFileAlreadyOpen;
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return dosErrorFromErrno(errno);
  if (fstat(fd, &st) != 0) st = {};
  attach(*c, fd, name, st, true);
  return 0;
}

bool atEndOfFile(int n) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output) return true;
  // The common case: a line starts inside the buffer.
  if (c->pos < c->len && !c->skipLineFeed && c->buf[c->pos] != kCtrlZ) return false;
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

namespace {

// takeLine for every case: the end of the text, a line that the masks at
// hand do not end, a CR alone, a Ctrl-Z, a line the buffer does not hold.
[[gnu::noinline]] bool takeLineSlowly(int n, std::string_view& line, int mark, bool& marked) {
  marked = false;
  Channel* cp = channelAt(n);
  // The common case, a line that starts inside the buffer, skips the
  // end-of-file test.
  if (!cp || cp->skipLineFeed || cp->pos >= cp->len || cp->buf[cp->pos] == kCtrlZ) {
    if (atEndOfFile(n)) return false;  // line stays as it was
  }
  Channel& c = *cp;
  if (c.mark != mark) {
    c.mark = mark;
    c.blockStart = kNoBlock;
  }
  const char* p = c.buf.get() + c.pos;
  const char* end = c.buf.get() + c.len;
  const char* limit = findLineEnd(c, p, end, marked);
  if (limit != end) {
    line = std::string_view(p, static_cast<size_t>(limit - p));
  } else {
    // The line goes on past what the buffer holds: gather it in the line
    // store across refills (a line longer than the buffer too).
    beforeInputMoves();
    // A store that held a very long line gives its memory back.
    if (c.lineStore.capacity() > kKeptLineStoreBytes) std::string().swap(c.lineStore);
    c.lineStore.assign(p, static_cast<size_t>(limit - p));
    for (;;) {
      c.pos = c.len;
      if (!fill(c)) {
        line = c.lineStore;  // a last line without a line end
        return true;
      }
      p = c.buf.get() + c.pos;
      end = c.buf.get() + c.len;
      limit = findLineEnd(c, p, end, marked);
      c.lineStore.append(p, static_cast<size_t>(limit - p));
      if (limit != end) break;
    }
    line = c.lineStore;
  }
  c.pos = static_cast<size_t>(limit - c.buf.get()) + 1;
  if (*limit == '\r') {
    // The LF of a CR LF is taken with the line when the buffer holds it;
    // a CR that ends the buffer leaves it to the next read.
    if (c.pos == c.len) {
      c.skipLineFeed = true;
    } else if (c.buf[c.pos] == '\n') {
      ++c.pos;
    }
  } else if (*limit == kCtrlZ) {
    c.endOfData = true;
    c.pos = c.len = 0;
  }
  return true;
}

}  // namespace

bool takeLine(int n, std::string_view& line, int mark, bool& marked) {
  // The common case in a few instructions: a line that ends in LF or CR LF
  // within 64 bytes of its start, both inside the buffer. The masks of the
  // block at hand give its end; failing that, a block scanned from the
  // line's start.
  Channel* cp = channelAt(n);
  if (cp && cp->pos < cp->len && !cp->skipLineFeed && cp->mark == mark) {
    Channel& c = *cp;
    size_t offset = c.pos - c.blockStart;  // unsigned: a position before the block is far past it
    uint64_t ends = offset < 64 ? c.endBits >> offset : 0;
    if (!ends && c.len - c.pos >= 64) {
      scanBlock(c, c.buf.get() + c.pos);
      offset = 0;
      ends = c.endBits;
    }
    if (ends) {
      const char* const base = c.buf.get();
      const size_t length = static_cast<size_t>(__builtin_ctzll(ends));
      const size_t at = c.pos + length;
      const char end = base[at];
      if (end == '\n' || (end == '\r' && at + 1 < c.len && base[at + 1] == '\n')) {
        marked = ((c.markBits >> offset) & ((uint64_t{1} << length) - 1)) != 0;
        line = std::string_view(base + c.pos, length);
        c.pos = at + (end == '\r' ? 2 : 1);
        return true;
      }
    }
  }
  return takeLineSlowly(n, line, mark, marked);
}

bool readLine(int n, std::string& text) {
  std::string_view line;  // empty at the end of the text
  bool marked = false;
  const bool got = takeLine(n, line, -1, marked);
  text.assign(line);
  return got;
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
  if (!c || c->fd < 0 || !c->output || c->failed) return;
  const size_t size = text.size() + 2;
  if (!c->out) c->out = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
  if (c->outUsed + size > kWriteBufferBytes) {
    writeOut(*c);
    if (size > kWriteBufferBytes) {
      // A line longer than the buffer goes out straight.
      writeBytes(*c, text.data(), text.size());
      writeBytes(*c, "\r\n", 2);
      return;
    }
  }
  char* p = c->out.get() + c->outUsed;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\r';
  p[text.size() + 1] = '\n';
  c->outUsed += size;
}

void writeLines(int n, const std::string_view* lines, int count) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output || c->failed) return;
  if (!c->out) c->out = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
  for (int i = 0; i < count; ++i) {
    const std::string_view text = lines[i];
    const size_t size = text.size() + 2;
    if (c->outUsed + size > kWriteBufferBytes) {
      writeLine(n, text);  // the buffer is full, or the line longer than it
      continue;
    }
    char* p = c->out.get() + c->outUsed;
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\r';
    p[text.size() + 1] = '\n';
    c->outUsed += size;
  }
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

bool fileExists(const std::string& name) {
  if (name.empty() || hasNul(name)) return false;
  int fd = ::open(resolveName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok;
}

void fileDate(const std::string& name, int& month, int& day, int& year) {
  struct stat st;
  if (!fileExists(name) || stat(resolveName(name).c_str(), &st) != 0) {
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
  for (int n = 1; n <= kChannelCount; ++n) {
    Channel& c = channels.channel[n];
    if (c.fd >= 0) ::close(c.fd);
    c = Channel{};
  }
}
