// Unix-style options of the program's arguments, through getopt_long: long
// and short forms, clustered short options, "--" ending the options, and
// operands taken from anywhere among the options as GNU tools take them
// (POSIXLY_CORRECT in the environment stops at the first operand instead).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class OptionArgument { None, Required, Optional };

// One option the parser knows. id comes back with every use of it.
struct OptionSpec {
  const char* longName;  // "output" for --output; nullptr when it has none
  char shortName;        // 'o' for -o; 0 when it has none
  OptionArgument argument;
  int id;
};

struct OptionUse {
  int id = 0;
  bool hasArgument = false;
  std::string argument;
};

struct ParsedOptions {
  std::vector<OptionUse> uses;        // in the order given
  std::vector<std::string> operands;  // the arguments that are not options, in order
  std::string error;                  // e.g. "unrecognized option '--x'"; empty when all is well
};

// Parses arguments (the program name not included) against count specs.
// Stops at the first misuse, with its message (without a "tesk: " prefix)
// in error.
ParsedOptions parseOptions(const std::vector<std::string>& arguments, const OptionSpec* specs,
                           size_t count);
