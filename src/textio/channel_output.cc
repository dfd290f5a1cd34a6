#include "textio/channel_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/program_end.h"
#include "console/write_all.h"
#include "textio/channel_errors.h"
#include "textio/channel_record.h"

namespace {

constexpr size_t kWriteBufferBytes = 256 * 1024;

// Writes size bytes at data to c's file; a failure ends the run.
void writeBytes(Channel& c, const char* data, size_t size) {
  if (c.saveForm != 0) {
    c.programText.append(data, size);  // saved as a program when complete
    return;
  }
  if (int error = writeAll(c.fd, data, size); error != 0) failWrite(c, error);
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

[[noreturn]] void failWrite(Channel& c, int error) {
  const std::string name = c.name;
  const bool readerQuit = error == EPIPE && c.standardStream;
  dropChannel(c);
  if (readerQuit && channels.closedPipeEndsQuietly) endProgram(0);
  reportFileTrouble("writing", dosErrorFromErrno(error), name, std::strerror(error));
  endProgram(1);
}

void setClosedPipeEndsQuietly(bool quiet) {
  channels.closedPipeEndsQuietly = quiet;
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

void takeOffFinalLineEnd(Channel& c) {
  if (!c.dropFinalLineEnd) return;
  c.outUsed -= std::min(c.outUsed, lineEndText(c.lineEnd).size());
  c.dropFinalLineEnd = false;
}

void dropFinalLineEnd(int n) {
  Channel* c = channelAt(n);
  if (c && c->fd >= 0 && c->output) c->dropFinalLineEnd = true;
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

void writeText(int n, std::string_view text) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output) return;
  writeOut(*c);
  writeBytes(*c, text.data(), text.size());
}

void writeLines(int n, const std::string_view* lines, int count) {
  Channel* c = channelAt(n);
  if (!c || c->fd < 0 || !c->output) return;
  if (!c->out) c->out = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
  const std::string_view end = lineEndText(c->lineEnd);
  // The line end as one or two bytes, stored without a call.
  const size_t endSize = end.size();
  const char end0 = end[0], end1 = endSize > 1 ? end[1] : '\0';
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

void flushChannel(int n) {
  Channel* c = channelAt(n);
  if (c && c->fd >= 0 && c->output) writeOut(*c);
}
