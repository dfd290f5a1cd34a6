// Reading the input channels: lines taken as views into a channel's read
// buffer (the one loop every input byte passes through), or copied out.
// Text lines end at CR LF, LF or CR; a Ctrl-Z ends the text; a last line
// without a line end is still a line; bytes pass through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/channel_numbers.h"
#include "textio/input_window.h"
#include "textio/line_end.h"

// Bytes an input channel reads at a time; a line may end in a later read.
inline constexpr size_t kReadBufferBytes = 256 * 1024;

// Reads the next line into text (without its line end). False at end of
// text, text then empty. A read error, or a line that cannot be held (over
// 1 GiB, or memory ran out), shows "Error N reading file NAME" (7 for the
// line) and ends the run with status 1.
bool readLine(int n, std::string& text);
// The next line of input channel n as a view, without its line end: into
// the channel's read buffer, or for a line that did not end inside the
// buffer (split by a refill, or longer than the buffer) into the channel's
// line store. marked tells whether the byte mark (0 to 255; -1 for none)
// occurs in the line. The view lasts as the view rule (channels.h) says.
// False at the end of the text, line then as it was.
inline bool takeLine(int n, std::string_view& line, int mark, bool& marked);

// takeLine for every case: the end of the text, a CR alone, a Ctrl-Z, a
// line the window does not end within 64 bytes, a channel without SSE2.
bool takeLineSlowly(int n, std::string_view& line, int mark, bool& marked);

inline bool takeLine(int n, std::string_view& line, int mark, bool& marked) {
#if defined(__SSE2__)
  // The common case in a few instructions: a line that ends in LF or CR LF
  // within 64 bytes of its start, both inside the buffer, found 16 bytes at
  // a time together with the mark.
  if (n >= 1 && n <= kChannelCount) {
    InputWindow& in = *inputWindows[n];
    if (in.len - in.pos > 64 && !in.skipLineFeed && in.mark == mark) {
      const char* const start = in.data + in.pos;
      const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(26);
      const __m128i mk = _mm_set1_epi8(static_cast<char>(mark));
      unsigned marks = 0;
      for (int k = 0; k < 64; k += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + k));
        const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                         _mm_cmpeq_epi8(chunk, eof))));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, mk)));
        if (ends == 0) {
          marks |= hits;
          continue;
        }
        const unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
        marks |= hits & ((1u << at) - 1);
        const size_t length = static_cast<size_t>(k) + at;
        const char end = start[length];
        // A Ctrl-Z, or a CR without its LF, takes the slow way.
        if (end == '\n' || (end == '\r' && start[length + 1] == '\n')) {
          marked = mark >= 0 && marks != 0;
          line = std::string_view(start, length);
          ++in.linesRead;
          in.pos += length + (end == '\r' ? 2 : 1);
          return true;
        }
        break;
      }
    }
  }
#endif
  return takeLineSlowly(n, line, mark, marked);
}
// True when no further line can be read from channel n (or it is not open).
bool atEndOfFile(int n);
// The line end of the first line of input channel n, read ahead without
// taking it: fallback when the file has no line end, when its first line
// does not fit the read buffer, or when a line has been taken already.
LineEnd firstLineEnd(int n, LineEnd fallback);
// A whole input file in memory.
struct WholeInput {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

// Every byte of input channel n, none of its lines taken yet, into bytes
// as they stand (line ends, Ctrl-Z and all); the channel is then at its
// end. False (bytes empty) for a channel that is not open for input or has
// given lines already. A read error, or a file over 4 GiB (error 7), ends
// the run as for readLine; memory that runs out throws std::bad_alloc, the
// run's out-of-memory end.
bool takeWholeInput(int n, WholeInput& bytes);
// After takeWholeInput: the channel takes those bytes over and gives them
// again, from memory, as its lines (bytes is left empty).
void giveBackInput(int n, WholeInput& bytes);
// Up to count first lines of input channel n (without their line ends),
// read ahead without taking them; only what the read buffer holds. False
// when there is none, or the channel has given lines already.
bool peekLines(int n, std::vector<std::string>& lines, size_t count);
// Physical lines read on channel n since it was opened: the line number of
// the line read last.
int64_t channelLinesRead(int n);
