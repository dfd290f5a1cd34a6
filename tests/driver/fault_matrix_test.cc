// Every output that replaces a file (NEW, the merge file of job F, a saved
// TESK.CFG) against every fault that can cut a job short: a write that
// fails (a file-size limit, SIGXFSZ ignored), SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and SIGKILL in the middle of the job. Afterwards the old file is
// byte for byte what it was, no temporary file is left (SIGKILL aside: it
// cannot be caught), and the status is 1 for the failed write, 128 + n for
// signal n. The warnings file holds every warning of the jobs that finished
// before the fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_util.h"

using testutil::crlf;
using testutil::Launch;
using testutil::Running;
using testutil::RunResult;
using testutil::TempDir;

namespace {

struct Fault {
  const char* id;
  int signal;  // 0: the write fails instead
  int status;
};

const Fault kFaults[] = {
    {"write failure", 0, 1}, {"SIGINT", SIGINT, 130},   {"SIGTERM", SIGTERM, 143},
    {"SIGHUP", SIGHUP, 129}, {"SIGQUIT", SIGQUIT, 131}, {"SIGKILL", SIGKILL, 137},
};

// What a write failure allows each run to write.
constexpr long long kFileSizeLimit = 1 << 20;

// An old file with every kind of byte a text file can hold.
constexpr char kOldText[] = "10 OLD\r\n20 LF\n30 CR\r40 NUL\0\xff\x1a tail";
const std::string kOldBytes(kOldText, sizeof kOldText - 1);

// Numbered lines, about size bytes of them; with other, each line differs
// from the lines made without it.
std::string numberedLines(size_t size, bool other = false) {
  std::string text;
  for (long i = 1; text.size() < size; ++i)
    text +=
        std::to_string(i * 10) + (other ? " PRINT 2; " : " PRINT 1; ") + std::to_string(i) + "\r\n";
  return text;
}

int64_t sizeOfTemporary(const std::string& dir) {
  for (const std::string& name : testutil::directoryEntries(dir)) {
    struct stat st {};
    if (name.rfind(".tesk-", 0) == 0 && stat((dir + "/" + name).c_str(), &st) == 0)
      return st.st_size;
  }
  return -1;
}

// A job whose first input is the FIFO at fifo: some of it is written, and
// once the output has reached its temporary file the signal comes.
RunResult signalInTheMiddle(const TempDir& dir, const Launch& launch, const std::string& fifo,
                            const std::string& input, int signal) {
  Running running = testutil::startTesk(launch);
  int fd = testutil::openFifoForWriting(dir.file(fifo));
  EXPECT_GE(fd, 0) << "the job never opened its input";
  testutil::writeAll(fd, input);
  EXPECT_TRUE(testutil::eventually([&] { return sizeOfTemporary(dir.path) > 0; }))
      << "the job never wrote its output";
  kill(running.pid, signal);
  RunResult r = testutil::finishTesk(running);
  if (fd >= 0) close(fd);
  return r;
}

Launch launchIn(const TempDir& dir, const std::vector<std::string>& args) {
  Launch launch;
  launch.args = args;
  launch.dir = dir.path;
  return launch;
}

// SIGKILL in the middle of writing leaves the temporary file.
int leftBehind(const Fault& fault) {
  return fault.signal == SIGKILL ? 1 : 0;
}

void expectOldFileKept(const TempDir& dir, const std::string& name, const std::string& old,
                       const Fault& fault, const RunResult& r, int temporaries) {
  EXPECT_EQ(r.status, fault.status) << r.err;
  EXPECT_EQ(dir.read(name), old);
  EXPECT_EQ(testutil::temporaryFiles(dir.path), temporaries);
  if (fault.signal == 0) {
    EXPECT_NE(r.err.find("writing file " + name), std::string::npos) << r.err;
  }
}

}  // namespace

class FaultMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    // A write to a FIFO whose reader died must fail here, not kill the test.
    signal(SIGPIPE, SIG_IGN);
  }
};

// One batch job against every fault: its output target holds the old
// bytes, its first input (streamed) is the file the job is still reading
// when the fault comes; other names a second input written beforehand.
namespace {

struct JobUnderFault {
  std::vector<std::string> args;
  std::string target;
  std::string streamed;
  std::string other;
  std::string otherBytes;
};

void runAgainstEveryFault(const JobUnderFault& job) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.id);
    TempDir dir;
    dir.write(job.target, kOldBytes);
    dir.write(job.other, job.otherBytes);
    Launch launch = launchIn(dir, job.args);
    RunResult r;
    if (fault.signal == 0) {
      dir.write(job.streamed, numberedLines(2 * kFileSizeLimit));
      launch.fileSizeLimit = kFileSizeLimit;
      Running running = testutil::startTesk(launch);
      r = testutil::finishTesk(running);
    } else {
      ASSERT_EQ(mkfifo(dir.file(job.streamed).c_str(), 0644), 0);
      r = signalInTheMiddle(dir, launch, job.streamed, numberedLines(512 * 1024), fault.signal);
    }
    expectOldFileKept(dir, job.target, kOldBytes, fault, r, leftBehind(fault));
  }
}

}  // namespace

TEST_F(FaultMatrix, NewFileOfTheLineNumberMerge) {
  runAgainstEveryFault(
      {{"/B/L", "SRC", "MRG", "NEW"}, "NEW.BAS", "SRC.BAS", "MRG.MRG", crlf({"15 INSERTED"})});
}

TEST_F(FaultMatrix, MergeFileOfTheFileCompare) {
  runAgainstEveryFault({{"/B/F", "OLD", "NEW", "CHANGES"},
                        "CHANGES.MRG",
                        "OLD.BAS",
                        "NEW.BAS",
                        numberedLines(2 * kFileSizeLimit, true)});
}

TEST_F(FaultMatrix, ConfigurationFileSavedByTheConfigurationScreen) {
  // Saved as it stands, the file comes out byte for byte the same: a save
  // that completes changes nothing a test could see but its inode.
  const std::string old =
      crlf({"BAS", "MRG", "'", "ENDBLOCK", "*", ":", "*$", "Y", "_", "WARNING", "400", "Y"});
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.id);
    TempDir dir;
    dir.write("TESK.CFG", old);
    Launch launch = launchIn(dir, {"/L"});
    RunResult r;
    if (fault.signal == 0) {
      launch.fileSizeLimit = 0;
      Running running = testutil::startTesk(launch);
      testutil::sendKeys(running, "CS");  // C)onfigure, S)ave
      r = testutil::finishTesk(running);
    } else {
      Running running = testutil::startTesk(launch);
      struct stat before {};
      stat(dir.file("TESK.CFG").c_str(), &before);
      // A save that completes, then the fault at the configuration menu.
      testutil::sendKeys(running, "CS");
      EXPECT_TRUE(testutil::eventually([&] {
        struct stat now {};
        return stat(dir.file("TESK.CFG").c_str(), &now) == 0 && now.st_ino != before.st_ino &&
               testutil::keysTaken(running);
      })) << "the configuration was never saved";
      kill(running.pid, fault.signal);
      r = testutil::finishTesk(running);
    }
    // The save is over before the signal, so not even SIGKILL leaves one.
    expectOldFileKept(dir, "TESK.CFG", old, fault, r, 0);
  }
}

TEST_F(FaultMatrix, WarningsOfFinishedJobsAreAllInTheWarningsFile) {
  const std::string firstSource = crlf({"20 A", "10 B", "30 C"});
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.id);
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("SRC.BAS").c_str(), 0644), 0);
    dir.write("MRG.MRG", crlf({"25 X"}));
    Launch launch = launchIn(dir, {"/L", "SRC", "MRG", "NEW"});
    if (fault.signal == 0) launch.fileSizeLimit = kFileSizeLimit;
    Running running = testutil::startTesk(launch);
    // Two runs of job L, the second cut short.
    testutil::sendKeys(running, "LRLR");
    int fd = testutil::openFifoForWriting(dir.file("SRC.BAS"));
    ASSERT_GE(fd, 0);
    testutil::writeAll(fd, firstSource);
    close(fd);
    const std::string firstLog =
        crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--",
              "Source line 10 occurs after line# 20", "10 B"});
    // The log is flushed when the job ends, so it can be read meanwhile.
    EXPECT_TRUE(testutil::eventually([&] { return dir.read("WARNING") == firstLog; }))
        << dir.read("WARNING");
    const std::string firstNew = dir.read("NEW.BAS");
    EXPECT_EQ(firstNew, crlf({"20 A", "10 B", "25 X", "30 C"}));

    fd = testutil::openFifoForWriting(dir.file("SRC.BAS"));
    ASSERT_GE(fd, 0);
    RunResult r;
    if (fault.signal == 0) {
      testutil::writeAll(fd, numberedLines(2 * kFileSizeLimit));
      r = testutil::finishTesk(running);
    } else {
      testutil::writeAll(fd, numberedLines(512 * 1024));
      EXPECT_TRUE(testutil::eventually([&] { return sizeOfTemporary(dir.path) > 0; }));
      kill(running.pid, fault.signal);
      r = testutil::finishTesk(running);
    }
    close(fd);
    EXPECT_EQ(r.status, fault.status);
    EXPECT_EQ(dir.read("WARNING").substr(0, firstLog.size()), firstLog);
    EXPECT_EQ(dir.read("NEW.BAS"), firstNew);
    EXPECT_EQ(testutil::temporaryFiles(dir.path), leftBehind(fault));
  }
}

namespace {

// Marks a file immutable for the life of the record (not even root may
// rename over it); made false where the file system or the runner cannot.
struct Immutable {
  std::string path;
  bool made = false;
  explicit Immutable(const std::string& file) : path(file) { made = setFlag(true); }
  ~Immutable() {
    if (made) setFlag(false);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool setFlag(bool on) const {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }
};

}  // namespace

// The backup of -i is an old file like the target: a run that fails keeps
// it. A rename over SOURCE that was refused (error 70) came after the old
// backup had been replaced by the old SOURCE; a failed write never reached
// it.
TEST_F(FaultMatrix, BackupOfInPlaceIsReplacedOnlyWithItsTarget) {
  const std::string oldBackup = "the backup of an earlier run\r\n";
  {
    SCOPED_TRACE("write failure");
    TempDir dir;
    const std::string source = numberedLines(2 * kFileSizeLimit);
    dir.write("prog.bas", source);
    dir.write("prog.bas.bak", oldBackup);
    dir.write("ch.mrg", crlf({"15 X"}));
    Launch launch = launchIn(dir, {"--apply", "-i.bak", "prog.bas", "ch.mrg"});
    launch.fileSizeLimit = kFileSizeLimit;
    Running running = testutil::startTesk(launch);
    RunResult r = testutil::finishTesk(running);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(dir.read("prog.bas"), source);
    EXPECT_EQ(dir.read("prog.bas.bak"), oldBackup);
    EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  }
  SCOPED_TRACE("SOURCE cannot be replaced");
  TempDir dir;
  const std::string source = crlf({"10 A", "20 B"});
  dir.write("prog.bas", source);
  dir.write("prog.bas.bak", oldBackup);
  dir.write("ch.mrg", crlf({"15 X"}));
  Immutable immutable(dir.file("prog.bas"));
  if (!immutable.made) GTEST_SKIP() << "no immutable files here (file system or privilege)";
  RunResult r = testutil::runTesk({"--apply", "-i.bak", "prog.bas", "ch.mrg"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tesk: prog.bas: Operation not permitted (70)\n");
  EXPECT_EQ(dir.read("prog.bas"), source);
  EXPECT_EQ(dir.read("prog.bas.bak"), oldBackup);
  EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
}
