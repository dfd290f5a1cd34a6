// The Unix form run as a shell user runs it: the built binary on small
// byte-exact files; the exit status, standard output, standard error and
// the directory afterwards checked every time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "test_util.h"

using testutil::directoryEntries;
using testutil::runTesk;
using testutil::TempDir;

namespace {

const std::string kOld = "10 PRINT \"A\"\n20 PRINT \"B\"\n30 END\n";
const std::string kNew = "10 PRINT \"A\"\n15 REM X\n20 PRINT \"C\"\n30 END\n";
const std::string kChanges = "15 REM X\n20 PRINT \"C\"\n";
const std::string kTryHelp = "Try 'tesk --help' for more information.\n";

// LF line ends turned into CR LF.
std::string toCrlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> entries(const TempDir& dir) {
  return directoryEntries(dir.path);
}

TEST(UnixForm, NamesAreTakenExactlyAsGiven) {
  TempDir dir;
  // Every DOS trap at once: "/M", "/B" and "/L" in an absolute path, blanks,
  // lower case beside upper case, names without extension.
  ASSERT_EQ(mkdir(dir.file("Mine").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("Mine/Basic Lib").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("build").c_str(), 0755), 0);
  dir.write("Mine/Basic Lib/amazing.bas", kOld);
  dir.write("Mine/Basic Lib/AMAZING.BAS", "10 REM THE OTHER ONE\n");
  dir.write("new maze", kNew);
  const std::string source = dir.file("Mine/Basic Lib/amazing.bas");
  auto r = runTesk({"--compare", source, "new maze", "-o", "build/changes"}, dir.path);
  EXPECT_EQ(r.status, 1);  // they differ
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string merge = dir.read("build/changes");
  EXPECT_NE(merge.find("* Merge this against " + source + " to produce new maze\n"),
            std::string::npos)
      << merge;
  r = runTesk({"--apply", "Mine/Basic Lib/amazing.bas", "build/changes", "-o", "build/maze"},
              dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("build/maze"), kNew);
  // No default extension, no upper-cased twin, no ./WARNING.
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"Mine", "build", "new maze"}));
  EXPECT_EQ(directoryEntries(dir.file("build")), (std::vector<std::string>{"changes", "maze"}));
  // The upper-case name is a file of its own, not found for the lower-case one.
  r = runTesk({"--apply", "mine/basic lib/amazing.bas", "build/changes"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: mine/basic lib/amazing.bas: No such file or directory (53)\n");
}

TEST(UnixForm, StandardInputAndOutput) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("ch.mrg", kChanges);
  // The source from a pipe, the result to standard output.
  auto r = runTesk({"--apply", "-", "ch.mrg"}, dir.path, kOld);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kNew);
  EXPECT_EQ(r.err, "");
  // The merge file from a pipe, "-o -" said outright.
  r = runTesk({"--apply", "old.bas", "-", "-o", "-"}, dir.path, kChanges);
  EXPECT_EQ(r.out, kNew);
  // NEW from a pipe for compare; the merge file names it "-".
  r = runTesk({"--compare", "old.bas", "-"}, dir.path, kNew);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("* Merge this against old.bas to produce -\n"), std::string::npos);
  EXPECT_NE(r.out.find("* INSERTING new line(s)\n15 REM X\n"), std::string::npos) << r.out;
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"ch.mrg", "old.bas"}));
}

// A standard stream closed at start is /dev/null to the program; the
// result written there, or a source read from there, would be lost or
// empty without a word, so the run fails instead.
TEST(UnixForm, ClosedStandardStreamsAreTrouble) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("ch.mrg", kChanges);
  const std::string bin = testutil::binaryPath();
  const char* cases[] = {"--apply old.bas ch.mrg 2>&1 >&-", "--apply - ch.mrg 2>&1 <&-"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const std::string command = "cd '" + dir.path + "' && '" + bin + "' " + args;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) err.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(err, "tesk: -: Bad file descriptor (75)\n");
  }
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"ch.mrg", "old.bas"}));
}

TEST(UnixForm, InPlaceWithAndWithoutBackup) {
  TempDir dir;
  dir.write("prog.bas", kOld);
  dir.write("ch.mrg", kChanges);
  ASSERT_EQ(chmod(dir.file("prog.bas").c_str(), 0640), 0);
  auto r = runTesk({"--apply", "-i", "prog.bas", "ch.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("prog.bas"), kNew);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("prog.bas").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the permissions stay
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"ch.mrg", "prog.bas"}));

  dir.write("prog.bas", kOld);
  r = runTesk({"--edit", "--in-place=.orig", "prog.bas", "edits"}, dir.path);
  EXPECT_EQ(r.status, 2);  // no such merge file: nothing changes
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"ch.mrg", "prog.bas"}));
  dir.write("edits", "BLOCK FROM STRING \"B\" THRU STRING \"B\"\nREPLACE 1\n20 PRINT \"Z\"\n");
  r = runTesk({"--edit", "--in-place=.orig", "prog.bas", "edits"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("prog.bas"), "10 PRINT \"A\"\n20 PRINT \"Z\"\n30 END\n");
  EXPECT_EQ(dir.read("prog.bas.orig"), kOld);
  EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  // An older backup is replaced by the newer one.
  r = runTesk({"--apply", "-i.orig", "prog.bas", "ch.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("prog.bas.orig"), "10 PRINT \"A\"\n20 PRINT \"Z\"\n30 END\n");
}

// Only a regular file can be replaced by its new version: a device (or a
// FIFO) as SOURCE would take the new version where nobody keeps it.
TEST(UnixForm, InPlaceRefusesASourceThatIsNotARegularFile) {
  TempDir dir;
  dir.write("ch.mrg", kChanges);
  auto r = runTesk({"--apply", "-i", "/dev/null", "ch.mrg"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tesk: /dev/null: Is an input of this job (-i replaces only a regular file) (55)\n");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"ch.mrg"});
}

TEST(UnixForm, AnOutputNamingAnInputIsRefusedWithoutInPlace) {
  TempDir dir;
  dir.write("prog.bas", kOld);
  dir.write("ch.mrg", kChanges);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--apply", "prog.bas", "ch.mrg", "-o", "prog.bas"},
       "tesk: prog.bas: Is an input of this job (only -i may replace SOURCE) (55)\n"},
      {{"--apply", "prog.bas", "ch.mrg", "-o", "./ch.mrg"},
       "tesk: ./ch.mrg: Is an input of this job (55)\n"},
      {{"--compare", "prog.bas", "ch.mrg", "-o", "prog.bas"},
       "tesk: prog.bas: Is an input of this job (55)\n"},
      {{"--apply", "prog.bas", "ch.mrg", "-w", "log", "-o", "log"},
       "tesk: log: Is the warnings file of this run (55)\n"},
      {{"--apply", "log", "ch.mrg", "-w", "log"},
       "tesk: log: Is the warnings file of this run (55)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    dir.write("log", "");
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(dir.read("prog.bas"), kOld);
    EXPECT_EQ(dir.read("ch.mrg"), kChanges);
    EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  }
}

// Every file the run reads stays whole, whichever output names it: the
// backup of -i named MERGE, THEIRS, SOURCE itself (a hard link), an include
// or the warnings log, and -o or the backup naming the configuration file.
// Each of them once replaced that file; a sample cut SOURCE down to its
// first lines, with no backup.
TEST(UnixForm, NoOutputReplacesAFileTheRunReads) {
  TempDir dir;
  const std::string config = "BAS\nMRG\n'\nENDBLOCK\n*\n:\n*$\nY\n_\nWARNING\n400\nY\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"prog", kOld},         {"prog.mrg", kChanges},
      {"base", kOld},         {"ours", kOld},
      {"ours.t", kNew},       {"w.bas", kOld},
      {"my.cfg", config},     {"inc.mrg", "*$ INCLUDE PROG.INC\n15 X\n"},
      {"prog.inc", "KEEP\n"},
  };
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  ASSERT_EQ(link(dir.file("prog").c_str(), dir.file("prog.same").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--apply", "-i.mrg", "prog", "prog.mrg"}, "tesk: prog.mrg: Is an input of this job (55)\n"},
      {{"--merge3", "-i.t", "base", "ours", "ours.t"},
       "tesk: ours.t: Is an input of this job (55)\n"},
      {{"--apply", "-i.same", "prog", "prog.mrg"},
       "tesk: prog.same: Is an input of this job (55)\n"},
      {{"--apply", "-i.log", "w.bas", "prog.mrg", "-w", "w.bas.log"},
       "tesk: w.bas.log: Is the warnings file of this run (55)\n"},
      {{"--apply", "--config=my.cfg", "prog", "prog.mrg", "-o", "my.cfg"},
       "tesk: my.cfg: Is the configuration file of this run (55)\n"},
      {{"--apply", "--config=prog.cfg", "-i.cfg", "prog", "prog.mrg"},
       "tesk: prog.cfg: Is the configuration file of this run (55)\n"},
      {{"--apply", "-i.inc", "prog", "inc.mrg"},
       "tesk: warning: inc.mrg:1: Include file <PROG.INC> is an output of this run: "
       "*$ INCLUDE PROG.INC\n"
       "tesk: prog.inc: Is an input of this run (55)\n"},
      {{"--apply", "--sample=1", "-i", "prog", "prog.mrg"},
       "tesk: --in-place and --sample cannot be given together\n" + kTryHelp},
  };
  dir.write("prog.cfg", config);
  for (const auto& c : cases) {
    dir.write("w.bas.log", "");  // the log of the run: written, never replaced
    SCOPED_TRACE(c.err);
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    for (const auto& [name, bytes] : files) EXPECT_EQ(dir.read(name), bytes) << name;
    EXPECT_EQ(dir.read("prog.cfg"), config);
    EXPECT_FALSE(dir.exists("prog.bas")) << "no backup of a whole SOURCE either";
    EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  }
  // --sample=0 is no limit: the whole SOURCE is replaced.
  auto r = runTesk({"--apply", "--sample=0", "-i", "prog", "prog.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("prog"), kNew);
}

// An output naming standard input's pipe (/dev/stdin, /proc/self/fd/0)
// wrote into the pipe the job was reading and never ended; the warnings log
// there did the same.
TEST(UnixForm, AnOutputNamingTheStandardInputPipeIsRefused) {
  TempDir dir;
  dir.write("ch.mrg", kChanges);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--apply", "-", "ch.mrg", "-o", "/dev/stdin"},
       "tesk: /dev/stdin: Is an input of this job (only -i may replace SOURCE) (55)\n"},
      {{"--apply", "-", "ch.mrg", "-o", "/proc/self/fd/0"},
       "tesk: /proc/self/fd/0: Is an input of this job (only -i may replace SOURCE) (55)\n"},
      {{"--compare", "-", "ch.mrg", "-o", "/dev/stdin"},
       "tesk: /dev/stdin: Is an input of this job (55)\n"},
      {{"--apply", "-", "ch.mrg", "-w", "/dev/stdin"},
       "tesk: -: Is the warnings file of this run (55)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    testutil::Launch launch;
    launch.args = c.args;
    launch.dir = dir.path;
    testutil::Running running = testutil::startTesk(launch);
    testutil::sendKeys(running, kOld);
    const bool ended = testutil::eventually([&] {
      std::ifstream stat("/proc/" + std::to_string(running.pid) + "/stat");
      std::string pid, name, state;
      stat >> pid >> name >> state;
      return state == "Z";
    });
    if (!ended) kill(running.pid, SIGKILL);
    EXPECT_TRUE(ended) << "the run never ended";
    testutil::RunResult r = testutil::finishTesk(running);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"ch.mrg"});
  }
}

TEST(UnixForm, ExitStatusesAsDiffAndPatch) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("new.bas", kNew);
  dir.write("ch.mrg", kChanges);
  dir.write("gone.mrg", "25\n");
  dir.write("cmds", "BLOCK FROM STRING NOPE TO END\nDELETE\n");
  ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("unreadable.bas").c_str()), 0);
  struct Case {
    const char* id;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"compare equal", {"--compare", "old.bas", "old.bas"}, 0, ""},
      {"compare different", {"--compare", "old.bas", "new.bas"}, 1, ""},
      {"apply clean", {"--apply", "old.bas", "ch.mrg"}, 0, ""},
      {"apply with a warning",
       {"--apply", "old.bas", "gone.mrg"},
       1,
       "tesk: warning: old.bas:3: Line number to be deleted not found.: 30 END\n"},
      {"edit with a warning",
       {"--edit", "old.bas", "cmds"},
       1,
       "tesk: warning: WARNING: STRING NOPE NOT FOUND\n"},
      {"missing file",
       {"--apply", "nosuch.bas", "ch.mrg"},
       2,
       "tesk: nosuch.bas: No such file or directory (53)\n"},
      {"a directory", {"--apply", "adir", "ch.mrg"}, 2, "tesk: adir: Is a directory (75)\n"},
      {"no directory for the output",
       {"--apply", "old.bas", "ch.mrg", "-o", "nodir/new.bas"},
       2,
       "tesk: nodir/new.bas: No such file or directory (53)\n"},
      {"misuse",
       {"--apply", "old.bas"},
       2,
       "tesk: --apply needs SOURCE MERGE (1 given)\n" + kTryHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  // Failures of reading and writing are trouble too, and say why.
  auto r = runTesk({"--edit", "unreadable.bas", "cmds"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: unreadable.bas: Input/output error (57)\n");
  r = runTesk({"--apply", "old.bas", "ch.mrg", "-o", "/dev/full"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: /dev/full: No space left on device (61)\n");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"adir", "ch.mrg", "cmds", "gone.mrg", "new.bas",
                                                    "old.bas", "unreadable.bas"}));
}

// Every file that cannot be opened, read or written is one line of one
// shape, "tesk: NAME: TEXT (N)": the system's text for the call that
// failed on that file, the DOS number at the end.
TEST(UnixForm, OneShapeForEveryFileTrouble) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("ch.mrg", kChanges);
  ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("unreadable.bas").c_str()), 0);
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--apply", "nosuch.bas", "ch.mrg"}, "tesk: nosuch.bas: No such file or directory (53)\n"},
      {{"--apply", "old.bas", "adir"}, "tesk: adir: Is a directory (75)\n"},
      {{"--apply", "old.bas", "ch.mrg", "-o", "no/dir.bas"},
       "tesk: no/dir.bas: No such file or directory (53)\n"},
      // The file exists; it is the file, not /proc, that refuses the write.
      {{"--apply", "old.bas", "ch.mrg", "-o", "/proc/version"},
       "tesk: /proc/version: Permission denied (70)\n"},
      {{"--apply", "old.bas", "ch.mrg", "-w", "no/warnings.log"},
       "tesk: no/warnings.log: No such file or directory (53)\n"},
      {{"--apply", "--config=no.cfg", "old.bas", "ch.mrg"},
       "tesk: no.cfg: No such file or directory (53)\n"},
      {{"--apply", "unreadable.bas", "ch.mrg"}, "tesk: unreadable.bas: Input/output error (57)\n"},
      {{"--compare", "old.bas", "old.bas", "-o", "/dev/full"},
       "tesk: /dev/full: No space left on device (61)\n"},
  };
  for (const auto& c : cases) {
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(UnixForm, UnknownOptionsAndMisuse) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "tesk: unrecognized option '--bogus'\n"},
      {{"-x", "--apply", "a", "b"}, "tesk: invalid option -- 'x'\n"},
      {{"--apply", "a", "b", "-o"}, "tesk: option requires an argument -- 'o'\n"},
      {{"--dry-run=yes"}, "tesk: option '--dry-run' doesn't allow an argument\n"},
      {{"-"}, "tesk: no job given: use --compare, --apply, --edit, --merge3 or --git-diff\n"},
      {{"--apply", "\x1b[2Ja", "b", "c"}, "tesk: extra operand 'c'\n"},
      {{"--eol=\x1b[31m", "--apply", "a", "b"},
       "tesk: --eol takes keep, lf or crlf, not '^[[31m'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err + kTryHelp);
  }
  EXPECT_EQ(entries(dir), std::vector<std::string>{});
}

TEST(UnixForm, LineEnds) {
  TempDir dir;
  dir.write("ch.mrg", kChanges);
  struct Case {
    const char* id;
    std::string source;
    std::vector<std::string> options;
    std::string expected;
  } cases[] = {
      {"keep LF", kOld, {}, kNew},
      {"keep CR LF", toCrlf(kOld), {}, toCrlf(kNew)},
      {"keep CR",
       "10 PRINT \"A\"\r20 PRINT \"B\"\r30 END\r",
       {},
       "10 PRINT \"A\"\r15 REM X\r20 PRINT \"C\"\r30 END\r"},
      {"keep, no line end at all", "30 END", {}, "15 REM X\r\n20 PRINT \"C\"\r\n30 END\r\n"},
      {"keep, the first line decides",
       "10 PRINT \"A\"\r\n20 PRINT \"B\"\n",
       {},
       "10 PRINT \"A\"\r\n15 REM X\r\n20 PRINT \"C\"\r\n"},
      {"lf", toCrlf(kOld), {"--eol=lf"}, kNew},
      {"crlf", kOld, {"--eol", "crlf"}, toCrlf(kNew)},
      {"keep said outright", toCrlf(kOld), {"--eol=keep"}, toCrlf(kNew)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    dir.write("src.bas", c.source);
    std::vector<std::string> args = {"--apply", "src.bas", "ch.mrg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = runTesk(args, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
    // The same through a pipe: the first line is read ahead, not lost.
    args[1] = "-";
    r = runTesk(args, dir.path, c.source);
    EXPECT_EQ(r.out, c.expected);
  }
  // File compare keeps the line end of NEW; the warnings log keeps CR LF.
  // (NEW's numbers do not ascend: the line-number form is asked for.)
  dir.write("old.bas", toCrlf(kOld));
  dir.write("new.bas", "10 PRINT \"A\"\n20 PRINT \"B\"\n20 PRINT \"C\"\n");
  auto r =
      runTesk({"--compare", "--format=numbered", "old.bas", "new.bas", "-w", "log", "--eol=keep"},
              dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
  EXPECT_EQ(dir.read("log"),
            testutil::crlf({"--[WARNINGS FOR FUNCTION F]--", "--[USING FILES old.bas new.bas -]--",
                            "Merge line# 20 occurs after line# 20", "20 PRINT \"C\""}));
}

TEST(UnixForm, DryRunLeavesTheDirectoryAsItWas) {
  TempDir dir;
  dir.write("prog.bas", kOld);
  dir.write("ch.mrg", kChanges + "25\n");
  dir.write("out.bas", "old output\n");
  for (const std::vector<std::string>& options : {std::vector<std::string>{"-o", "out.bas"},
                                                  {"-o", "fresh.bas"},
                                                  {"-i.bak"},
                                                  {"-w", "log", "-o", "new.bas"},
                                                  {}}) {
    SCOPED_TRACE(options.empty() ? "stdout" : options[0] + " " + options.back());
    std::vector<std::string> args = {"--dry-run", "--apply", "prog.bas", "ch.mrg"};
    args.insert(args.end(), options.begin(), options.end());
    auto r = runTesk(args, dir.path);
    EXPECT_EQ(r.status, 1);  // the lone 25 is not in the source
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tesk: warning: prog.bas:3: Line number to be deleted not found.: 30 END\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"ch.mrg", "out.bas", "prog.bas"}));
    EXPECT_EQ(dir.read("prog.bas"), kOld);
    EXPECT_EQ(dir.read("out.bas"), "old output\n");
  }
  auto r = runTesk({"--compare", "--dry-run", "prog.bas", "prog.bas", "-o", "x.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(dir.exists("x.mrg"));
}

TEST(UnixForm, DefinePresetsAMetavariable) {
  TempDir dir;
  dir.write("prog.bas", kOld);
  dir.write("debug.mrg",
            "*$ IF DEBUG = YES THEN BLOCK\n15 PRINT \"TRACE\"\n*$ ELSE\n16 REM QUIET\n*$ END IF\n");
  struct Case {
    std::vector<std::string> defines;
    int status;
    std::string line15;
    std::string err;
  } cases[] = {
      {{"-D", "debug=yes"}, 0, "15 PRINT \"TRACE\"", ""},
      {{"--define=DEBUG=YES"}, 0, "15 PRINT \"TRACE\"", ""},
      {{"-D", "DEBUG=NO"}, 0, "16 REM QUIET", ""},
      {{"-D", "DEBUG=NO", "-D", "DEBUG=YES"}, 0, "15 PRINT \"TRACE\"", ""},
      // Without it the IF has nothing to test: both lines go in, with warnings.
      {{},
       1,
       "15 PRINT \"TRACE\"",
       "tesk: warning: debug.mrg:1: IF has undefined metavariable <DEBUG>: *$ IF DEBUG = YES "
       "THEN BLOCK\n"
       "tesk: warning: debug.mrg:3: ELSE not within BLOCK: *$ ELSE\n"
       "tesk: warning: debug.mrg:5: END IF with no IF BLOCK: *$ END IF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line15);
    std::vector<std::string> args = {"--apply", "prog.bas", "debug.mrg"};
    args.insert(args.end(), c.defines.begin(), c.defines.end());
    auto r = runTesk(args, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(testutil::splitLines(r.out).at(1), c.line15) << r.out;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(UnixForm, SourceDateEpochGivesIdenticalMergeFiles) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("new.bas", kNew);
  const std::vector<std::string> epoch = {"SOURCE_DATE_EPOCH=1700000000"};
  auto first = runTesk({"--compare", "old.bas", "new.bas", "-o", "a.mrg"}, dir.path, "", epoch);
  auto second = runTesk({"--compare", "old.bas", "new.bas", "-o", "b.mrg"}, dir.path, "", epoch);
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(dir.read("a.mrg"), dir.read("b.mrg"));
  EXPECT_EQ(testutil::splitLines(dir.read("a.mrg")).at(3),
            "* ------------[ Created 11-14-2023 22:13:20 ]------------");
  // The DOS form takes it as well.
  auto dos = runTesk({"/B/F", "OLD", "NEW", "CH"}, dir.path, "", epoch);
  EXPECT_EQ(dos.status, 0);
  EXPECT_EQ(testutil::splitLines(dir.read("CH.MRG")).at(3),
            "* ------------[ Created 11-14-2023 22:13:20 ]------------");
  // A value that is not a count of seconds is ignored: the clock's time.
  auto ignored =
      runTesk({"--compare", "old.bas", "new.bas"}, dir.path, "", {"SOURCE_DATE_EPOCH=yesterday"});
  EXPECT_EQ(ignored.status, 1);
  EXPECT_EQ(testutil::splitLines(ignored.out).at(3).find("Created 11-14-2023"), std::string::npos);
}

TEST(UnixForm, VerboseCountersAndTheWarningsFile) {
  TempDir dir;
  dir.write("prog.bas", kOld);
  dir.write("ch.mrg", "* a note\n" + kChanges + "25\n");
  auto r = runTesk({"--apply", "-v", "prog.bas", "ch.mrg", "-w", "warn.log"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tesk: SOURCE: 3 MERGE: 4 NEW: 4 WARNINGS: 1\n");
  EXPECT_EQ(dir.read("warn.log"),
            testutil::crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES prog.bas ch.mrg -]--",
                            "Line number to be deleted not found.", "30 END"}));
  // No warning, no log file asked for: nothing on standard error but -v.
  r = runTesk({"--compare", "--verbose", "prog.bas", "prog.bas"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tesk: OLD: 3 NEW: 3 MERGE-FILE: 4 WARNINGS: 0\n");
  EXPECT_FALSE(dir.exists("WARNING"));
}

// -v names each count by what it counts in that job: the inputs by their
// operand names, then the lines written.
TEST(UnixForm, VerboseCountersAreNamedForEachJob) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("new.bas", kNew);
  dir.write("base.bas", "10 A\n20 B\n");
  dir.write("ours.bas", "10 A\n15 O\n20 B\n");
  dir.write("theirs.bas", "10 A\n20 B\n25 T\n30 U\n");
  dir.write("tidy.mrg", "BLOCK 1 THRU 1\nDELETE\n");
  dir.write("plain.bas", "CLS\nPRINT 1\nEND\n");  // no line numbers: the general form
  const struct {
    std::vector<std::string> args;
    const char* counters;
  } cases[] = {
      {{"--compare", "old.bas", "new.bas"}, "OLD: 3 NEW: 4 MERGE-FILE: 8 WARNINGS: 0"},
      {{"--compare", "plain.bas", "old.bas"}, "OLD: 3 NEW: 3 MERGE-FILE: 11 WARNINGS: 0"},
      {{"--compare", "--format=general", "old.bas", "new.bas"},
       "OLD: 3 NEW: 4 MERGE-FILE: 10 WARNINGS: 0"},
      {{"--edit", "old.bas", "tidy.mrg"}, "SOURCE: 3 COMMANDS: 2 NEW: 2 WARNINGS: 0"},
      {{"--merge3", "base.bas", "ours.bas", "theirs.bas"},
       "BASE: 2 OURS: 3 THEIRS: 4 RESULT: 5 WARNINGS: 0"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-v");
    auto r = runTesk(args, dir.path);
    EXPECT_EQ(r.err, std::string("tesk: ") + c.counters + "\n") << args[0];
  }
}

TEST(UnixForm, SettingsFromTheConfigurationFile) {
  TempDir dir;
  dir.write("old.bas", kOld);
  dir.write("new.bas", kNew);
  const std::string hashDoc =
      "BAS\nMRG\n'\nENDBLOCK\n#\n:\n\nY\n_\nWARNING\n400\nN\n";  // documentation character #
  // TESK.CFG in the current directory is read; a lower-case tesk.cfg is not.
  dir.write("tesk.cfg", hashDoc);
  auto r = runTesk({"--compare", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(testutil::splitLines(r.out).at(0), "* ------------[ TESK merge ]-------------");
  dir.write("TESK.CFG", hashDoc);
  r = runTesk({"--compare", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(testutil::splitLines(r.out).at(0), "# ------------[ TESK merge ]-------------");
  EXPECT_FALSE(dir.exists("WARNING"));  // line 10 names no file in this form
  // --config names another; it must be there.
  dir.write("short.cfg", "BAS\nMRG\n");
  r = runTesk({"--compare", "--config=short.cfg", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tesk: warning: short.cfg: 2 of 12 lines; the rest from the built-in defaults\n");
  EXPECT_EQ(testutil::splitLines(r.out).at(0), "* ------------[ TESK merge ]-------------");
  r = runTesk({"--compare", "--config=none.cfg", "old.bas", "new.bas"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: none.cfg: No such file or directory (53)\n");
  EXPECT_EQ(r.out, "");
}

TEST(UnixForm, RemoveCommentsAndSample) {
  TempDir dir;
  dir.write("prog.bas", "10 PRINT 1 ' one\nREM gone\n20 PRINT 2\n30 PRINT 3\n");
  dir.write("none.mrg", "");
  auto r = runTesk({"--apply", "--remove-comments", "prog.bas", "none.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "10 PRINT 1\n20 PRINT 2\n30 PRINT 3\n");
  r = runTesk({"--apply", "--sample=2", "prog.bas", "none.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "10 PRINT 1 ' one\nREM gone\n20 PRINT 2\n");
  EXPECT_EQ(r.err, "tesk: Sample MERGE created from  2  lines\n");
}

TEST(UnixForm, HelpAndVersionOnStandardOutput) {
  TempDir dir;
  auto r = runTesk({"--version"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989\n");
  r = runTesk({"--apply", "--help", "x"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Unix form"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(entries(dir), std::vector<std::string>{});
}

}  // namespace
