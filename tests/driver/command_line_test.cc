/*
 * Tests how the command words become run settings, and what whole runs leave on standard output
 * and in the directory. parse calls the parser in-process and lets the tests read the globals run
 * and settings; runTesk starts the program when exit status, output or files matter. Both globals
 * are overwritten by the next parse, so they must be checked directly after the call they belong
 * to.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/program_end.h"
#include "console/terminal.h"
#include "test_util.h"

using testutil::runTesk;
using testutil::TempDir;

namespace {

const std::string kUsage =
    "\n"
    "Apply a  merge:  TESK[/B/L/M/RC]  {source} {merges} {new file} {warn file}\n"
    "Create a merge:  TESK[/F/B/RC]  {old version} {new vers} {merges} {warn file}\n"
    "Options: B=run batch  F=file compare  L=line# merge  M=merge RC=remove comments\n"
    "\n";

// Parses the arguments in-process; returns the exit status of an abort, or -1.
int parse(const std::vector<std::string>& args) {
  testutil::freshState();
  // Emptied here so that the name seen after parsing comes from these arguments and not from an
  // earlier call.
  settings.warningsFileName.clear();
  std::string out;
  terminal.capture = &out;
  // Stays -1 unless the parser throws ProgramEnd, so -1 means that the arguments were accepted.
  int status = -1;
  try {
    parseCommandLine(args);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  // The capture points at the local string, so it must be cleared before the function returns.
  terminal.capture = nullptr;
  return status;
}

}  // namespace

// The messages go to standard output, followed by the usage text. The last case shows that options
// work in lower case and that the clash of /F and /M is refused even when all three files are
// given.
TEST(CommandLine, AbortMessagesAreIndentedAndEndWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"/F/L"}, std::string(12, ' ') + "Can not use more than one of /F /L /M."},
      {{"/B"}, std::string(10, ' ') + "Must specify one of /F /L /M to run batch."},
      {{"/B/M", "A", "B"},
       std::string(5, ' ') + "Must specify all three file arguments to run batch."},
      {{"/b/f/m", "a", "b", "c"}, std::string(12, ' ') + "Can not use more than one of /F /L /M."},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = runTesk(c.args, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.message + "  Aborting.\n" + kUsage);
    EXPECT_FALSE(dir.exists("WARNING"));  // nothing is opened before the checks
  }
}

TEST(CommandLine, HelpAndVersion) {
  TempDir dir;
  auto usage = runTesk({"/?"}, dir.path);
  EXPECT_EQ(usage.status, 0);
  // The DOS question mark shows the DOS usage alone, with nothing after it.
  EXPECT_EQ(usage.out, kUsage);
  // -h and --help belong to the Unix form: both forms are shown.
  for (const char* word : {"-h", "--help"}) {
    auto r = runTesk({word}, dir.path);
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_EQ(r.out.substr(0, kUsage.size()), kUsage) << word;
    EXPECT_NE(r.out.find("tesk --apply [OPTION]... SOURCE MERGE"), std::string::npos) << word;
    EXPECT_EQ(r.err, "") << word;
  }
  auto r = runTesk({"--version"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989\n");
  EXPECT_FALSE(dir.exists("WARNING"));
}

TEST(CommandLine, OptionsAndPositionalWords) {
  // Options may share one word or stand in several, and names are turned into upper case. No
  // extension is added at this stage.
  EXPECT_EQ(parse({"/b/l", "src", "mrg", "new"}), -1);
  EXPECT_TRUE(run.batchMode);
  EXPECT_EQ(run.menuChoice, "L");
  EXPECT_EQ(run.sourceFileName, "SRC");
  EXPECT_EQ(run.changesFileName, "MRG");
  EXPECT_EQ(run.outputFileName, "NEW");
  EXPECT_EQ(run.configFileName, "TESK.CFG");
  EXPECT_EQ(settings.warningsFileName, "");

  EXPECT_EQ(parse({"/L", "/B", "/RC", "A", "B", "C", "W.TXT", "MY.CFG"}), -1);
  EXPECT_TRUE(run.removeComments);
  EXPECT_EQ(settings.warningsFileName, "W.TXT");
  EXPECT_EQ(run.configFileName, "MY.CFG");

  // Option words end at the first word without "/": /L is then a name.
  EXPECT_EQ(parse({"SRC", "/L", "MRG", "NEW"}), -1);
  // This L does not come from the word /L, which is taken as the changes file. It is the choice
  // that stands when no option names one.
  EXPECT_EQ(run.menuChoice, "L");
  EXPECT_FALSE(run.batchMode);
  EXPECT_EQ(run.changesFileName, "/L");
  EXPECT_EQ(run.outputFileName, "MRG");

  EXPECT_EQ(parse({"/M", "ONLY"}), -1);
  EXPECT_EQ(run.sourceFileName, "ONLY");
  // File words that are not given get the name SC.
  EXPECT_EQ(run.changesFileName, "SC");
  EXPECT_EQ(run.outputFileName, "SC");
}

// The number ends at the next slash, so /T=50/B/L gives 50 and two more options. A missing or
// unreadable number gives 0 and no abort. Halves round to the even neighbour, 2.5 to 2 and 3.5 to
// 4, and 1E30 is held at the largest 64-bit value.
TEST(CommandLine, SampleLimit) {
  struct Case {
    std::vector<std::string> args;
    int64_t limit;
  } cases[] = {
      {{"/T=50"}, 50}, {{"/T=50/B/L", "A", "B", "C"}, 50},
      {{"/T="}, 0},    {{"/T=XYZ"}, 0},
      {{"/T=2.5"}, 2}, {{"/T=3.5", "A"}, 4},
      {{"/L"}, 0},     {{"/T=1E30"}, INT64_MAX},
      {{"/T=-4"}, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(parse(c.args), -1);
    EXPECT_EQ(run.sampleLimit, c.limit);
  }
}

TEST(CommandLine, AnyBytesAndLengthAreSafe) {
  TempDir dir;
  std::vector<std::string> args;
  for (int i = 0; i < 40; ++i) args.push_back(std::string(3000, static_cast<char>('a' + i % 26)));
  // Coming after the file names, this word is not read as an option although it contains /T=.
  args.push_back(std::string("\x01\xff/T=\x80", 6));
  EXPECT_EQ(parse(args), -1);
  EXPECT_EQ(run.sourceFileName.size(), 3000u);
  auto r = runTesk({"/B/L/T=\xff\xfe", std::string(100000, 'X'), "B", "C"}, dir.path);
  EXPECT_EQ(r.status, 1);  // the long name cannot be opened; no replacement comes
}

TEST(Driver, BatchRunWritesTheFunctionHeader) {
  TempDir dir;
  dir.write("SRC.BAS", "10 A\r\n");
  dir.write("MRG.MRG", "");
  // A log of an earlier run: emptied at the start.
  dir.write("WARNING", "--[WARNINGS FOR FUNCTION F]--\r\nleft from an earlier run\r\n");
  auto r = runTesk({"/B/L", "SRC", "MRG", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  // The old log has to be gone, not added to. The names show the extensions that were filled in:
  // BAS for the source and the new file, MRG for the merges.
  EXPECT_EQ(dir.read("WARNING"), testutil::crlf({"--[WARNINGS FOR FUNCTION L]--",
                                                 "--[USING FILES SRC.BAS MRG.MRG NEW.BAS]--"}));
  // The merge file is empty, so the one source line is copied. Counts of zero are left blank.
  EXPECT_EQ(r.out, "   SOURCE: 1          CHANGES:           NEW: 1            WARNINGS:\n");
  // The fourth word names the warnings file, the fifth the configuration file.
  dir.write("MY.CFG", testutil::configText({.warningsFileName = "FROMCFG.TXT"}));
  r = runTesk({"/B/L", "SRC", "MRG", "NEW", "W2.TXT", "MY.CFG"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(testutil::splitLines(dir.read("W2.TXT"))[0], "--[WARNINGS FOR FUNCTION L]--");
  // A warnings file named on the command line wins over the one in the configuration file.
  EXPECT_FALSE(dir.exists("FROMCFG.TXT"));
  // Without a fourth word the configuration file names the warnings file.
  dir.write("TESK.CFG", dir.read("MY.CFG"));
  r = runTesk({"/B/F", "SRC", "SRC", "NEW"}, dir.path);
  EXPECT_EQ(r.status, 0);
  // The header with its CR LF is exactly 31 characters long; what follows it is not checked here.
  EXPECT_EQ(dir.read("FROMCFG.TXT").substr(0, 31), "--[WARNINGS FOR FUNCTION F]--\r\n");
}

// NODIR does not exist, so the log cannot be created. That ends a batch run with status 1, where
// wrong arguments give 2.
TEST(Driver, UnwritableWarningsFileEndsWithStatusOne) {
  TempDir dir;
  auto r = runTesk({"/B/L", "SRC", "MRG", "NEW", "NODIR/WARN.TXT"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error 53 opening file NODIR/WARN.TXT"), std::string::npos);
}
