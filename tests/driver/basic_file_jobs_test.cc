// --list, --tokenize and --renumber run as a shell user runs them: status,
// standard output and error, and what the directory holds afterwards.
#include "driver/basic_file_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basicfile/tokenized_program.h"
#include "test_util.h"

using testutil::directoryEntries;
using testutil::runTesk;
using testutil::TempDir;

namespace {

using namespace std::string_literals;

const std::string kListing = "10 PRINT \"A\":GOTO 30\r\n20 GOSUB 90\r\n30 END\r\n";

// Gives the saved form of a listing, protected if asked, by calling the library in-process. The
// tests compare it with what the command writes, so they check that the two agree and not the
// encoding itself. A listing that cannot be tokenized is reported as a failure with its reason,
// but the calling test goes on.
std::string tokenized(const std::string& listing, bool protect = false) {
  std::vector<ProgramLine> lines;
  std::string reason;
  EXPECT_TRUE(tokenizeListing(listing, lines, reason)) << reason;
  return savedProgram(lines, protect);
}

TEST(BasicFileJobs, ListWritesTheListingWithCrLfOrTheLineEndAsked) {
  TempDir dir;
  dir.write("P.BAS", tokenized(kListing));
  dir.write("Q.BAS", tokenized(kListing, true));
  for (const char* name : {"P.BAS", "Q.BAS"}) {
    // Both saved forms must list to the same text, with CR LF as the line end when no --eol is
    // given.
    const auto run = runTesk({"--list", name}, dir.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kListing);
  }
  const auto lf = runTesk({"--list", "--eol=lf", "-"}, dir.path, tokenized(kListing));
  EXPECT_EQ(lf.status, 0) << lf.err;
  EXPECT_EQ(lf.out, "10 PRINT \"A\":GOTO 30\n20 GOSUB 90\n30 END\n");
  // An ASCII program is listed as its lines (git's textconv meets both).
  const auto ascii = runTesk({"--list", "-"}, dir.path, "10 PRINT\n20 END");
  // The input has bare line feeds and no line end after its last line; the listing gets CR LF
  // after both lines.
  EXPECT_EQ(ascii.out, "10 PRINT\r\n20 END\r\n");
}

TEST(BasicFileJobs, NoProgramIsTroubleWithItsReasonAndNothingWritten) {
  TempDir dir;
  // The s suffix matters: the bytes include a zero, at which a plain character pointer would end
  // the string.
  dir.write("BAD.BAS", "\xFF\x76\x12\x0C\x00\x91\x20\x41"s);
  const auto run = runTesk({"--list", "BAD.BAS", "-o", "OUT.TXT"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tesk: BAD.BAS: not a tokenized BASIC program: line 12 runs past the end\n");
  // The whole directory is compared, so neither OUT.TXT nor a temporary file may be left behind.
  EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"BAD.BAS"});
}

TEST(BasicFileJobs, TokenizeWritesSavesBytesAndRefusesALineItCannotTake) {
  TempDir dir;
  dir.write("P.BAS", kListing);
  const auto run = runTesk({"--tokenize", "P.BAS", "-o", "P.TOK"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("P.TOK"), tokenized(kListing));
  const auto p = runTesk({"--tokenize=protected", "P.BAS"}, dir.path);
  EXPECT_EQ(p.out, tokenized(kListing, true));

  dir.write("BAD.BAS", "10 PRINT\r\n20 A=&H10000\r\n");
  const auto bad = runTesk({"--tokenize", "BAD.BAS", "-o", "BAD.TOK"}, dir.path);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "tesk: BAD.BAS: line 2: number out of range (Overflow)\n");
  EXPECT_FALSE(dir.exists("BAD.TOK"));
  const auto misuse = runTesk({"--tokenize=crunched", "P.BAS"}, dir.path);
  EXPECT_EQ(misuse.status, 2);
}

TEST(BasicFileJobs, RenumberInPlaceKeepsTheFormAndTheBackup) {
  TempDir dir;
  const std::string original = tokenized(kListing, true);
  dir.write("P.BAS", original);
  const auto run = runTesk({"--renumber=100,,5", "-i.old", "P.BAS"}, dir.path);
  EXPECT_EQ(run.status, 1);  // line 90 is missing
  EXPECT_EQ(run.err, "tesk: Undefined line 90 in 20\n");
  // The input was protected, so the file written back must be protected too, while the backup
  // holds the original bytes.
  EXPECT_EQ(dir.read("P.BAS"),
            tokenized("100 PRINT \"A\":GOTO 110\r\n105 GOSUB 90\r\n110 END\r\n", true));
  EXPECT_EQ(dir.read("P.BAS.old"), original);
}

// Text input stays text: case, spacing and the bare line feeds come through unchanged. Without
// values the numbering starts at 10 in steps of 10, which leaves this program as it was.
TEST(BasicFileJobs, RenumberOfAListingChangesOnlyTheNumbers) {
  TempDir dir;
  dir.write("P.BAS", "10 print \"a\" :  goto 30\n20 rem\n30 end\n");
  const auto run = runTesk({"--renumber", "P.BAS"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "10 print \"a\" :  goto 30\n20 rem\n30 end\n");
  const auto moved = runTesk({"--renumber=1000", "P.BAS"}, dir.path);
  EXPECT_EQ(moved.out, "1000 print \"a\" :  goto 1020\n1010 rem\n1020 end\n");
  const auto tokenizedOut = runTesk({"--renumber=1000", "--tokenize", "P.BAS"}, dir.path);
  // With --tokenize the new numbers go in before the program is saved, so GOTO already points to
  // 1020. Keywords are stored in upper case, but the quoted string keeps its lower case.
  EXPECT_EQ(tokenizedOut.out, tokenized("1000 PRINT \"a\" :  GOTO 1020\n1010 REM\n1020 END\n"));
}

TEST(BasicFileJobs, RenumberThatWouldReorderOrOverflowWritesNothing) {
  TempDir dir;
  dir.write("P.BAS", kListing);
  for (const char* arguments : {"--renumber=5,20", "--renumber=65520,,5"}) {
    const auto run = runTesk({arguments, "-i", "P.BAS"}, dir.path);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err.find("Illegal function call"), std::string::npos) << run.err;
    EXPECT_EQ(dir.read("P.BAS"), kListing);
    EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"P.BAS"});
  }
}

// The directory is empty, so A and B do not exist. The messages still speak of the options, which
// means the arguments are checked before a file is opened.
TEST(BasicFileJobs, Misuse) {
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--list"}, "tesk: --list needs FILE\n"},
      {{"--list", "A", "B"}, "tesk: extra operand 'B'\n"},
      {{"--list", "--tokenize", "A"}, "tesk: --list and --tokenize cannot be given together\n"},
      {{"--list", "-i", "A"}, "tesk: --in-place does not go with --list\n"},
      {{"--renumber=1,2,3,4", "A"},
       "tesk: --renumber takes NEW[,OLD[,STEP]] (line numbers to 65529), not '1,2,3,4'\n"},
      {{"--renumber", "--compare", "A", "B"}, "tesk: --renumber does not go with --compare\n"},
      {{"--tokenize", "--compare", "A", "B"}, "tesk: --tokenize does not go with --compare\n"},
  };
  for (const auto& c : cases) {
    const auto run = runTesk(c.args, dir.path);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.err, c.message + std::string("Try 'tesk --help' for more information.\n"));
  }
}

}  // namespace

namespace {

const std::string kOld = "10 PRINT \"A\"\r\n20 GOTO 10\r\n30 END\r\n";
const std::string kNew = "10 PRINT \"B\"\r\n20 GOTO 10\r\n25 REM NEW\r\n30 END\r\n";

// The merge file of a run, without the header's clock line.
std::string withoutClock(const std::string& text) {
  std::string out;
  // The kept lines are joined again with a plain line feed, so two results compare equal only if
  // both went through this function.
  for (const std::string& line : testutil::splitLines(text))
    if (line.find("[ Created ") == std::string::npos) out += line + "\n";
  return out;
}

// Both directories use the same file names, because a merge file may name its inputs and the two
// outputs have to match. Status 1 from --compare means that the programs differ, not that the run
// failed.
TEST(BasicFileJobs, JobsReadTokenizedAndProtectedProgramsAsTheirListings) {
  TempDir text, tok;
  text.write("OLD.BAS", kOld);
  text.write("NEW.BAS", kNew);
  tok.write("OLD.BAS", tokenized(kOld));
  tok.write("NEW.BAS", tokenized(kNew, true));
  const auto fromText = runTesk({"--compare", "OLD.BAS", "NEW.BAS"}, text.path);
  const auto fromTok = runTesk({"--compare", "OLD.BAS", "NEW.BAS"}, tok.path);
  EXPECT_EQ(fromTok.status, 1) << fromTok.err;
  EXPECT_EQ(withoutClock(fromTok.out), withoutClock(fromText.out));
  tok.write("M.MRG", fromText.out);
  const auto applied = runTesk({"--apply", "OLD.BAS", "M.MRG"}, tok.path);
  EXPECT_EQ(applied.status, 0) << applied.err;
  // The source is tokenized, yet the result on standard output is a listing; the saved form needs
  // -i or --tokenize.
  EXPECT_EQ(applied.out, kNew);
  // Two of the three operands are the same old program, so NEW.BAS alone brings changes. They are
  // taken without a conflict and the status is 0.
  const auto merged = runTesk({"--merge3", "OLD.BAS", "NEW.BAS", "OLD.BAS"}, tok.path);
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, kNew);
}

// With -i the result takes the form of the file it replaces, here protected. Without it --tokenize
// decides, and the text source OLD.TXT gives a tokenized program that is not protected.
TEST(BasicFileJobs, InPlaceKeepsTheFormAndTokenizeSavesAJobsOutput) {
  TempDir dir;
  dir.write("OLD.TXT", kOld);
  dir.write("NEW.TXT", kNew);
  const auto merge = runTesk({"--compare", "OLD.TXT", "NEW.TXT"}, dir.path);
  dir.write("M.MRG", merge.out);
  dir.write("P.BAS", tokenized(kOld, true));
  const auto run = runTesk({"--apply", "-i", "P.BAS", "M.MRG"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("P.BAS"), tokenized(kNew, true));
  const auto saved = runTesk({"--apply", "--tokenize", "OLD.TXT", "M.MRG"}, dir.path);
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, tokenized(kNew));
}

// The merge file is a good one, so the refusal can only come from the source. The Unix form and
// the DOS form word the error differently, but neither may create OUT.BAS.
TEST(BasicFileJobs, AJobsInputThatIsNoProgramIsTroubleAndNothingIsWritten) {
  TempDir dir;
  dir.write("BAD.BAS", "\xFF\x76\x12\x0C\x00\x91\x20\x41"s);
  dir.write("M.MRG", "15 REM\r\n");
  const auto run = runTesk({"--apply", "BAD.BAS", "M.MRG", "-o", "OUT.BAS"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("BAD.BAS: not a tokenized BASIC program: line 12 runs past the end"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(dir.exists("OUT.BAS"));
  // The DOS form: error 54 (bad file mode) at the opening.
  const auto dos = runTesk({"/B/L", "BAD.BAS", "M.MRG", "OUT.BAS"}, dir.path);
  EXPECT_NE(dos.err.find("Error 54 opening file BAD.BAS"), std::string::npos) << dos.err;
  EXPECT_FALSE(dir.exists("OUT.BAS"));
}

// The first byte is the mark of a tokenized program, for which a source would be refused with
// status 2. Here the file is read as text, so the line after the garbage still reaches the output.
// Status 1 is accepted, since the garbage may cause a warning.
TEST(BasicFileJobs, AMergeFileIsNeverDecoded) {
  TempDir dir;
  dir.write("P.BAS", kOld);
  dir.write("M.MRG", "\xFF garbage\r\n15 REM X\r\n"s);
  const auto run = runTesk({"--apply", "P.BAS", "M.MRG"}, dir.path);
  EXPECT_NE(run.status, 2) << run.err;
  EXPECT_NE(run.out.find("15 REM X"), std::string::npos) << run.out;
}

// A merge file without the lines that name SOURCE's size (a pipe has none,
// a listing read from one the listing's).
std::string withoutSourceSize(const std::string& text) {
  std::string out;
  // The clock line is taken out first, so callers need this function alone.
  for (const std::string& line : testutil::splitLines(withoutClock(text)))
    if (line.find("  Size ") == std::string::npos) out += line + "\n";
  return out;
}

TEST(BasicFileJobs, AProgramPipedInIsReadAsItsListing) {
  TempDir dir;
  dir.write("OLD.TXT", kOld);
  dir.write("NEW.TXT", kNew);
  // The saved forms as tesk itself writes them.
  const std::string oldTok = runTesk({"--tokenize", "OLD.TXT"}, dir.path).out;
  const std::string oldProt = runTesk({"--tokenize=protected", "OLD.TXT"}, dir.path).out;
  const std::string newProt = runTesk({"--tokenize=protected", "NEW.TXT"}, dir.path).out;
  // These checks stop the test if the saved forms lack their marks. Otherwise the runs below would
  // compare a listing with a listing and prove nothing.
  ASSERT_EQ(oldTok.substr(0, 1), "\xFF");
  ASSERT_EQ(newProt.substr(0, 1), "\xFE");
  dir.write("OLD.BAS", oldTok);
  dir.write("NEW.BAS", newProt);
  dir.write("M.MRG", runTesk({"--compare", "OLD.TXT", "NEW.TXT"}, dir.path).out);
  // Each run with a program piped in, and again with its listing piped in.
  const struct {
    std::vector<std::string> args;
    // The same program twice: its saved bytes and the listing they stand for.
    std::string piped, listing;
  } cases[] = {
      {{"--compare", "-", "NEW.BAS"}, oldTok, kOld},
      {{"--compare", "OLD.BAS", "-"}, newProt, kNew},
      {{"--compare", "OLD.BAS", "/dev/stdin"}, newProt, kNew},  // a pipe named as a file
      {{"--apply", "-", "M.MRG"}, oldProt, kOld},
      {{"--apply", "--eol=keep", "/dev/stdin", "M.MRG"}, oldTok, kOld},
      {{"--merge3", "-", "NEW.BAS", "OLD.BAS"}, oldTok, kOld},
      {{"--merge3", "OLD.BAS", "-", "OLD.BAS"}, newProt, kNew},
      {{"--merge3", "OLD.BAS", "NEW.BAS", "-"}, oldProt, kOld},
  };
  // The two runs differ in standard input only, so status, messages and output must agree. The
  // file operands stay in their saved forms in both.
  for (const auto& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];
    const auto run = runTesk(c.args, dir.path, c.piped);
    const auto text = runTesk(c.args, dir.path, c.listing);
    EXPECT_EQ(run.status, text.status) << what << ": " << run.err;
    EXPECT_EQ(run.err, text.err) << what;
    EXPECT_EQ(withoutSourceSize(run.out), withoutSourceSize(text.out)) << what;
    // Two runs that fail in the same way would also agree, so the added line has to be in the
    // output as well.
    EXPECT_NE(run.out.find("25 REM NEW"), std::string::npos) << what << ": " << run.out;
  }
  // A text program on a pipe is read as it comes, as before.
  const auto text = runTesk({"--apply", "-", "M.MRG"}, dir.path, kOld);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, kNew);
}

// The message must name the operand as the user gave it, "-" or "/dev/stdin", and the output file
// must not be created.
TEST(BasicFileJobs, APipedInputThatIsNoProgramIsTroubleAndNothingIsWritten) {
  TempDir dir;
  dir.write("NEW.TXT", kNew);
  dir.write("M.MRG", "15 REM\r\n");
  const std::string bad = "\xFF\x76\x12\x0C\x00\x91\x20\x41"s;
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"--compare", "-", "NEW.TXT", "-o", "OUT"}, "-"},
      {{"--apply", "/dev/stdin", "M.MRG", "-o", "OUT"}, "/dev/stdin"},
      {{"--merge3", "NEW.TXT", "-", "NEW.TXT", "-o", "OUT"}, "-"},
  };
  for (const auto& c : cases) {
    const auto run = runTesk(c.args, dir.path, bad);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.name + ": not a tokenized BASIC program: line 12 runs past the end"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(dir.exists("OUT")) << c.args[0];
  }
  // The first byte selects the form that is tried, so this input is reported as a bad protected
  // program and not as a bad tokenized one.
  const auto protectedOne = runTesk({"--compare", "-", "NEW.TXT"}, dir.path, "\xFE\x76\x12"s);
  EXPECT_EQ(protectedOne.status, 2);
  EXPECT_NE(
      protectedOne.err.find("-: not a protected BASIC program: its first line runs past the end"),
      std::string::npos)
      << protectedOne.err;
}

}  // namespace

namespace {

// Naming the source again with -o is refused with status 2 before anything is written, so the
// program keeps its old line number.
TEST(BasicFileJobs, OnlyInPlaceMayNameFileAsTheOutput) {
  TempDir dir;
  dir.write("P.BAS", "10 GOTO 10\r\n");
  const auto run = runTesk({"--renumber=100", "P.BAS", "-o", "P.BAS"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("only -i may replace"), std::string::npos) << run.err;
  EXPECT_EQ(dir.read("P.BAS"), "10 GOTO 10\r\n");
}

}  // namespace
