// Shared test fixtures: a self-removing temporary directory, runs of the
// built binary, fresh program state with a pinned clock, line helpers.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testutil {

// A temporary directory removed with everything in it at the end of scope.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // "" when missing
  bool exists(const std::string& name) const;
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the built tesk binary in dir with these arguments; standard input is
// fed from stdinText (end of input after it), standard output and error are
// collected. Never a terminal. Each entry of environment "NAME=VALUE" is set
// for the program, "NAME" alone is unset.
RunResult runTesk(const std::vector<std::string>& args, const std::string& dir,
                  const std::string& stdinText = "",
                  const std::vector<std::string>& environment = {});

// A batch job's run and what it left in its directory.
struct JobRun {
  RunResult run;
  std::string output;                    // bytes of the output file
  std::vector<std::string> outputLines;  // the same, split
  std::vector<std::string> warnings;     // WARNING without its "--[" header lines
};

// Runs tesk with args in dir, then reads the output file and WARNING.
JobRun runJob(const TempDir& dir, const std::vector<std::string>& args, const std::string& output);

// The bytes of a file; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Every subsystem afresh, the clock pinned to 1990-07-04 12:34:56, the
// current directory set to dir (when not empty), keys scripted from keys.
void freshState(const std::string& dir = "", const std::string& keys = "");

// Lines joined with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);
// Lines joined with LF after each.
std::string lf(const std::vector<std::string>& lines);
// Splits at CR LF, LF or CR (the last line end optional).
std::vector<std::string> splitLines(const std::string& bytes);

// The names in directory path, sorted.
std::vector<std::string> directoryEntries(const std::string& path);
// How many temporary output files (".tesk-*") are left in directory path.
int temporaryFiles(const std::string& path);

// A run of the built binary that the test steers while it runs: standard
// input is a pipe the test writes (and closes to end the keys), standard
// output and error are collected by finishTesk.
struct Launch {
  std::vector<std::string> args;
  std::string dir;
  std::vector<int> ignoredSignals;  // ignored at entry, as nohup does
  long long fileSizeLimit = -1;     // RLIMIT_FSIZE in bytes (SIGXFSZ ignored)
  long long memoryLimit = -1;       // RLIMIT_AS in bytes
  bool closeStandardError = false;  // started with descriptor 2 closed
  int userId = -1;                  // run as this user and group (the runner must be root)
  int groupId = -1;
};

struct Running {
  int pid = -1;
  int keys = -1;  // write end of standard input
  int out = -1;
  int err = -1;
};

Running startTesk(const Launch& launch);
// Writes keys to the run's standard input.
void sendKeys(Running& running, const std::string& keys);
// True once every key sent was read and the program waits (sleeps).
bool keysTaken(const Running& running);
// Closes standard input, collects the output and waits for the end.
RunResult finishTesk(Running& running);
// Polls condition every 10 ms for up to 20 s: false if it never held (a
// set-up that did not come about, not a measure of time).
bool eventually(const std::function<bool()>& condition);
// Opens the FIFO at path for writing once a reader has it open (-1 if none
// came).
int openFifoForWriting(const std::string& path);
// Writes all of bytes to fd; false when the reader went away.
bool writeAll(int fd, const std::string& bytes);

std::string binaryPath();
// The corpus of real BASIC programs (the CMake cache variable TESK_CORPUS_DIR,
// ../shared/corpus by default); it may be absent.
std::string corpusDir();
std::string testDir();

}  // namespace testutil
