// The record behind the channel files: one Channel per channel number, and
// the few operations that channel_table.cc, channel_input.cc,
// channel_output.cc and file_queries.cc lend each other. Only those files
// include it; everyone else goes through channels.h.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "textio/channel_numbers.h"
#include "textio/input_window.h"
#include "textio/line_end.h"

inline constexpr char kCtrlZ = 26;
// A block start from which every position lies 64 or more bytes on.
inline constexpr size_t kNoBlock = ~size_t{0} - 64;

struct Channel {
  int fd = -1;
  bool output = false;
  std::string name;  // as the program holds it
  dev_t device = 0;  // the file open on fd
  ino_t inode = 0;
  // A replaced output: fd is the temporary file tempPath, renamed over
  // targetPath when the channel is closed after a complete job.
  bool replaces = false;
  std::string targetPath;
  std::string tempPath;
  bool targetExists = false;  // and then its identity
  dev_t targetDevice = 0;
  ino_t targetInode = 0;
  // Input side: buf[pos, len) is read but not yet taken. The buffers are
  // allocated at the first read or write and never zero-filled: a small
  // file touches only the pages it fills.
  std::unique_ptr<char[]> buf;
  InputWindow in;          // in.data is buf
  bool endOfData = false;  // read() gave 0 (or failed), or a Ctrl-Z was met
  // The masks of the block buf[blockStart, blockStart + 64), bits for the
  // bytes not yet taken among them; kNoBlock for none.
  size_t blockStart = kNoBlock;
  uint64_t endBits = 0;
  uint64_t markBits = 0;
  // A line that did not end inside the buffer: its bytes gathered across
  // refills, where the view that takeLine gives points.
  std::string lineStore;
  // Output side: out[0, outUsed) is written but not yet sent.
  std::unique_ptr<char[]> out;
  size_t outUsed = 0;
  LineEnd lineEnd = LineEnd::CrLf;  // what writeLine puts after each line
  bool discard = false;             // output to /dev/null for a dry run: never clashes
  bool standardStream = false;      // standard input or output: never closed here
  std::string backupPath;           // a replaced output keeps its old target here
  bool backupExists = false;        // and then the identity of the file there
  dev_t backupDevice = 0;
  ino_t backupInode = 0;
  bool backupRead = false;  // an input (an include) asked for the backup's file
  // An input that is a tokenized or protected program read as its listing:
  // the form of the file. An output to be saved in such a form: the form,
  // and the listing's bytes gathered until the output is complete.
  int programForm = 0;  // a BasicFileForm
  int saveForm = 0;
  std::string programText;
  bool dropFinalLineEnd = false;  // output: the last line goes out without its line end
};

struct Channels {
  Channel channel[kChannelCount + 1];  // index 0 unused
  bool namesAsGiven = false;
  int openErrno = 0;                   // errno of the last failed opening; 0 when none applied
  std::string openReason;              // the reason of the last error 54 (no program)
  int openConflict = 0;                // the channel that holds the file of the last error 55
  bool failureOnBackup = false;        // the last failed opening was the backup name's
  bool closedPipeEndsQuietly = false;  // see setClosedPipeEndsQuietly
  // The file the run read its settings from (closed since): no output may
  // replace it.
  bool runInputKept = false;
  dev_t runInputDevice = 0;
  ino_t runInputInode = 0;
};

extern Channels channels;

// Channel n, or nullptr for a number that names no channel.
Channel* channelAt(int n);
// The number of the channel c (c is in channels.channel).
int channelNumber(const Channel& c);

// channel_output.cc: writes out what c holds buffered; a failure as in
// failWrite. A final line end that is to be dropped stays in the buffer.
void writeOut(Channel& c);
// channel_output.cc: before the last write of a complete output, drops the
// final line end when dropFinalLineEnd asks for it.
void takeOffFinalLineEnd(Channel& c);
// channel_output.cc: a failed write or completion: the output is given up
// (dropChannel), "Error N writing file NAME" shown, and the run ends with
// status 1.
[[noreturn]] void failWrite(Channel& c, int error);

// channel_input.cc: the next byte of the input c, read into its buffer and
// left there for the reader. False at the end of the data, or on a failed
// read (which the reader then meets and reports).
bool peekInput(Channel& c, unsigned char& byte);

// channel_table.cc: closes c and puts it back to closed; a replaced
// output's temporary file goes, its target stays as it was. Never fails.
void dropChannel(Channel& c);
// channel_table.cc: the path to open for a name on channel n: as given in
// the Unix form, except for include files, which are part of the merge
// file's format.
std::string pathFor(int n, const std::string& name);
// channel_table.cc: whether name on channel n is standard input or output
// ("-" in the Unix form).
bool namesStandardStream(int n, const std::string& name);
// channel_table.cc: whether name holds a NUL byte (no file has such a name).
bool hasNul(const std::string& name);
