// File channels 1 to 5 over POSIX files.
//
// 1 source (OLD), 2 merge (NEW), 3 output, 4 warnings, 5 include, 6 the
// third input of the three-way merge (THEIRS). Text lines
// end at CR LF, LF or CR; a Ctrl-Z ends the text; a last line without a line
// end is still a line; bytes pass through unchanged. Every written line ends
// with CR LF unless the channel's line end is set otherwise. Names are found
// without regard to case and "\" separates directories like "/", unless
// names are taken as given (the Unix form). Errors are the DOS error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int kSourceChannel = 1;
inline constexpr int kMergeChannel = 2;
inline constexpr int kOutputChannel = 3;
inline constexpr int kWarningsChannel = 4;
inline constexpr int kIncludeChannel = 5;
inline constexpr int kTheirsChannel = 6;
inline constexpr int kChannelCount = 6;

// Bytes an input channel reads at a time; a line may end in a later read.
inline constexpr size_t kReadBufferBytes = 256 * 1024;

// DOS error numbers used in "Error N opening file NAME" and "Error N
// reading file NAME".
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileAlreadyOpen = 55;
inline constexpr int kErrFileExists = 58;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrPathFileAccess = 75;

// What writeLine puts after each line of a channel.
enum class LineEnd { CrLf, Lf, Cr };

// The first-line text of every warnings log, which may be emptied again.
inline constexpr const char* kWarningsLogStart = "--[WARNINGS FOR FUNCTION";

// Switches of the channel table; resetChannels puts them back to off.
struct ChannelSwitches {
  // Lets the output (channel 3) name the file open as the source (channel
  // 1), for an edit in place: the output is written beside the source and
  // renamed over it when the job completes. Off, naming the source as the
  // output gives error 55 (the DOS form).
  bool outputMayReplaceSource = false;
  // Not empty: when a replaced output (channel 3) is renamed over a target
  // that exists, the old target is kept under this name first (a hard link,
  // or a copy where links cannot be made); a failure there is a failed
  // write, and the target stays as it was.
  std::string outputBackupName;
};

extern ChannelSwitches channelSwitches;

// Opens name for input on channel n (closing what was open there).
// Returns 0 or the DOS error number. A file that is an output of this run
// (the same file under any name, or its temporary file) gives 55, except
// the source when channelSwitches.outputMayReplaceSource allows it.
int openInput(int n, const std::string& name);
// Opens name for output on channel n. A file that is open on any channel
// (the same file, whatever its name) gives 55 and is left untouched.
//
// Replaced outputs (every channel but 4): the lines go to a temporary file
// in the target's directory. closeChannel, after a complete job, renames it
// over the target; discardChannel (any failure) removes it, and the old
// file stays byte for byte. An existing target keeps its permissions; a
// symbolic link keeps pointing where it did and the file it points to is
// replaced. A device or FIFO is written in place, as it cannot be replaced.
// A temporary file that cannot be made gives its error (70 for a directory
// that refuses new files).
//
// The warnings log (channel 4) is emptied at once and written in place; an
// existing file that is not empty and does not begin with kWarningsLogStart
// is no log: it gives 58 and is left alone.
int openOutput(int n, const std::string& name);
// Opens channel n for output that is thrown away (a dry run): every write
// succeeds, no file is made, and it never counts as the same file as another.
int openDiscard(int n, const std::string& name);
// Reads the next line into text (without its line end). False at end of
// text, text then empty. A read error, or a line that cannot be held (over
// 1 GiB, or memory ran out), shows "Error N reading file NAME" (7 for the
// line) and ends the run with status 1.
bool readLine(int n, std::string& text);
// The next line of input channel n as a view, without its line end: into
// the channel's read buffer, or for a line that did not end inside the
// buffer (split by a refill, or longer than the buffer) into the channel's
// line store. marked tells whether the byte mark (0 to 255; -1 for none)
// occurs in the line. The view stays valid until the next read on any
// input channel refills a buffer: the input move hooks run first, and
// whoever holds a view copies or writes it out there; closing or dropping
// the channel runs them too. False at the end of the text, line then as it
// was.
inline bool takeLine(int n, std::string_view& line, int mark, bool& marked);

// The read position of an input channel: data[pos, len) is read and not yet
// taken. Public for the inline common case of takeLine only.
struct InputWindow {
  const char* data = nullptr;  // the read buffer, once allocated
  size_t pos = 0;
  size_t len = 0;
  int64_t linesRead = 0;      // physical lines taken so far
  int mark = -1;              // the mark of the last takeLine; -1 none
  bool skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
};
extern InputWindow* const inputWindows[kChannelCount + 1];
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
// Hooks run before any input buffer is refilled or its line store reused,
// for the holders of views that takeLine gave. Registered once, at start-up
// (adding a hook twice keeps one); not part of the channel table.
inline constexpr int kInputMoveHookSlots = 8;
struct InputMoveHooks {
  void (*hook[kInputMoveHookSlots])() = {};
  int count = 0;
};
void addInputMoveHook(void (*hook)());
// True when no further line can be read from channel n (or it is not open).
bool atEndOfFile(int n);
// Appends text and the channel's line end (CR LF unless setLineEnd chose
// another). A failed write shows a message and ends the run
// with status 1.
void writeLine(int n, std::string_view text);
void setLineEnd(int n, LineEnd end);
// The line end of the first line of input channel n, read ahead without
// taking it: fallback when the file has no line end, when its first line
// does not fit the read buffer, or when a line has been taken already.
LineEnd firstLineEnd(int n, LineEnd fallback);
// From now on the last line written to output channel n goes out without
// its line end (a file whose last line has none). Lines already written
// are unaffected; the end is held back in the buffer until the channel
// completes.
void dropFinalLineEnd(int n);
// Every byte of input channel n, none of its lines taken yet, into bytes
// as they stand (line ends, Ctrl-Z and all); the channel then gives the
// same lines again, read from memory. False (bytes empty) for a channel
// that is not open for input or has given lines already. A read error ends
// the run as for readLine.
bool takeWholeInput(int n, std::string& bytes);
// Up to count first lines of input channel n (without their line ends),
// read ahead without taking them; only what the read buffer holds. False
// when there is none, or the channel has given lines already.
bool peekLines(int n, std::vector<std::string>& lines, size_t count);
// Physical lines read on channel n since it was opened: the line number of
// the line read last.
int64_t channelLinesRead(int n);
// writeLine for each of count lines, in order.
void writeLines(int n, const std::string_view* lines, int count);
// Writes out what channel n holds buffered (failure as for writeLine).
void flushChannel(int n);
// Flushes an output channel, then closes it; a replaced output is renamed
// over its target now (the job is complete). A failed flush or rename
// removes the temporary file, shows the message and ends the run with
// status 1. A closed channel is left alone.
void closeChannel(int n);
// Closes channel n without completing it: a replaced output's temporary
// file is removed and its target left as it was. Nothing is written; never
// fails. The warnings log is flushed (it keeps what it holds).
void discardChannel(int n);
// closeChannel on every channel (a run that ended normally, or at the
// sample limit); a failure there is reported and the rest still closed.
void closeAllChannels();
// discardChannel on every channel (a run that ended by a failure).
void discardAllChannels();
// Removes every temporary output file; only unlink(), so a signal handler
// may call it. The channels themselves are not touched.
void removeTemporaryOutputs();
bool channelOpen(int n);
// The name the channel was opened with.
const std::string& channelName(int n);
// Length in bytes of the file open on channel n.
int64_t channelLength(int n);

// The Unix form: names on channels 1 to 4 are used exactly as given, and
// "-" is standard input or standard output. Include files (channel 5) keep
// the lookup above, as the merge file's format has it.
void setNamesAsGiven(bool asGiven);
// The system's text for the last failed opening (strerror), or for an error
// that no system call gave (55, 64) a text of its own.
std::string openErrorText(int error);
// After an error 55: the channel on which that file is open.
int openConflictChannel();
// errno to DOS error number.
int dosErrorFromErrno(int error);

// text with every control character shown as ^ and a letter (ESC as ^[,
// DEL as ^?), as it is written to standard error.
std::string escapeControls(std::string_view text);
// Shows "Error N opening file NAME" on the message line (and, with standard
// output not a terminal, on standard error for the person running a script,
// control characters escaped); consequence follows the name when given
// (".  Warnings not logged.").
void reportOpenError(int error, const std::string& name, std::string_view consequence = {});

// Whether name can be opened as the warnings log, without emptying it (it
// is created when missing): 0 or the DOS error number, 58 for a file that
// is not empty and does not begin with kWarningsLogStart.
int probeOutput(const std::string& name);
// True when the file can be opened for reading.
bool fileExists(const std::string& name);
// The file's date; month = -1 (day, year untouched) when it cannot be opened.
void fileDate(const std::string& name, int& month, int& day, int& year);

// Shows message on the message line and on standard error (escaped): a
// fault of the run that is not one file's.
void reportRunFault(const std::string& message);

// Tests: a fresh table (every channel closed first).
void resetChannels();
