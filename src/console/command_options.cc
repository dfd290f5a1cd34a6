// getopt_long over a copy of the arguments. getopt keeps its position in
// globals; optind = 0 starts it afresh on every call (a GNU rule), so the
// parser can run more than once in one process (tests, fuzzing). opterr = 0
// keeps getopt's own messages off standard error: the caller writes ours,
// with control characters escaped.
#include "console/command_options.h"

#include <getopt.h>

#include <cstring>

namespace {

// getopt_long hands back val: the short letter where there is one, else a
// number above every character.
constexpr int kLongOnlyBase = 256;

int valueOf(const OptionSpec& spec, size_t index) {
  return spec.shortName != 0 ? static_cast<unsigned char>(spec.shortName)
                             : kLongOnlyBase + static_cast<int>(index);
}

int hasArg(OptionArgument argument) {
  switch (argument) {
    case OptionArgument::Required:
      return required_argument;
    case OptionArgument::Optional:
      return optional_argument;
    case OptionArgument::None:
      break;
  }
  return no_argument;
}

// ":" first: a missing argument is told apart from an unknown option.
std::string shortOptionString(const OptionSpec* specs, size_t count) {
  std::string text = ":";
  for (size_t i = 0; i < count; ++i) {
    if (specs[i].shortName == 0) continue;
    text += specs[i].shortName;
    if (specs[i].argument == OptionArgument::Required) text += ":";
    if (specs[i].argument == OptionArgument::Optional) text += "::";
  }
  return text;
}

std::vector<option> longOptions(const OptionSpec* specs, size_t count) {
  std::vector<option> table;
  for (size_t i = 0; i < count; ++i) {
    if (specs[i].longName == nullptr) continue;
    table.push_back({specs[i].longName, hasArg(specs[i].argument), nullptr, valueOf(specs[i], i)});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

const OptionSpec* specForValue(const OptionSpec* specs, size_t count, int value) {
  for (size_t i = 0; i < count; ++i) {
    if (valueOf(specs[i], i) == value) return &specs[i];
  }
  return nullptr;
}

// "--name=value" without "--" and "=value".
std::string longNameOf(const char* element) {
  std::string name = element + 2;
  return name.substr(0, name.find('='));
}

// The long options that name abbreviates, as "'--define' '--diff3'".
std::string prefixMatches(const OptionSpec* specs, size_t count, const std::string& name,
                          int& matches) {
  std::string list;
  matches = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* longName = specs[i].longName;
    if (longName == nullptr || std::strncmp(longName, name.c_str(), name.size()) != 0) continue;
    if (matches++ > 0) list += ' ';
    list += std::string("'--") + longName + "'";
  }
  return list;
}

// The message for getopt's '?' (an unknown option, or a long option given
// an argument it does not take) and ':' (a missing argument).
std::string misuseText(int result, char* const* argv, const OptionSpec* specs, size_t count) {
  const char* element = argv[optind - 1];
  const bool isLong = std::strncmp(element, "--", 2) == 0;
  const OptionSpec* spec = optopt != 0 ? specForValue(specs, count, optopt) : nullptr;
  if (result == ':') {
    if (isLong) return "option '--" + longNameOf(element) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (spec == nullptr && optopt != 0) {
    return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
  }
  const std::string name = isLong ? longNameOf(element) : std::string(element);
  if (spec != nullptr) return "option '--" + name + "' doesn't allow an argument";
  int matches = 0;
  const std::string candidates = isLong ? prefixMatches(specs, count, name, matches) : "";
  if (isLong && !name.empty() && matches > 1)
    return "option '--" + name + "' is ambiguous; possibilities: " + candidates;
  return "unrecognized option '" + std::string(element) + "'";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments, const OptionSpec* specs,
                           size_t count) {
  std::vector<std::string> copy;
  copy.reserve(arguments.size() + 1);
  copy.push_back("tesk");
  copy.insert(copy.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : copy) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copy.size());

  const std::string shortOptions = shortOptionString(specs, count);
  const std::vector<option> table = longOptions(specs, count);
  ParsedOptions parsed;
  optind = 0;
  opterr = 0;
  for (;;) {
    int result = getopt_long(argc, argv.data(), shortOptions.c_str(), table.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') {
      parsed.error = misuseText(result, argv.data(), specs, count);
      return parsed;
    }
    const OptionSpec* spec = specForValue(specs, count, result);
    if (spec == nullptr) continue;  // cannot happen: getopt only returns our values
    OptionUse use;
    use.id = spec->id;
    use.hasArgument = optarg != nullptr;
    if (optarg != nullptr) use.argument = optarg;
    parsed.uses.push_back(std::move(use));
  }
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[static_cast<size_t>(i)]);
  return parsed;
}
