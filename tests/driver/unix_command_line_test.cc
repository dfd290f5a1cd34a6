/*
 * Checks how an argument list becomes a UnixRequest or an error message, calling the parser
 * directly, with no program run and no files touched. The two tables of cases pass each argument
 * list through parsed(), which flattens the outcome into one string: describe()'s text on success,
 * or the message behind "error: " on failure. One string comparison therefore covers the job, the
 * operands and the settings together, and a setting that was switched on by mistake shows up as
 * extra text. The remaining tests cover the choice of form by the first argument and the help
 * text.
 */
#include "driver/unix_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line for a whole request: job, operands, and every setting that is
// not at its default.
std::string describe(const UnixRequest& r) {
  // Help outranks version, and version outranks the job, so "--apply -h" reads as "help". The job
  // is a pointer that may be null, hence the test before its option is read.
  std::string text = r.help ? "help" : r.version ? "version" : r.job ? r.job->option : "none";
  for (const std::string& operand : r.operands) text += " [" + operand + "]";
  if (r.outputGiven) text += " out=" + r.outputName;
  // The suffix is printed even when empty: a bare --in-place gives "in-place=", which differs from
  // no in-place at all.
  if (r.inPlace) text += " in-place=" + r.backupSuffix;
  if (!r.warningsName.empty()) text += " warnings=" + r.warningsName;
  if (r.verbose) text += " verbose";
  if (r.dryRun) text += " dry-run";
  if (r.removeComments) text += " remove-comments";
  if (r.eol == EolChoice::Lf) text += " eol=lf";
  if (r.eol == EolChoice::CrLf) text += " eol=crlf";
  if (r.configGiven) text += " config=" + r.configName;
  // A limit of 0 counts as the default and leaves no trace in the text.
  if (r.sampleLimit != 0) text += " sample=" + std::to_string(r.sampleLimit);
  // Definitions appear in the order the container holds them. The case with debug before A expects
  // command-line order, which sorting by name would break.
  for (const auto& [name, value] : r.defines) text += " D:" + name + "=" + value;
  return text;
}

// Each call starts from a fresh request, so no setting leaks from one case into the next. After a
// failure the request is not looked at.
std::string parsed(const std::vector<std::string>& args) {
  UnixRequest request;
  std::string error;
  if (!parseUnixCommandLine(args, request, error)) return "error: " + error;
  return describe(request);
}

TEST(UnixCommandLine, TheFormIsTakenWhenTheFirstArgumentBeginsWithADash) {
  EXPECT_TRUE(isUnixForm({"--apply"}));
  EXPECT_TRUE(isUnixForm({"-"}));
  EXPECT_TRUE(isUnixForm({"-h"}));
  EXPECT_FALSE(isUnixForm({"/B/L", "-", "x"}));
  EXPECT_FALSE(isUnixForm({"SRC", "--apply"}));
  EXPECT_FALSE(isUnixForm({""}));
  EXPECT_FALSE(isUnixForm({}));
}

// The expected text follows the order of describe(), not that of the arguments: "-v --edit src
// cmds" puts the operands before "verbose". A define splits at its first equals sign, so A=B=C
// gives the name A and the value B=C.
TEST(UnixCommandLine, Requests) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--apply", "a.bas", "b.mrg"}, "apply [a.bas] [b.mrg]"},
      {{"--compare", "-o", "x.mrg", "/home/m/OLD.BAS", "new vers.bas"},
       "compare [/home/m/OLD.BAS] [new vers.bas] out=x.mrg"},
      {{"-v", "--edit", "src", "cmds", "--eol=lf", "--dry-run"},
       "edit [src] [cmds] verbose dry-run eol=lf"},
      {{"--apply", "-i.bak", "s", "m"}, "apply [s] [m] in-place=.bak"},
      {{"--apply", "--in-place", "s", "m"}, "apply [s] [m] in-place="},
      {{"-D", "debug=yes", "--define=A=B=C", "--apply", "s", "m"},
       "apply [s] [m] D:debug=yes D:A=B=C"},
      {{"--sample=50", "--apply", "s", "m", "--eol", "crlf"}, "apply [s] [m] eol=crlf sample=50"},
      {{"--config=my.cfg", "-w", "w.txt", "--remove-comments", "--apply", "s", "m"},
       "apply [s] [m] warnings=w.txt remove-comments config=my.cfg"},
      {{"--apply", "-", "m", "-o", "-"}, "apply [-] [m] out=-"},
      {{"--apply", "s", "m", "-w", "-", "-o", "new"}, "apply [s] [m] out=new warnings=-"},
      {{"--apply", "--", "-odd", "m"}, "apply [-odd] [m]"},
      {{"--help"}, "help"},
      {{"--apply", "-h"}, "help"},  // help needs nothing else
      {{"--version", "--bogus-operand-free"}, "error: unrecognized option '--bogus-operand-free'"},
      {{"--version"}, "version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(parsed(c.args), c.expected);
  }
}

// The expected messages are complete, so rewording one in the parser means changing it here.
TEST(UnixCommandLine, Misuse) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"-v", "a", "b"}, "no job given: use --compare, --apply, --edit, --merge3 or --git-diff"},
      {{"--apply", "--edit", "a", "b"}, "--apply and --edit cannot be given together"},
      {{"--apply"}, "--apply needs SOURCE MERGE"},
      {{"--compare", "a"}, "--compare needs OLD NEW (1 given)"},
      {{"--apply", "a", "b", "c"}, "extra operand 'c'"},
      {{"--apply", "-", "-"}, "standard input ('-') can be named only once"},
      {{"--apply", "a", "-", "--config=-"}, "standard input ('-') can be named only once"},
      {{"--compare", "-i", "a", "b"}, "--in-place does not go with --compare"},
      {{"--apply", "-i", "-o", "x", "a", "b"}, "--in-place and --output cannot be given together"},
      {{"--apply", "-i", "-", "b"}, "--in-place needs a SOURCE file, not standard input"},
      {{"--edit", "-D", "A=1", "a", "b"}, "-D does not go with --edit"},
      {{"--apply", "-w", "-", "a", "b"},
       "the output and the warnings log cannot both go to standard output"},
      {{"--eol=cr", "--apply", "a", "b"}, "--eol takes keep, lf or crlf, not 'cr'"},
      {{"--sample=x", "--apply", "a", "b"}, "--sample takes a whole number of lines, not 'x'"},
      {{"--sample=-1", "--apply", "a", "b"}, "--sample takes a whole number of lines, not '-1'"},
      {{"-D", "A", "--apply", "a", "b"}, "-D takes NAME=VALUE (one word each), not 'A'"},
      {{"-D", "A B=1", "--apply", "a", "b"}, "-D takes NAME=VALUE (one word each), not 'A B=1'"},
      {{"-D", "=1", "--apply", "a", "b"}, "-D takes NAME=VALUE (one word each), not '=1'"},
      {{"-D", "A=", "--apply", "a", "b"}, "-D takes NAME=VALUE (one word each), not 'A='"},
      {{"-w", "", "--apply", "a", "b"}, "--warnings needs a file name"},
      {{"--apply", "a", "b", "-o"}, "option requires an argument -- 'o'"},
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The prefix is added here, so a misuse that parses successfully also fails the comparison.
    EXPECT_EQ(parsed(c.args), "error: " + c.expected);
  }
}

TEST(UnixCommandLine, HelpShowsBothForms) {
  const std::string help = unixHelpText();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(help.rfind("\nApply a  merge:  TESK[/B/L/M/RC]", 0), 0u);
  for (const char* want :
       {"tesk --compare [OPTION]... OLD NEW", "tesk --apply [OPTION]... SOURCE MERGE",
        "tesk --edit [OPTION]... SOURCE COMMANDS", "-o, --output=FILE", "-i, --in-place[=SUFFIX]",
        "-w, --warnings=FILE", "-v, --verbose", "--eol=keep|lf|crlf", "--config=FILE",
        "--remove-comments", "--sample=N", "-D, --define NAME=VALUE", "--dry-run", "-h, --help",
        "--version", "Exit status"}) {
    EXPECT_NE(help.find(want), std::string::npos) << want;
  }
  // Every line fits an 80-column terminal.
  size_t start = 0;
  while (start < help.size()) {
    // The newline itself is not counted. The help opens with one, so the first pass measures 0
    // characters and moves on to position 1.
    size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
