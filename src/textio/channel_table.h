// The channel table: opening a channel on a file (names found as the
// program holds them, or as given in the Unix form), the identity of the
// files open (the same file under two names is one file), and closing,
// which completes a replaced output or gives it up. Names are found
// without regard to case and "\\" separates directories like "/", unless
// names are taken as given. Errors are the DOS error numbers
// (channel_errors.h).
#pragma once

#include <cstdint>
#include <string>

#include "textio/channel_numbers.h"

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
  // that exists, the old target is kept under this name (a hard link, or a
  // copy where links cannot be made), which is replaced only after the
  // target was; a failure there is a failed write, and both stay as they
  // were. The name is an output of its own: naming a file open on any
  // channel, or the configuration file, gives 55 at the opening.
  std::string outputBackupName;
};

extern ChannelSwitches channelSwitches;

// Opens name for input on channel n (closing what was open there).
// Returns 0 or the DOS error number. A file that is an output of this run
// (the same file under any name, or its temporary file) gives 55, except
// the source when channelSwitches.outputMayReplaceSource allows it.
int openInput(int n, const std::string& name);
// The form of the program read on input channel n (a BasicFileForm: 0 for
// an ASCII file); with programFileSwitches.decodeOnOpen[n] a tokenized or
// protected program is read as its listing, and one that is no program
// fails to open with error 54 (its reason as openErrorText).
int channelProgramForm(int n);
// The output on channel n is saved as a program in form (a BasicFileForm,
// not Ascii) when it is complete: the lines written are its listing.
void saveChannelAsProgram(int n, int form);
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
bool channelOpen(int n);
// The name the channel was opened with.
const std::string& channelName(int n);
// Length in bytes of the file open on channel n.
int64_t channelLength(int n);

// The Unix form: names on every channel but 5 are used exactly as given, and
// "-" is standard input or standard output. Include files (channel 5) keep
// the lookup above, as the merge file's format has it.
void setNamesAsGiven(bool asGiven);
// The system's text for the last failed opening (strerror), or for an error
// that no system call gave (55, 64) a text of its own.
std::string openErrorText(int error);
// After an error 55: the channel on which that file is open, or
// kRunInputHolder for the configuration file the run read.
int openConflictChannel();
inline constexpr int kRunInputHolder = kChannelCount + 1;
// After a failed openOutput: true when the failure was the backup name's
// (channelSwitches.outputBackupName), not the output's own.
bool openFailureOnBackup();
// The file name names (as an input of channel 1 finds it) is the one this
// run read its settings from: no output may replace it, nor may the backup
// name name it (error 55), until forgetRunInput. Nothing is kept when no
// such file is there.
void keepRunInput(const std::string& name);
void forgetRunInput();
// Whether name can be opened as the warnings log, without emptying it (it
// is created when missing): 0 or the DOS error number, 58 for a file that
// is not empty and does not begin with kWarningsLogStart.
int probeOutput(const std::string& name);
// Tests: a fresh table (every channel closed first).
void resetChannels();
