/*
 * Turns the argument list of the Unix form into a UnixRequest and supplies the text and counters
 * that form prints. Two tables drive it: kUnixJobs holds the jobs, kOptionRows the other options,
 * and optionSpecs joins both into the list parseOptions works from. parseUnixCommandLine resets
 * the request, lets the take functions fill it, then checks operands and combinations, stopping at
 * the first misuse with one message. The functions in the job rows run later, around the job
 * itself, and work on shared run state such as run, merge3, generalCompare, readers and writer.
 */
#include "driver/unix_command_line.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/run_state.h"
#include "console/command_options.h"
#include "driver/title_screen.h"
#include "genmerge/merge_engine.h"
#include "linemerge/file_compare.h"
#include "linemerge/general_compare.h"
#include "linemerge/git_diff.h"
#include "linemerge/line_number_merge.h"
#include "merge3/three_way_merge.h"
#include "textio/error_output.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

namespace {

// One label each for OURS, BASE and THEIRS; takeLabel refuses a fourth.
constexpr int kMaxConflictLabels = 3;

// --merge3 BASE OURS THEIRS: OURS is SOURCE, BASE the merge side.
void takeMergeOperands(const std::vector<std::string>& operands) {
  // The second operand must land in sourceFileName, because with -i the output name is copied from
  // there. That choice has to agree with sourceOperand, which is 1 in the merge3 row; otherwise
  // messages would name a different file from the one replaced.
  run.changesFileName = operands[0];
  run.sourceFileName = operands[1];
  run.theirsFileName = operands[2];
}

// 0 merged cleanly; 1 with conflicts, their count on standard error.
int conflictStatus() {
  // The status stays 1 however many conflicts there are, since 2 is kept for trouble; the number
  // itself goes out only as text, such as "1 conflict" or "3 conflicts".
  const int64_t count = merge3.conflictCount;
  if (count == 0) return 0;
  writeErrorLine(std::to_string(count) + (count == 1 ? " conflict" : " conflicts"));
  return 1;
}

// git gives an external diff 7 arguments, 9 for a rename, 1 when unmerged.
bool gitDiffCountFits(size_t count) {
  return count == 1 || count == 7 || count == 9;
}

void takeGitDiffOperands(const std::vector<std::string>& operands) {
  takeGitDiffArguments(operands);
}

// Whatever the versions, git wants 0 from a diff that went through.
int gitDiffStatus() {
  // finishedJob returns this value before it looks at differences or warnings, so neither can turn
  // it into 1. A file that fails to open is tested earlier there and still gives the trouble
  // status.
  return 0;
}

// The lines of BASE, OURS and THEIRS, in that order (by MergeInput).
std::vector<int64_t> mergeCounters() {
  // The four counts pair by position with the row's counter names "BASE OURS THEIRS RESULT", so a
  // change in the order of merge3.input would put counts under the wrong names.
  std::vector<int64_t> counts;
  for (const InputReader* in : merge3.input) counts.push_back(in->linesRead);
  counts.push_back(writer.newLineCount);
  return counts;
}

// The lines of OLD and NEW and the lines written: the general form reads
// both versions whole, past the readers that count the line-number form's.
std::vector<int64_t> compareCounters() {
  // Both branches give three counts, in the order of the names "OLD NEW MERGE-FILE" and "OLD NEW
  // DIFF" of the two rows that use this function.
  if (!generalCompare.general)
    return {readers.source.linesRead, readers.merge.linesRead, writer.newLineCount};
  return {generalCompare.oldLines, generalCompare.newLines, writer.newLineCount};
}

// The jobs of the Unix form; each is selected by its option. A new job is a
// row here (and, when it is new to the program, its Job row in its folder).
constexpr UnixJob kUnixJobs[] = {
    {"compare", &kUnixCompareJob, 2, "OLD NEW", false, false, "merge file turning OLD into NEW", 0,
     nullptr, nullptr, false, nullptr, "OLD NEW MERGE-FILE", compareCounters},
    {"apply", &kUnixApplyJob, 2, "SOURCE MERGE", true, true, "apply a merge file (either form)"},
    {"edit", &kGeneralMergeJob, 2, "SOURCE COMMANDS", true, false,
     "apply INSERT and BLOCK commands", 0, nullptr, nullptr, false, nullptr, "SOURCE COMMANDS NEW"},
    {"merge3", &kThreeWayMergeJob, 3, "BASE OURS THEIRS", true, false, "merge by line number", 1,
     nullptr, takeMergeOperands, true, conflictStatus, "BASE OURS THEIRS RESULT", mergeCounters},
    {"git-diff", &kGitDiffJob, 7, "PATH OLD-FILE ... NEW-MODE", false, false, "git's external diff",
     0, gitDiffCountFits, takeGitDiffOperands, false, gitDiffStatus, "OLD NEW DIFF",
     compareCounters},
};
// Computed from the table, so a new row reaches the option specs and the list of jobs in the "no
// job given" message without another edit.
constexpr size_t kUnixJobCount = sizeof kUnixJobs / sizeof kUnixJobs[0];

// Takes one use of an option into the request; false with a message when
// its argument is refused.
using TakeOption = bool (*)(UnixRequest& request, const OptionUse& use, std::string& error);

// One option that is not a job. The first three fields go to the option parser through
// optionSpecs, argumentName and help go to the --help text, and take runs once for each use of the
// option on the command line.
struct OptionRow {
  const char* longName;
  // Zero when the option has a long name only; unixHelpText then prints blanks in its place.
  char shortName;
  OptionArgument argument;
  const char* argumentName;  // for --help: "FILE", "[=SUFFIX]"...
  const char* help;
  TakeOption take;
};

// outputGiven is kept apart from the name because later checks and takeRequest ask whether the
// option was used at all; without it the output goes to "-". A repeated --output overwrites the
// earlier name.
bool takeOutput(UnixRequest& request, const OptionUse& use, std::string&) {
  request.outputGiven = true;
  request.outputName = use.argument;
  return true;
}

// Without =SUFFIX the argument is empty, and an empty suffix means that no old copy is kept. With
// "-i.bak" and SOURCE "a.bas", the old file stays as "a.bas.bak".
bool takeInPlace(UnixRequest& request, const OptionUse& use, std::string&) {
  request.inPlace = true;
  request.backupSuffix = use.argument;
  return true;
}

// An empty name is refused here because an empty warningsName already means standard error, so
// "--warnings=" would otherwise be accepted and have no effect.
bool takeWarnings(UnixRequest& request, const OptionUse& use, std::string& error) {
  if (use.argument.empty()) {
    error = "--warnings needs a file name";
    return false;
  }
  request.warningsName = use.argument;
  return true;
}

bool takeVerbose(UnixRequest& request, const OptionUse&, std::string&) {
  request.verbose = true;
  return true;
}

// The words are matched exactly and in lower case, so "LF" is refused. Without the option the
// request keeps its default, Keep.
bool takeEol(UnixRequest& request, const OptionUse& use, std::string& error) {
  const std::string& value = use.argument;
  if (value == "keep") {
    request.eol = EolChoice::Keep;
  } else if (value == "lf") {
    request.eol = EolChoice::Lf;
  } else if (value == "crlf") {
    request.eol = EolChoice::CrLf;
  } else {
    error = "--eol takes keep, lf or crlf, not '" + value + "'";
    return false;
  }
  return true;
}

// The default, Automatic, has no word of its own here. formatGiven records that the option was
// used, so that checkCombination can refuse it for jobs that do not compare, whichever form was
// named.
bool takeFormat(UnixRequest& request, const OptionUse& use, std::string& error) {
  const std::string& value = use.argument;
  if (value == "numbered") {
    request.format = CompareFormat::Numbered;
  } else if (value == "general") {
    request.format = CompareFormat::General;
  } else {
    error = "--format takes numbered or general, not '" + value + "'";
    return false;
  }
  request.formatGiven = true;
  return true;
}

// configGiven changes how a missing file is treated: readSettings passes over an absent default
// TESK.CFG but ends the run when a file named here cannot be opened. It also makes "-" count as a
// use of standard input.
bool takeConfig(UnixRequest& request, const OptionUse& use, std::string&) {
  request.configGiven = true;
  request.configName = use.argument;
  return true;
}

bool takeRemoveComments(UnixRequest& request, const OptionUse&, std::string&) {
  request.removeComments = true;
  return true;
}

// A whole number of decimal digits; a huge one saturates, meaning no limit
// that any file reaches.
bool wholeNumber(const std::string& text, int64_t& value) {
  // Signs, blanks and the empty string are refused, which leaves only digits for the loop and a
  // result that is never negative.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = 0;
  for (char c : text) {
    const int digit = c - '0';
    // The test comes before the multiplication because signed overflow is undefined. For the digit
    // 8 the bound is (9223372036854775807 - 8) / 10 = 922337203685477579, so 922337203685477580
    // followed by 8 saturates, while the same number followed by 7 still fits exactly.
    if (value > (INT64_MAX - digit) / 10) {
      value = INT64_MAX;
      return true;
    }
    value = value * 10 + digit;
  }
  return true;
}

// Zero is accepted and equals the default, no limit; that is why later tests ask for sampleLimit >
// 0 and "--sample=0" may be combined with --in-place.
bool takeSample(UnixRequest& request, const OptionUse& use, std::string& error) {
  if (!wholeNumber(use.argument, request.sampleLimit)) {
    error = "--sample takes a whole number of lines, not '" + use.argument + "'";
    return false;
  }
  return true;
}

// NAME=VALUE, each one word as SET takes it: not empty, no blank.
bool takeDefine(UnixRequest& request, const OptionUse& use, std::string& error) {
  const std::string& text = use.argument;
  const size_t equals = text.find('=');
  // The tests cover no equals sign, an empty name ("=5"), an empty value ("X=") and a space
  // anywhere. The missing sign has to be tested first, since the comparison with text.size() means
  // something only for a real position.
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size() ||
      text.find(' ') != std::string::npos) {
    error = "-D takes NAME=VALUE (one word each), not '" + text + "'";
    return false;
  }
  // The split is at the first equals sign, so "A=B=C" defines A as "B=C". Uses add up in the order
  // given, and runRequest presets them in that order; a repeated name is not filtered out here.
  request.defines.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  return true;
}

bool takeLabel(UnixRequest& request, const OptionUse& use, std::string& error) {
  // The test comes before the push, so the list never grows past three. Position gives each label
  // its meaning: the first use is OURS, the second BASE, the third THEIRS.
  if (request.conflictLabels.size() == kMaxConflictLabels) {
    error = "-L can be given at most three times (OURS, BASE, THEIRS)";
    return false;
  }
  request.conflictLabels.push_back(use.argument);
  return true;
}

bool takeDiff3(UnixRequest& request, const OptionUse&, std::string&) {
  request.showBaseInConflicts = true;
  return true;
}

// Only the wish is recorded here; takeRequest makes it discard the output and sends warnings to
// standard error even when --warnings names a file.
bool takeDryRun(UnixRequest& request, const OptionUse&, std::string&) {
  request.dryRun = true;
  return true;
}

bool takeList(UnixRequest& request, const OptionUse&, std::string&) {
  request.listing = true;
  return true;
}

// This is both a job of its own and an output form: with no job row selected it makes a request on
// one FILE, and beside a job that edits SOURCE it sets the form in which the result is saved.
// protecting is set afresh at each use, so a later plain --tokenize cancels an earlier =protected.
bool takeTokenize(UnixRequest& request, const OptionUse& use, std::string& error) {
  if (!use.argument.empty() && use.argument != "protected") {
    error = "--tokenize takes nothing or =protected, not '" + use.argument + "'";
    return false;
  }
  request.tokenizing = true;
  request.protecting = use.argument == "protected";
  return true;
}

// The flag is set before the range is parsed, so a refused range leaves it on; callers must not
// use a request after a false return.
bool takeRenumber(UnixRequest& request, const OptionUse& use, std::string& error) {
  request.renumbering = true;
  return parseRenumberRange(use.argument, request.renumberRange, error);
}

bool takeHelp(UnixRequest& request, const OptionUse&, std::string&) {
  request.help = true;
  return true;
}

bool takeVersion(UnixRequest& request, const OptionUse&, std::string&) {
  request.version = true;
  return true;
}

// The options besides the jobs, in the order --help shows them.
constexpr OptionRow kOptionRows[] = {
    {"output", 'o', OptionArgument::Required, "=FILE",
     "write the result to FILE (default: standard output)", takeOutput},
    {"in-place", 'i', OptionArgument::Optional, "[=SUFFIX]",
     "replace SOURCE; keep the old one as SOURCE+SUFFIX", takeInPlace},
    {"warnings", 'w', OptionArgument::Required, "=FILE",
     "the warnings log to FILE, not standard error", takeWarnings},
    {"verbose", 'v', OptionArgument::None, "", "the job's counters on standard error at the end",
     takeVerbose},
    {"eol", 0, OptionArgument::Required, "=keep|lf|crlf",
     "output line ends; keep: as SOURCE (--compare: NEW)", takeEol},
    {"format", 0, OptionArgument::Required, "=numbered|general",
     "--compare, --git-diff: the merge file's form", takeFormat},
    {"config", 0, OptionArgument::Required, "=FILE",
     "settings from FILE (default: TESK.CFG, if present)", takeConfig},
    {"remove-comments", 0, OptionArgument::None, "", "remove remarks from the lines written",
     takeRemoveComments},
    {"sample", 0, OptionArgument::Required, "=N",
     "stop after N numbered source lines (0: no limit)", takeSample},
    {"define", 'D', OptionArgument::Required, " NAME=VALUE",
     "preset a metavariable, as *$ SET NAME = VALUE", takeDefine},
    {"label", 'L', OptionArgument::Required, " NAME", "--merge3: label OURS, BASE, THEIRS in turn",
     takeLabel},
    {"diff3", 0, OptionArgument::None, "", "--merge3: conflicts show BASE too", takeDiff3},
    {"dry-run", 0, OptionArgument::None, "", "report warnings and status, but write no file",
     takeDryRun},
    {"list", 0, OptionArgument::None, "", "job: the listing of a tokenized or protected FILE",
     takeList},
    {"tokenize", 0, OptionArgument::Optional, "[=protected]",
     "job: FILE as SAVE (SAVE ,P) writes it", takeTokenize},
    {"renumber", 0, OptionArgument::Optional, "[=NEW[,OLD[,STEP]]]",
     "job: RENUM FILE (default 10, first line, 10)", takeRenumber},
    {"help", 'h', OptionArgument::None, "", "show this text and exit", takeHelp},
    {"version", 0, OptionArgument::None, "", "show the title line and exit", takeVersion},
};
// Row indexes serve as option ids and must stay below kJobIdBase, or takeUses would read an option
// as a job.
constexpr size_t kOptionRowCount = sizeof kOptionRows / sizeof kOptionRows[0];
// Option ids: a row of kOptionRows by its index, a job above them.
constexpr int kJobIdBase = 1000;

// Gives the parser one flat list in which the id alone says where a use belongs: verbose, the
// fourth option row, has id 3, and apply, the second job row, has id 1001. The jobs get no short
// name and take no argument.
std::vector<OptionSpec> optionSpecs() {
  std::vector<OptionSpec> specs;
  for (size_t i = 0; i < kOptionRowCount; ++i) {
    const OptionRow& row = kOptionRows[i];
    specs.push_back({row.longName, row.shortName, row.argument, static_cast<int>(i)});
  }
  for (size_t i = 0; i < kUnixJobCount; ++i)
    specs.push_back(
        {kUnixJobs[i].option, 0, OptionArgument::None, kJobIdBase + static_cast<int>(i)});
  return specs;
}

bool takeJob(UnixRequest& request, const UnixJob& job, std::string& error) {
  // Jobs are compared by their address in kUnixJobs, so the same job option given twice is
  // accepted and only two different ones are refused.
  if (request.job != nullptr && request.job != &job) {
    error = std::string("--") + request.job->option + " and --" + job.option +
            " cannot be given together";
    return false;
  }
  request.job = &job;
  return true;
}

// Takes the uses one by one and stops at the first refusal, leaving the request partly filled.
// Since this runs before --help is looked at, "--eol=x --help" is a misuse and prints no help
// text.
bool takeUses(const ParsedOptions& parsed, UnixRequest& request, std::string& error) {
  for (const OptionUse& use : parsed.uses) {
    if (use.id >= kJobIdBase) {
      if (!takeJob(request, kUnixJobs[use.id - kJobIdBase], error)) return false;
    } else if (!kOptionRows[use.id].take(request, use, error)) {
      return false;
    }
  }
  return true;
}

// Builds "--compare, --apply, --edit, --merge3 or --git-diff" from the table; the last row is the
// one joined with "or".
std::string jobList() {
  std::string list;
  for (size_t i = 0; i < kUnixJobCount; ++i) {
    if (i > 0) list += i + 1 == kUnixJobCount ? " or " : ", ";
    list += std::string("--") + kUnixJobs[i].option;
  }
  return list;
}

// Needs request.job to be set. After it returns true the operand list is long enough for the job's
// takeOperands and for the index used in checkCombination.
bool checkOperands(const UnixRequest& request, std::string& error) {
  const UnixJob& job = *request.job;
  const int given = static_cast<int>(request.operands.size());
  // A job with its own count test skips the exact comparison below. For git-diff, operandCount is
  // 7, yet 1 and 9 operands must pass as well.
  if (job.operandCountFits) {
    if (job.operandCountFits(request.operands.size())) return true;
    error = std::string("--") + job.option + " takes " + job.operandNames + " (" +
            std::to_string(given) + " given)";
    return false;
  }
  if (given < job.operandCount) {
    error = std::string("--") + job.option + " needs " + job.operandNames +
            (given == 0 ? "" : " (" + std::to_string(given) + " given)");
    return false;
  }
  if (given > job.operandCount) {
    // The index operandCount names the first operand too many: "--apply a b c" reports 'c'.
    error = "extra operand '" + request.operands[static_cast<size_t>(job.operandCount)] + "'";
    return false;
  }
  return true;
}

// The rules between options, in the order they are checked.
bool checkCombination(const UnixRequest& request, std::string& error) {
  const UnixJob& job = *request.job;
  const std::string jobOption = std::string("--") + job.option;
  // Standard input can be read only once, so every "-" among the operands counts, and so does a
  // configuration read from "-". "--apply - m --config=-" gives two and is refused.
  int standardInputs = static_cast<int>(
      std::count(request.operands.begin(), request.operands.end(), std::string("-")));
  if (request.configGiven && request.configName == "-") ++standardInputs;
  if (standardInputs > 1) {
    error = "standard input ('-') can be named only once";
  } else if (request.inPlace && !job.editsSource) {
    error = "--in-place does not go with " + jobOption;
  } else if (request.inPlace && request.outputGiven) {
    error = "--in-place and --output cannot be given together";
  } else if (request.inPlace && request.sampleLimit > 0) {
    // A sample is a part of SOURCE: it never replaces the whole.
    error = "--in-place and --sample cannot be given together";
  } else if (request.inPlace && request.operands[static_cast<size_t>(job.sourceOperand)] == "-") {
    const std::string name = sourceOperandName(job);
    // Picks the article for the message: "an OURS file" but "a SOURCE file". It looks at the first
    // letter, so the operand name must not be empty.
    const char* article =
        std::string_view("AEIOU").find(name[0]) != std::string_view::npos ? "an " : "a ";
    error = "--in-place needs " + std::string(article) + name + " file, not standard input";
  } else if (!request.defines.empty() && !job.takesDefines) {
    error = "-D does not go with " + jobOption;
  } else if (!request.conflictLabels.empty() && !job.takesConflictOptions) {
    error = "-L does not go with " + jobOption;
  } else if (request.formatGiven && job.job != &kUnixCompareJob && job.job != &kGitDiffJob) {
    error = "--format does not go with " + jobOption;
  } else if (request.showBaseInConflicts && !job.takesConflictOptions) {
    error = "--diff3 does not go with " + jobOption;
  } else if (request.warningsName == "-" && !request.inPlace &&
             (!request.outputGiven || request.outputName == "-")) {
    error = "the output and the warnings log cannot both go to standard output";
  } else {
    return true;
  }
  return false;
}

// --list, --tokenize, --renumber: one FILE, and only the options that mean
// something for a program read and written whole.
bool checkBasicFileRequest(const UnixRequest& request, std::string& error) {
  // Chooses the option named in the messages. --renumber comes first because --tokenize may stand
  // beside it as the output form, and the message should then name the job.
  const char* job = request.renumbering ? "--renumber" : request.listing ? "--list" : "--tokenize";
  if (request.listing && request.tokenizing) {
    error = "--list and --tokenize cannot be given together";
  } else if (request.listing && request.inPlace) {
    error = "--in-place does not go with --list";
  } else if (request.operands.empty()) {
    error = std::string(job) + " needs FILE";
  } else if (request.operands.size() > 1) {
    error = "extra operand '" + request.operands[1] + "'";
  } else if (request.inPlace && request.outputGiven) {
    error = "--in-place and --output cannot be given together";
  } else if (request.inPlace && request.operands[0] == "-") {
    error = "--in-place needs a FILE, not standard input";
  } else if (!request.defines.empty()) {
    error = std::string("-D does not go with ") + job;
  } else if (!request.conflictLabels.empty()) {
    error = std::string("-L does not go with ") + job;
  } else if (request.showBaseInConflicts) {
    error = std::string("--diff3 does not go with ") + job;
  } else {
    return true;
  }
  return false;
}

// Pads to width and adds one blank, so text that fills or exceeds the column still stays apart
// from what follows. Longer text is not cut.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + " ";
}

}  // namespace

// runUnixForm chooses between runBasicFileJob and runRequest by this test. runRequest uses
// request.job without checking it, so a request with a null job must not reach it.
bool isBasicFileRequest(const UnixRequest& request) {
  return request.job == nullptr && (request.listing || request.tokenizing || request.renumbering);
}

// Looks at the first argument only: "-" alone counts as the Unix form, while an empty argument or
// an option further along does not. The emptiness tests must come first, as they guard the two
// index accesses.
bool isUnixForm(const std::vector<std::string>& arguments) {
  return !arguments.empty() && !arguments[0].empty() && arguments[0][0] == '-';
}

bool parseUnixCommandLine(const std::vector<std::string>& arguments, UnixRequest& request,
                          std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse of the same object remains. error
  // is left untouched on success, so only the return value tells whether it holds a message.
  request = UnixRequest{};
  const std::vector<OptionSpec> specs = optionSpecs();
  ParsedOptions parsed = parseOptions(arguments, specs.data(), specs.size());
  if (!parsed.error.empty()) {
    error = parsed.error;
    return false;
  }
  request.operands = std::move(parsed.operands);
  if (!takeUses(parsed, request, error)) return false;
  // Help and version need neither a job nor operands, so they return before those checks. The job
  // may be null here, and the caller has to deal with both flags before it runs anything.
  if (request.help || request.version) return true;
  // The same condition as isBasicFileRequest; the two must change together, so that a request is
  // checked by the rules of the runner it will get.
  if (request.job == nullptr && (request.listing || request.tokenizing || request.renumbering))
    return checkBasicFileRequest(request, error);
  // Only a job that writes a program may save it tokenized.
  if (request.job != nullptr && request.tokenizing && !request.job->editsSource) {
    error = std::string("--tokenize does not go with --") + request.job->option;
    return false;
  }
  if (request.job != nullptr && (request.listing || request.renumbering)) {
    error = std::string(request.listing ? "--list" : "--renumber") + " does not go with --" +
            request.job->option;
    return false;
  }
  if (request.job == nullptr) {
    error = "no job given: use " + jobList();
    return false;
  }
  // The order matters: checkCombination indexes the operands, and the short circuit keeps it from
  // running on a list that is too short.
  return checkOperands(request, error) && checkCombination(request, error);
}

std::string unixHelpText() {
  std::string text = usageText();
  text += "Unix form (names exactly as given; '-' is standard input or output):\n";
  for (const UnixJob& job : kUnixJobs) {
    text += "  " +
            padded(std::string("tesk --") + job.option + " [OPTION]... " + job.operandNames, 42) +
            job.summary + "\n";
  }
  text += "  " + padded("tesk --list|--tokenize|--renumber [OPTION]... FILE", 42) +
          "BASIC's own files\n";
  text += "\nOptions:\n";
  for (const OptionRow& row : kOptionRows) {
    // The four blanks are as wide as "-o, ", which keeps the long names in one column whether or
    // not there is a short one.
    std::string form = row.shortName != 0 ? std::string("-") + row.shortName + ", " : "    ";
    form += std::string("--") + row.longName + row.argumentName;
    text += "  " + padded(form, 26) + row.help + "\n";
  }
  text +=
      "\nExit status: 0 no difference (--compare) or no warning, 1 differences or\n"
      "warnings, 2 trouble (a file that cannot be opened, read or written; misuse).\n"
      "--merge3: 0 merged cleanly, 1 conflicts (their count on standard error).\n"
      "--git-diff: 0 whatever the versions.\n";
  return text;
}

std::string counterLine(const UnixJob& job) {
  // The fallback gives three counts that match the default names "SOURCE MERGE NEW". The edit row
  // has no function of its own and only renames the middle one to COMMANDS.
  const std::vector<int64_t> counts =
      job.counters ? job.counters()
                   : std::vector<int64_t>{readers.source.linesRead, readers.merge.linesRead,
                                          writer.newLineCount};
  std::vector<std::string> names;
  int count = 0;
  // The number of counts limits the split, so counterNames needs at least as many words as the job
  // has counts.
  splitWords(job.counterNames, names, count, static_cast<int>(counts.size()));
  std::string line;
  // Indexes run from 0 but wordAt is asked from 1, so the first count gets word 1. Each pair ends
  // in a blank, which separates it from WARNINGS.
  for (size_t i = 0; i < counts.size(); ++i)
    line += wordAt(names, static_cast<int>(i) + 1) + ": " + std::to_string(counts[i]) + " ";
  return line + "WARNINGS: " + std::to_string(writer.warningCount);
}

std::string sourceOperandName(const UnixJob& job) {
  std::vector<std::string> words;
  int count = 0;
  splitWords(job.operandNames, words, count, job.operandCount);
  // sourceOperand counts from 0 and wordAt from 1: for merge3, sourceOperand 1 asks for word 2 of
  // "BASE OURS THEIRS", which is OURS.
  return wordAt(words, job.sourceOperand + 1);
}
