// File channels 1 to 5 over POSIX files.
//
// 1 source (OLD), 2 merge (NEW), 3 output, 4 warnings, 5 include, 6 the
// third input of the three-way merge (THEIRS). Text lines
// end at CR LF, LF or CR; a Ctrl-Z ends the text; a last line without a line
// end is still a line; bytes pass through unchanged. Every written line ends
// with CR LF. Names are found without regard to case and "\" separates
// directories like "/". Errors are the DOS error numbers.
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

// Opens name for input on channel n (closing what was open there).
// Returns 0 or the DOS error number.
int openInput(int n, const std::string& name);
// Opens name for output on channel n, creating or emptying it. A file that
// is open on any channel gives 55 and is left untouched.
int openOutput(int n, const std::string& name);
// Reads the next line into text (without its line end). False at end of
// text, text then empty.
bool readLine(int n, std::string& text);
// True when no further line can be read from channel n (or it is not open).
bool atEndOfFile(int n);
// Appends text and CR LF. A failed write shows a message and ends the run
// with status 1.
void writeLine(int n, std::string_view text);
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
