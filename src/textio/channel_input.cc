#include "textio/channel_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "console/program_end.h"
#include "textio/channel_errors.h"
#include "textio/channel_record.h"
#include "textio/input_move_hooks.h"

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

// Longest line held; past it a line cannot be held (error 7), long before
// the machine runs out of memory on an input without line ends.
constexpr size_t kMostLineBytes = size_t{1} << 30;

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

// A failed read, or a line too long to hold: the job cannot be completed,
// so the run ends with status 1 (its outputs are discarded by the driver).
// The message stays on the message line, as nothing is counted after it.
[[noreturn]] void failRead(const Channel& c, int error, const std::string& text) {
  reportFileTrouble("reading", error, c.name, text);
  endProgram(1);
}

// Adds size bytes at p to the line being read; a line that cannot be held
// ends the run with error 7 (out of memory).
void appendToLine(const Channel& c, std::string& text, const char* p, size_t size) {
  if (size > kMostLineBytes - text.size()) failRead(c, kErrOutOfMemory, "line too long");
  try {
    text.append(p, size);
  } catch (const std::bad_alloc&) {
    std::string().swap(text);
    failRead(c, kErrOutOfMemory, "out of memory");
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
  runInputMoveHooks(channelNumber(c));
  c.blockStart = kNoBlock;
  for (;;) {
    ssize_t n = ::read(c.fd, c.buf.get(), kReadBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The file went bad under us: the job cannot be complete.
      const int error = errno;
      failRead(c, dosErrorFromErrno(error), std::strerror(error));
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
  runInputMoveHooks(channelNumber(c));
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

}  // namespace

bool peekInput(Channel& c, unsigned char& byte) {
  while (c.in.pos >= c.in.len)
    if (!readMore(c)) return false;
  byte = static_cast<unsigned char>(c.buf[c.in.pos]);
  return true;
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
    runInputMoveHooks(n);
    // A store that held a very long line gives its memory back.
    if (c.lineStore.capacity() > kKeptStringBytes) {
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
  if (text.capacity() > kKeptStringBytes) {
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

namespace {

// Makes room for at least size bytes in input, keeping what it holds.
void growInput(WholeInput& input, size_t& capacity, size_t size) {
  if (size <= capacity) return;
  auto larger = std::make_unique_for_overwrite<char[]>(size);
  if (input.size > 0) std::memcpy(larger.get(), input.data.get(), input.size);
  input.data = std::move(larger);
  capacity = size;
}

// The rest of c's file after what its buffer holds, into input (see
// takeWholeInput). A regular file is read into one block of its size.
void readRest(Channel& c, WholeInput& input) {
  const size_t buffered = c.buf ? c.in.len - c.in.pos : 0;
  struct stat st;
  size_t regularSize = 0;
  if (fstat(c.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    regularSize = static_cast<size_t>(st.st_size);
  // Room for the whole file and the read that finds its end.
  size_t capacity = 0;
  growInput(input, capacity, std::max(regularSize, buffered) + 4096);
  if (buffered > 0) std::memcpy(input.data.get(), c.buf.get() + c.in.pos, buffered);
  input.size = buffered;
  while (!c.endOfData) {
    // Past 4 GiB the text cannot be held (error 7), as a line past 1 GiB.
    if (input.size >= kMostLineBytes * 4) failRead(c, kErrOutOfMemory, "file too large");
    if (capacity - input.size < 4096) growInput(input, capacity, 2 * capacity);
    ssize_t got = 0;
    do {
      got = ::read(c.fd, input.data.get() + input.size, capacity - input.size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int error = errno;
      failRead(c, dosErrorFromErrno(error), std::strerror(error));
    }
    if (got == 0) break;
    input.size += static_cast<size_t>(got);
  }
}

}  // namespace

bool takeWholeInput(int n, WholeInput& bytes) {
  bytes = WholeInput{};
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->in.linesRead > 0) return false;
  runInputMoveHooks(n);
  // Memory that runs out here is the run's out-of-memory end (Error 7), as
  // for any other allocation of the job.
  readRest(*c, bytes);
  c->in.pos = c->in.len = 0;
  c->in.skipLineFeed = false;
  c->blockStart = kNoBlock;
  c->endOfData = true;
  return true;
}

void giveBackInput(int n, WholeInput& bytes) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || c->output || c->in.linesRead > 0) return;
  runInputMoveHooks(n);
  if (!bytes.data) bytes.data = std::make_unique_for_overwrite<char[]>(1);
  c->buf = std::move(bytes.data);
  c->in.data = c->buf.get();
  c->in.pos = 0;
  c->in.len = bytes.size;
  c->in.skipLineFeed = false;
  c->blockStart = kNoBlock;
  c->endOfData = true;
  bytes = WholeInput{};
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
