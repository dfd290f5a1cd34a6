// The DOS error numbers the channels give ("Error N opening file NAME",
// "Error N reading file NAME", "Error N writing file NAME"), errno turned
// into them, and the reports of a file's fault on the message line and on
// standard error.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrBadFileNumber = 52;  // no such channel
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrBadFileMode = 54;  // begins as a BASIC program but is none
inline constexpr int kErrFileAlreadyOpen = 55;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrFileExists = 58;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrTooManyFiles = 67;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

// errno to DOS error number (75 for any errno without one of its own).
int dosErrorFromErrno(int error);

// Whether the manual page explains the DOS error number (those above, but
// 52, which no file gives): trouble lines of the Unix form end with it.
bool dosNumberExplained(int dosNumber);
// The Unix form's line for a file that cannot be opened, read or written:
// "tesk: NAME: TEXT (N)" on standard error, TEXT the system's text for the
// failure, "(N)" the DOS number where the manual explains it.
void writeTroubleLine(const std::string& name, const std::string& text, int dosNumber);
// A file that cannot be read or written (verb "reading", "writing"), DOS
// error dosNumber, text the system's text for it: "Error N VERB file NAME"
// on the message line, and on standard error the Unix form's trouble line,
// or in the DOS form "tesk: Error N VERB file NAME (TEXT)".
void reportFileTrouble(const char* verb, int dosNumber, const std::string& name,
                       const std::string& text);
// Shows message on the message line and, when always is set or standard
// output is not a terminal, "tesk: " message detail (escaped) on standard
// error, where a script sees it.
void reportFileFault(const std::string& message, const std::string& detail, bool always);
// Shows "Error N opening file NAME" on the message line (and, with standard
// output not a terminal, on standard error for the person running a script,
// control characters escaped); consequence follows the name when given
// (".  Warnings not logged.").
void reportOpenError(int error, const std::string& name, std::string_view consequence = {});
// Shows message on the message line and on standard error (escaped): a
// fault of the run that is not one file's.
void reportRunFault(const std::string& message);
