/*
 * Runs the option parser over small argument lists and compares each result as one line of text.
 * The parsed helper turns the options used and the operands, or the error message, into that line,
 * so a table row needs only the arguments and the expected string. The option table is made for
 * these tests and mixes required, optional and absent arguments.
 */
#include "console/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These values show up as digits in the expected strings, 0 for output up to 6 for config, so a
// new entry belongs at the end.
enum Id { kOutput, kInPlace, kVerbose, kEol, kApply, kCompare, kConfig };

// The entries compare and config share the prefix co on purpose: --co is ambiguous, while --com is
// enough for compare.
const OptionSpec kSpecs[] = {
    {"output", 'o', OptionArgument::Required, kOutput},
    {"in-place", 'i', OptionArgument::Optional, kInPlace},
    {"verbose", 'v', OptionArgument::None, kVerbose},
    {"eol", 0, OptionArgument::Required, kEol},
    {"apply", 0, OptionArgument::None, kApply},
    {"compare", 0, OptionArgument::None, kCompare},
    {"config", 0, OptionArgument::Required, kConfig},
};

// One line for a whole parse: the uses as id[=argument], then | and the
// operands, or the error.
std::string parsed(const std::vector<std::string>& arguments) {
  ParsedOptions p = parseOptions(arguments, kSpecs, sizeof kSpecs / sizeof kSpecs[0]);
  // On an error the message stands alone, and options parsed before it are not shown.
  if (!p.error.empty()) return "error: " + p.error;
  std::string text;
  for (const OptionUse& use : p.uses) {
    text += std::to_string(use.id);
    // An option without an argument prints as 1, one with an empty argument would print as 1=.
    if (use.hasArgument) text += "=" + use.argument;
    text += " ";
  }
  text += "|";
  for (const std::string& operand : p.operands) text += " " + operand;
  return text;
}

// In -voout the v takes no argument, so parsing goes on to o, which takes the rest of the word,
// out. A lone - is an operand, and after -- even -o is one.
TEST(CommandOptions, LongShortClusteredAndOperands) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--apply", "a", "b"}, "4 | a b"},
      {{"--apply", "a", "-o", "out", "b"}, "4 0=out | a b"},  // operands among options
      {{"--output=x", "--output", "y"}, "0=x 0=y |"},
      {{"-vo", "out"}, "2 0=out |"},
      {{"-voout"}, "2 0=out |"},
      {{"-i"}, "1 |"},
      {{"-i.bak", "x"}, "1=.bak | x"},
      {{"-i", ".bak"}, "1 | .bak"},  // an optional argument is never a word of its own
      {{"--in-place=~"}, "1=~ |"},
      {{"--in-place", "~"}, "1 | ~"},
      {{"--ver"}, "2 |"},  // an unambiguous prefix
      {{"--apply", "--", "-o", "-"}, "4 | -o -"},
      {{"--apply", "-", "b"}, "4 | - b"},
      {{"--eol", "lf", "/home/m/x.bas"}, "3=lf | /home/m/x.bas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(parsed(c.args), c.expected);
  }
}

// In a cluster the message names the failing letter alone, so -vx reports x. For long options it
// repeats the word as typed, including =1 for an unknown one.
TEST(CommandOptions, MisuseMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--bogus"}, "error: unrecognized option '--bogus'"},
      {{"--bogus=1"}, "error: unrecognized option '--bogus=1'"},
      {{"-x"}, "error: invalid option -- 'x'"},
      {{"-vx"}, "error: invalid option -- 'x'"},
      {{"-o"}, "error: option requires an argument -- 'o'"},
      {{"a", "--output"}, "error: option '--output' requires an argument"},
      {{"--verbose=3"}, "error: option '--verbose' doesn't allow an argument"},
      {{"--co"}, "error: option '--co' is ambiguous; possibilities: '--compare' '--config'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(parsed(c.args), c.expected);
  }
  EXPECT_EQ(parsed({"--com"}), "5 |");
}

TEST(CommandOptions, ParsesAgainAfterAnError) {
  // getopt keeps its place in globals; every parse starts afresh.
  EXPECT_EQ(parsed({"-vx", "a"}), "error: invalid option -- 'x'");
  EXPECT_EQ(parsed({"-v", "a"}), "2 | a");
  EXPECT_EQ(parsed({}), "|");
}

}  // namespace
