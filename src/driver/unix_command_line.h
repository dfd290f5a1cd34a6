// The Unix form of the command line: taken when the first argument begins
// with "-". Options through getopt_long, each operand a name exactly as
// given ("-" for standard input or output), every misuse a "tesk: ..." line
// and the hint on standard error with status 2.
//
// A new job is one row of kUnixJobs in unix_command_line.cc: its option
// (which selects it), its row of the job table, its operands and what it
// allows. A new option is one row of kOptionRows there, with the
// small function that takes its argument into UnixRequest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basicfile/renumber.h"
#include "job/file_selection.h"
#include "linemerge/general_compare.h"

enum class EolChoice { Keep, Lf, CrLf };

// One job of the Unix form.
struct UnixJob {
  const char* option;        // "apply" for --apply
  const Job* job;            // the row of the job table that runs it
  int operandCount;          // names that follow, in this order:
  const char* operandNames;  // "SOURCE MERGE", for messages and --help
  bool editsSource;          // -i may replace its first operand
  bool takesDefines;         // -D presets metavariables of its merge file
  const char* summary;       // one line of --help
  // The operand that is SOURCE: the file -i replaces, whose line ends
  // --eol=keep follows.
  int sourceOperand = 0;
  // Whether it takes count operands; nullptr: exactly operandCount.
  bool (*operandCountFits)(size_t count) = nullptr;
  // Puts the operands into the run state; nullptr: SOURCE, then the other
  // one as the merge file (the NEW version for --compare).
  void (*takeOperands)(const std::vector<std::string>& operands) = nullptr;
  bool takesConflictOptions = false;  // --diff3 and -L
  // The status of a run that went through to its end; nullptr: 1 with
  // warnings (with differences for --compare), else 0.
  int (*exitStatus)() = nullptr;
  // What -v counts: the names, one word each, of the lines read from each
  // input and of the lines written, and the counts in that order; nullptr:
  // the source, the merge side, the lines written.
  const char* counterNames = "SOURCE MERGE NEW";
  std::vector<int64_t> (*counters)() = nullptr;
};

// Everything the Unix command line asked for.
struct UnixRequest {
  const UnixJob* job = nullptr;
  std::vector<std::string> operands;  // operandCount names, as given
  bool outputGiven = false;
  std::string outputName;  // with outputGiven; "-" is standard output
  bool inPlace = false;
  std::string backupSuffix;  // with inPlace: keep SOURCE + suffix when not empty
  std::string warningsName;  // empty: warnings on standard error
  bool verbose = false;
  bool dryRun = false;
  bool removeComments = false;
  EolChoice eol = EolChoice::Keep;
  CompareFormat format = CompareFormat::Automatic;  // --format
  bool formatGiven = false;
  bool configGiven = false;
  std::string configName = "TESK.CFG";
  int64_t sampleLimit = 0;
  std::vector<std::pair<std::string, std::string>> defines;  // NAME, VALUE
  std::vector<std::string> conflictLabels;                   // -L, in the order given (at most 3)
  bool showBaseInConflicts = false;                          // --diff3
  bool help = false;
  bool version = false;
  // The jobs on BASIC's own files, each taking one FILE: --list,
  // --tokenize[=protected] (also the output form of a job), --renumber.
  bool listing = false;
  bool tokenizing = false;
  bool protecting = false;  // --tokenize=protected
  bool renumbering = false;
  RenumberRange renumberRange;
};

// True when the request is one of the jobs on BASIC's own files (--list,
// --tokenize or --renumber without another job).
bool isBasicFileRequest(const UnixRequest& request);

// True when arguments are in the Unix form (the first begins with "-").
bool isUnixForm(const std::vector<std::string>& arguments);
// Parses the Unix form into request. False with the message (without
// "tesk: ") in error on any misuse.
bool parseUnixCommandLine(const std::vector<std::string>& arguments, UnixRequest& request,
                          std::string& error);
// The --help text: the DOS usage block, then the Unix form.
std::string unixHelpText();
// The -v line of a job that ran: "OLD: 3 NEW: 3 MERGE-FILE: 4 WARNINGS: 0".
std::string counterLine(const UnixJob& job);
// The name of the operand that -i replaces ("SOURCE", "OURS"), for messages.
std::string sourceOperandName(const UnixJob& job);
// The line written after every misuse, below the message.
inline constexpr const char* kTryHelpLine = "Try 'tesk --help' for more information.";
