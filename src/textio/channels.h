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

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kSourceChannel = 1;
inline constexpr int kMergeChannel = 2;
inline constexpr int kOutputChannel = 3;
inline constexpr int kWarningsChannel = 4;
inline constexpr int kIncludeChannel = 5;
inline constexpr int kTheirsChannel = 6;
inline constexpr int kChannelCount = 6;

// DOS error numbers used in "Error N opening file NAME".
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileAlreadyOpen = 55;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrPathFileAccess = 75;

// What writeLine puts after each line of a channel.
enum class LineEnd { CrLf, Lf, Cr };

// Opens name for input on channel n (closing what was open there).
// Returns 0 or the DOS error number.
int openInput(int n, const std::string& name);
// Opens name for output on channel n, creating or emptying it. A file that
// is open on any channel gives 55 and is left untouched.
int openOutput(int n, const std::string& name);
// Opens channel n for output that is thrown away (a dry run): every write
// succeeds, no file is made, and it never counts as the same file as another.
int openDiscard(int n, const std::string& name);
// Reads the next line into text (without its line end). False at end of
// text, text then empty.
bool readLine(int n, std::string& text);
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
// Physical lines read on channel n since it was opened: the line number of
// the line read last.
int64_t channelLinesRead(int n);
// Writes out what channel n holds buffered (failure as for writeLine).
void flushChannel(int n);
// Flushes an output channel, then closes; a closed channel is left alone.
void closeChannel(int n);
void closeAllChannels();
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

// Shows "Error N opening file NAME" on the message line (and, with standard
// output not a terminal, on standard error for the person running a script).
void reportOpenError(int error, const std::string& name);

// Whether name can be opened for output, without emptying it (it is created
// when missing): 0 or the DOS error number.
int probeOutput(const std::string& name);
// True when the file can be opened for reading.
bool fileExists(const std::string& name);
// The file's date; month = -1 (day, year untouched) when it cannot be opened.
void fileDate(const std::string& name, int& month, int& day, int& year);

// Tests: a fresh table (every channel closed first).
void resetChannels();
