// What an attacker or an unlucky user tried on the batch and interactive
// runs, each once a loss of data or a failure reported as success. Each test
// says what used to happen.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"

using testutil::crlf;
using testutil::Launch;
using testutil::RunResult;
using testutil::runTesk;
using testutil::TempDir;

namespace {

Launch launchIn(const TempDir& dir, const std::vector<std::string>& args) {
  Launch launch;
  launch.args = args;
  launch.dir = dir.path;
  return launch;
}

RunResult runLaunch(const Launch& launch, const std::string& keys = "") {
  testutil::Running running = testutil::startTesk(launch);
  testutil::sendKeys(running, keys);
  return testutil::finishTesk(running);
}

// AddressSanitizer reserves terabytes of address space for its shadow, so
// a build with it cannot start under an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The configuration file of the defaults, with line 10 (the warnings file)
// as given.
std::string configNamingWarnings(const std::string& warnings) {
  return testutil::configText(
      {.commandPrefix = "*$", .warningsFileName = warnings, .preserveComments = "Y"});
}

// The standard output of a shell command and whether it exited 0.
bool shell(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return false;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return pclose(pipe) == 0;
}

bool shell(const std::string& command) {
  std::string ignored;
  return shell(command, ignored);
}

}  // namespace

// Job L read what it was writing: NEW grew without end until the disk was
// full. Now every name of an output of the run is refused at once.
TEST(Safety, IncludeOfAnOutputEndsAtOnceWithItsWarning) {
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A", "20 B"}));
  dir.write("NEW.BAS", crlf({"10 OLD NEW"}));
  mkdir(dir.file("SUB").c_str(), 0755);
  dir.write("MRG.MRG", crlf({"*$ INCLUDE NEW.BAS", "*$ INCLUDE new.bas", "*$ INCLUDE .\\NEW.BAS",
                             "*$ INCLUDE SUB\\..\\NEW.BAS", "*$ INCLUDE WARNING", "15 X"}));
  auto job = testutil::runJob(dir, {"/B/L", "SRC", "MRG", "NEW"}, "NEW.BAS");
  EXPECT_EQ(job.run.status, 0) << job.run.err;
  EXPECT_EQ(job.outputLines, (std::vector<std::string>{"10 A", "15 X", "20 B"}));
  EXPECT_EQ(job.warnings, (std::vector<std::string>{
                              "Include file <NEW.BAS> is an output of this run",
                              "*$ INCLUDE NEW.BAS",
                              "Include file <NEW.BAS> is an output of this run",
                              "*$ INCLUDE NEW.BAS",
                              "Include file <.\\NEW.BAS> is an output of this run",
                              "*$ INCLUDE .\\NEW.BAS",
                              "Include file <SUB\\..\\NEW.BAS> is an output of this run",
                              "*$ INCLUDE SUB\\..\\NEW.BAS",
                              "Include file <WARNING> is an output of this run",
                              "*$ INCLUDE WARNING",
                          }));
}

// A warnings-file name that named an input emptied it at start-up, and the
// run ended with status 0.
TEST(Safety, WarningsFileNamingAnInputLeavesItWhole) {
  TempDir dir;
  const std::string source = crlf({"10 PRINT \"KEEP ME\""});
  dir.write("SRC.BAS", source);
  dir.write("CH.MRG", crlf({"15 X"}));
  for (const char* name : {"src.bas", "CH.MRG"}) {
    SCOPED_TRACE(name);
    auto r = runTesk({"/B/L", "SRC", "CH", "NEW", name}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error 58 opening file"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("SRC.BAS"), source);
    EXPECT_EQ(dir.read("CH.MRG"), crlf({"15 X"}));
    EXPECT_FALSE(dir.exists("NEW.BAS"));
  }
}

// Line 10 of TESK.CFG naming another file emptied it, even on a bare start
// that quit at once, and a crafted merge file could then write chosen lines
// into it. Now a file that is no warnings log is left alone; an
// interactive run comes up all the same and says so.
TEST(Safety, ConfigurationNamingAnotherFileAsTheWarningsLeavesItWhole) {
  TempDir dir;
  const std::string victim = "precious\r\ndata\r\n";
  dir.write("VICTIM.TXT", victim);
  mkdir(dir.file("PROJECT").c_str(), 0755);
  dir.write("PROJECT/TESK.CFG", configNamingWarnings("..\\VICTIM.TXT"));
  // A bare start; a key ends the title pause, Q quits the menu.
  auto r = runTesk({}, dir.file("PROJECT"), "xQ");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Error 58 opening file ..\\VICTIM.TXT.  Warnings not logged."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.read("VICTIM.TXT"), victim);
  // A batch run cannot go on without its warnings file.
  dir.write("PROJECT/SRC.BAS", crlf({"10 A"}));
  dir.write("PROJECT/MRG.MRG", "");
  r = runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.file("PROJECT"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("VICTIM.TXT"), victim);
  // A log of an earlier run is a log: emptied as ever.
  dir.write("VICTIM.TXT", crlf({"--[WARNINGS FOR FUNCTION L]--", "old"}));
  r = runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.file("PROJECT"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("VICTIM.TXT"),
            crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--"}));
}

// An empty line 10 made every start exit 1, so the configuration screen
// that would mend it could not be reached. Now the menu comes up, and once
// the screen names a good file, the next job's warnings are logged there.
TEST(Safety, EmptyWarningsNameStillReachesTheConfigurationScreen) {
  TempDir dir;
  dir.write("TESK.CFG", configNamingWarnings(""));
  dir.write("SRC.BAS", crlf({"20 A", "10 B"}));
  dir.write("MRG.MRG", "");
  // C)onfigure, E)dit down to the warnings file, name it, Q)uit the screen;
  // then job L, R)un.
  const std::string keys =
      "Ce" + std::string(9, '\r') + "LOG.TXT\r" + std::string(2, '\r') + "q" + "LR";
  auto r = runTesk({"/L", "SRC", "MRG", "NEW"}, dir.path, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Warnings not logged."), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("LOG.TXT"),
            crlf({"--[WARNINGS FOR FUNCTION L]--", "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--",
                  "Source line 10 occurs after line# 20", "10 B"}));
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"20 A", "10 B"}));
}

// An input with no line end ended in an uncaught allocation failure: status
// 134, no message, the outputs at 0 bytes.
TEST(Safety, IncludeOfDevZeroUnderAMemoryLimitEndsWithErrorSeven) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "an AddressSanitizer build cannot run under a memory limit";
  TempDir dir;
  dir.write("SRC.BAS", crlf({"10 A"}));
  dir.write("NEW.BAS", crlf({"10 OLD"}));
  dir.write("MRG.MRG", crlf({"*$ INCLUDE \\DEV\\ZERO", "15 X"}));
  Launch launch = launchIn(dir, {"/B/L", "SRC", "MRG", "NEW"});
  launch.memoryLimit = 256LL << 20;
  RunResult r = runLaunch(launch);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error 7 reading file \\DEV\\ZERO"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "   Error 7 reading file \\DEV\\ZERO\n");
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 OLD"}));
  EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
}

// Each slot of the line arrays kept the largest line it ever held: memory
// grew with the input (F needed twice its input), and under a limit the
// run aborted. Here 40 lines of 1 MB, each in a slot of its own.
TEST(Safety, LineArraysDoNotGrowWithTheInput) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "an AddressSanitizer build cannot run under a memory limit";
  TempDir dir;
  const std::string big((1 << 20) - 16, 'x');
  std::string text;
  for (int k = 0; k < 40; ++k) {
    text += std::to_string(10 * (k + 1)) + " REM\r\n";
    for (int i = 0; i < k; ++i) text += "  REM\r\n";
    text += big + "\r\n";
  }
  dir.write("OLD.BAS", text);
  dir.write("SRC.BAS", crlf({"5 X"}));
  const long long limit = 48LL << 20;  // the input is 40 MB
  Launch compare = launchIn(dir, {"/B/F", "OLD", "OLD", "OUT"});
  compare.memoryLimit = limit;
  EXPECT_EQ(runLaunch(compare).status, 0);
  EXPECT_TRUE(dir.exists("OUT.MRG"));
  EXPECT_EQ(dir.read("OUT.MRG").find("xxxx"), std::string::npos) << "no line differs";
  // The merge file's logical lines go through the array of job L.
  Launch merge = launchIn(dir, {"/B/L", "SRC", "OLD.BAS", "NEW"});
  merge.memoryLimit = limit;
  EXPECT_EQ(runLaunch(merge).status, 0);
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"5 X"}) + text);
}

// nohup tesk ... died on SIGHUP: the handlers were installed over signals
// ignored at entry.
TEST(Safety, SignalIgnoredAtEntryStaysIgnored) {
  signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("SRC.BAS").c_str(), 0644), 0);
  dir.write("MRG.MRG", "");
  Launch launch = launchIn(dir, {"/B/L", "SRC", "MRG", "NEW"});
  launch.ignoredSignals = {SIGHUP};
  testutil::Running running = testutil::startTesk(launch);
  int fd = testutil::openFifoForWriting(dir.file("SRC.BAS"));
  ASSERT_GE(fd, 0);
  testutil::writeAll(fd, crlf({"10 A"}));
  EXPECT_TRUE(testutil::eventually([&] { return testutil::temporaryFiles(dir.path) == 1; }));
  kill(running.pid, SIGHUP);
  testutil::writeAll(fd, crlf({"20 B"}));
  close(fd);
  RunResult r = testutil::finishTesk(running);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("NEW.BAS"), crlf({"10 A", "20 B"}));
}

// With standard error closed (2>&-) error messages landed inside the
// warnings file, which took descriptor 2.
TEST(Safety, ClosedStandardErrorKeepsMessagesOutOfTheFiles) {
  TempDir dir;
  dir.write("MRG.MRG", "");
  Launch launch = launchIn(dir, {"/B/L", "MISSING", "MRG", "NEW"});
  launch.closeStandardError = true;
  RunResult r = runLaunch(launch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("WARNING"), crlf({"--[WARNINGS FOR FUNCTION L]--",
                                       "--[USING FILES MISSING.BAS MRG.MRG NEW.BAS]--"}));
}

// Names from TESK.CFG or INCLUDE lines reached standard error raw, so
// escape sequences in them reached the terminal.
TEST(Safety, ControlCharactersOnStandardErrorAreEscaped) {
  TempDir dir;
  dir.write("MRG.MRG", "");
  auto r = runTesk({"/B/L", "\x1b]0;OWNED\x07", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Error 53 opening file ^[]0;OWNED^G.BAS"), std::string::npos) << r.err;
}

// The configuration screen naming an input as the new warnings file would
// have emptied it; now it keeps the old warnings file and says why.
TEST(Safety, ConfigurationScreenNamingAnotherFileAsTheWarningsLeavesItWhole) {
  TempDir dir;
  const std::string source = crlf({"10 PRINT \"KEEP ME\""});
  dir.write("SRC.BAS", source);
  const std::string keys = "Ce" + std::string(9, '\r') + "SRC.BAS\r" + std::string(2, '\r') + "q";
  auto r = runTesk({"/L"}, dir.path, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Error 58 opening file SRC.BAS"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("SRC.BAS"), source);
  EXPECT_TRUE(dir.exists("WARNING"));
}

// The configuration file the run read was replaced by NEW, and the next
// run took BASIC lines as its settings.
TEST(Safety, NewFileNamingTheConfigurationFileIsRefused) {
  TempDir dir;
  const std::string config = configNamingWarnings("WARNING");
  dir.write("TESK.CFG", config);
  dir.write("S.BAS", crlf({"10 A"}));
  dir.write("C.MRG", crlf({"15 X"}));
  for (const char* name : {"TESK.CFG", ".\\TESK.CFG"}) {
    SCOPED_TRACE(name);
    auto r = runTesk({"/B/L", "S", "C", name}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error 55 opening file " + std::string(name)), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("TESK.CFG"), config);
    EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  }
}

// A logical line longer than the line arrays (400 physical lines here) was
// gathered again past the overflow and compared as a new logical line: the
// merge file held its rest under no number (which job L takes for line 0),
// or deleted its number, and OLD plus that merge file came back cut short
// or grown, with status 0. Now nothing is written for that line; its
// warning stays, and the other lines' changes are whole.
TEST(Safety, LogicalLineOverTheLineArraysIsLeftOutOfTheMergeFile) {
  auto logicalLine = [](int physical, const std::string& changed) {
    std::vector<std::string> lines{"10 A"};
    for (int i = 1; i < physical; ++i) lines.push_back("  X" + std::to_string(i));
    if (!changed.empty()) lines[lines.size() - 99] = changed;
    return lines;
  };
  auto withEnd = [](std::vector<std::string> lines, const std::string& end) {
    lines.push_back(end);
    return crlf(lines);
  };
  struct Case {
    const char* id;
    std::vector<std::string> oldLine, newLine;
    const char* overflowing;
  } cases[] = {
      {"both sides, one line changed", logicalLine(1000, ""), logicalLine(1000, "  CHANGED"),
       "OLD.BAS"},
      {"OLD's side", logicalLine(1000, ""), logicalLine(3, ""), "OLD.BAS"},
      {"NEW's side", logicalLine(3, ""), logicalLine(1000, ""), "NEW.BAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    const std::string old = withEnd(c.oldLine, "20 END");
    dir.write("OLD.BAS", old);
    dir.write("NEW.BAS", withEnd(c.newLine, "20 STOP"));
    auto compare = testutil::runJob(dir, {"/B/F", "OLD", "NEW", "CH"}, "CH.MRG");
    EXPECT_EQ(compare.run.status, 0) << compare.run.err;
    EXPECT_EQ(compare.warnings,
              (std::vector<std::string>{"Logical line exceeds maximum physical lines.  Reconfigure",
                                        "[File " + std::string(c.overflowing) + "]"}));
    const std::vector<std::string>& merge = compare.outputLines;
    ASSERT_GE(merge.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(merge.end() - 2, merge.end()),
              (std::vector<std::string>{"* REPLACING old line(s) by new", "20 STOP"}));
    auto apply = testutil::runJob(dir, {"/B/L", "OLD", "CH", "OUT"}, "OUT.BAS");
    EXPECT_EQ(apply.run.status, 0) << apply.run.err;
    EXPECT_EQ(apply.output, withEnd(c.oldLine, "20 STOP"));
    // The Unix form walks the same way when asked for the line-number form:
    // differences, and the same merge file. (Left to choose, it writes the
    // general form, which carries such a line.)
    auto r = runTesk({"--compare", "--format=numbered", "OLD.BAS", "NEW.BAS"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testutil::splitLines(r.out).back(), "20 STOP");
  }
}

// A line that memory could not hold ended the Unix form in terminate
// (status 134), and the DOS form's clean-up after its Error 7 threw again
// and ended the same way. Now both end with Error 7 and the status of a
// failed run; the old output stays and no temporary file is left.
TEST(Safety, OutOfMemoryIsErrorSevenInBothForms) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "an AddressSanitizer build cannot run under a memory limit";
  TempDir dir;
  dir.write("BIG.BAS", "10 " + std::string(60'000'000, 'X') + "\r\n20 B\r\n");
  dir.write("S.BAS", crlf({"10 A"}));
  struct Case {
    std::vector<std::string> args;
    int status;
    long long memoryLimit = 125'000LL * 1024;
  } cases[] = {
      {{"--apply", "S.BAS", "BIG.BAS", "-o", "OUT.BAS"}, 2},
      {{"--merge3", "S.BAS", "BIG.BAS", "S.BAS", "-o", "OUT.BAS"}, 2},
      {{"--merge3", "BIG.BAS", "S.BAS", "BIG.BAS", "-o", "OUT.BAS"}, 2},
      // The Unix compare holds each version whole, once, and takes its lines
      // from there: it runs out where a version does not fit.
      {{"--compare", "S.BAS", "BIG.BAS", "-o", "OUT.BAS"}, 2, 48'000LL * 1024},
      {{"/B/L", "S", "BIG.BAS", "OUT"}, 1},
      {{"/B/F", "S", "BIG.BAS", "OUT.BAS"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    dir.write("OUT.BAS", crlf({"10 OLD"}));
    Launch launch = launchIn(dir, c.args);
    launch.memoryLimit = c.memoryLimit;
    RunResult r = runLaunch(launch);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find("Error 7"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("OUT.BAS"), crlf({"10 OLD"}));
    EXPECT_EQ(testutil::temporaryFiles(dir.path), 0);
  }
  // The compare holds a long OLD line as a view, never a copy, so the same
  // line as OLD fits the limit: the merge file is whole.
  Launch launch = launchIn(dir, {"--compare", "BIG.BAS", "S.BAS", "-o", "OUT.MRG"});
  launch.memoryLimit = 125'000LL * 1024;
  RunResult r = runLaunch(launch);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = testutil::splitLines(dir.read("OUT.MRG"));
  EXPECT_EQ(std::vector<std::string>(lines.end() - std::min<std::ptrdiff_t>(std::ssize(lines), 4),
                                     lines.end()),
            (std::vector<std::string>{"* REPLACING old line(s) by new", "10 A",
                                      "* DELETING old line(s)", "20"}));
}

// In a sticky directory (as /tmp) only a file's owner may rename or remove
// it. The backup's hard link to another user's SOURCE could be made but
// neither renamed nor removed: a run as that other user left it there.
// Now such a backup is a copy the runner owns; whatever is refused, the
// run fails with nothing left behind and every old file as it was.
TEST(Safety, StickyDirectoryKeepsNoTemporaryOrLink) {
  if (geteuid() != 0) GTEST_SKIP() << "the tests cannot change user (not run as root)";
  const struct passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to run as";
  const std::string source = crlf({"10 A", "20 B"});
  const std::string rootBackup = "root's backup\r\n";
  struct Case {
    const char* id;
    bool sourceMine;  // SOURCE owned by nobody (else by root, writable by all)
    bool rootBackupThere;
    int status;
  } cases[] = {
      {"another's SOURCE", false, false, 2},
      {"another's backup", true, true, 2},
      {"all mine", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    dir.write("shared/prog.bas", source);
    dir.write("shared/ch.mrg", crlf({"15 X"}));
    ASSERT_EQ(chmod(dir.file("shared/prog.bas").c_str(), 0666), 0);
    if (c.sourceMine) {
      ASSERT_EQ(chown(dir.file("shared/prog.bas").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    if (c.rootBackupThere) dir.write("shared/prog.bas.bak", rootBackup);
    Launch launch = launchIn(dir, {"--apply", "-i.bak", "prog.bas", "ch.mrg"});
    launch.dir = shared;
    launch.userId = static_cast<int>(nobody->pw_uid);
    launch.groupId = static_cast<int>(nobody->pw_gid);
    Launch reach = launch;
    reach.args = {"--version"};
    if (runLaunch(reach).status != 0)
      GTEST_SKIP() << "user nobody cannot run the built binary here (a directory closed to others)";
    RunResult r = runLaunch(launch);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.err, std::string("tesk: ") + (c.rootBackupThere ? "prog.bas.bak" : "prog.bas") +
                           ": Operation not permitted (70)\n");
    }
    EXPECT_EQ(testutil::temporaryFiles(shared), 0);
    if (c.status == 0) {
      EXPECT_EQ(dir.read("shared/prog.bas"), crlf({"10 A", "15 X", "20 B"}));
      EXPECT_EQ(dir.read("shared/prog.bas.bak"), source);
      continue;
    }
    EXPECT_EQ(dir.read("shared/prog.bas"), source);
    if (c.rootBackupThere) {
      EXPECT_EQ(dir.read("shared/prog.bas.bak"), rootBackup);
    } else {
      EXPECT_FALSE(dir.exists("shared/prog.bas.bak"));
    }
  }
}

// A replaced file was given the mode of the old one only: fchmod made the
// ACL's mask the group's bits (a group that could only read could write
// the new file), named entries (u:nobody:rw) went, and so did every user.*
// attribute. Now the new file has the old one's ACL and attributes, and one
// that the directory's default ACL would give it is not added.
TEST(Safety, ReplacedFileKeepsItsAclAndAttributes) {
  if (!shell("command -v setfacl && command -v getfacl && command -v setfattr && "
             "command -v getfattr"))
    GTEST_SKIP() << "setfacl, getfacl, setfattr or getfattr is not installed (acl, attr)";
  TempDir dir;
  const std::string quoted = "cd '" + dir.path + "' && ";
  dir.write("other.bas", crlf({"10 A"}));
  dir.write("ch.mrg", crlf({"15 X"}));
  auto prepare = [&](const std::string& name) {
    dir.write(name, crlf({"10 A"}));
    chmod(dir.file(name).c_str(), 0640);
    return shell(quoted + "setfacl -m u:nobody:rw,g::r " + name) &&
           shell(quoted + "setfattr -n user.origin -v tesk-test " + name);
  };
  if (!prepare("prog.bas"))
    GTEST_SKIP() << "the file system here takes no ACL or no user attribute";
  std::string acl, attributes;
  ASSERT_TRUE(shell(quoted + "getfacl -c prog.bas", acl));
  ASSERT_TRUE(shell(quoted + "getfattr --only-values -n user.origin prog.bas", attributes));
  ASSERT_EQ(attributes, "tesk-test");
  ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
  const std::vector<std::string> replacing[] = {
      {"--apply", "-i", "prog.bas", "ch.mrg"},
      {"--apply", "other.bas", "ch.mrg", "-o", "prog.bas"},
      {"--apply", "-i.bak", "prog.bas", "ch.mrg"},
  };
  for (const auto& args : replacing) {
    SCOPED_TRACE(args[1]);
    ASSERT_TRUE(prepare("prog.bas"));
    auto r = runTesk(args, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("prog.bas"), crlf({"10 A", "15 X"}));
    for (const char* name : {"prog.bas", "prog.bas.bak"}) {
      if (!dir.exists(name)) continue;
      std::string now;
      EXPECT_TRUE(shell(quoted + "getfacl -c " + name, now));
      EXPECT_EQ(now, acl) << name;
      EXPECT_TRUE(shell(quoted + "getfattr --only-values -n user.origin " + name, now));
      EXPECT_EQ(now, attributes) << name;
    }
  }
  // A directory's default ACL gives new files an entry; the file replaced
  // had none, and the new one has none either.
  mkdir(dir.file("sub").c_str(), 0755);
  ASSERT_TRUE(shell(quoted + "setfacl -d -m u:nobody:rwx sub"));
  dir.write("sub/x.bas", crlf({"10 A"}));
  ASSERT_TRUE(shell(quoted + "setfacl -b sub/x.bas"));
  ASSERT_TRUE(shell(quoted + "getfacl -c sub/x.bas", acl));
  auto r = runTesk({"--apply", "-i", "sub/x.bas", "ch.mrg"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string now;
  EXPECT_TRUE(shell(quoted + "getfacl -c sub/x.bas", now));
  EXPECT_EQ(now, acl);
  EXPECT_EQ(now.find("nobody"), std::string::npos) << now;
}
