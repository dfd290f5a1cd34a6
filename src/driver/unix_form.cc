#include "driver/unix_form.h"

#include <new>
#include <stdexcept>
#include <string>

#include "config/config_file.h"
#include "config/run_state.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/console_start.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "driver/basic_file_jobs.h"
#include "driver/jobs.h"
#include "driver/title_screen.h"
#include "driver/unix_command_line.h"
#include "linemerge/general_compare.h"
#include "job/file_selection.h"
#include "linemerge/file_compare.h"
#include "meta/metacommands.h"
#include "textio/channels.h"
#include "textio/error_output.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

namespace {

constexpr int kClean = 0;
constexpr int kDifferent = 1;  // differences, or warnings

// The run state, the opening of the job files and the warnings from the
// request.
void takeRequest(const UnixRequest& request) {
  setNamesAsGiven(true);
  UnixOpening& opening = fileSelection.unixOpening;
  opening.active = true;
  opening.discardOutput = request.dryRun;
  opening.keepLineEnd = request.eol == EolChoice::Keep;
  opening.lineEnd = request.eol == EolChoice::Lf ? LineEnd::Lf : LineEnd::CrLf;
  opening.sourceOperand = sourceOperandName(*request.job);
  if (request.tokenizing)
    opening.saveForm =
        static_cast<int>(request.protecting ? BasicFileForm::Protected : BasicFileForm::Tokenized);
  // A dry run writes no file, so its warnings go to standard error too.
  writer.warningsToStandardError = request.warningsName.empty() || request.dryRun;

  run.menuChoice = std::string(1, request.job->job->letter);
  run.batchMode = true;
  run.removeComments = request.removeComments;
  run.sampleLimit = request.sampleLimit;
  if (request.job->takeOperands) {
    request.job->takeOperands(request.operands);
  } else {
    run.sourceFileName = request.operands[0];
    run.changesFileName = request.operands[1];
  }
  run.conflictLabels = request.conflictLabels;
  run.showBaseInConflicts = request.showBaseInConflicts;
  run.outputFileName = request.outputGiven ? request.outputName : "-";
  if (request.inPlace) {
    // The output replaces SOURCE: written beside it, renamed over it at
    // the end of the job, the old one kept as SOURCE + SUFFIX when asked.
    run.outputFileName = run.sourceFileName;
    channelSwitches.outputMayReplaceSource = true;
    if (!request.backupSuffix.empty())
      channelSwitches.outputBackupName = run.sourceFileName + request.backupSuffix;
  }
  generalCompare.format = request.format;
  run.configFileName = request.configName;
  settings.warningsFileName = request.warningsName;
}

// The settings: --config=FILE must open; the default TESK.CFG is used when
// present. False (reported) when the run cannot go on.
bool readSettings(const UnixRequest& request) {
  const ConfigFileRead read = readConfigFile();
  if (read.openError != 0) {
    if (!request.configGiven && read.openError == kErrFileNotFound) return true;
    reportUnixOpenError(read.openError, run.configFileName);
    return false;
  }
  if (read.linesRead < kConfigLines) {
    writeErrorLine("warning: " + run.configFileName + ": " + std::to_string(read.linesRead) +
                   " of " + std::to_string(kConfigLines) +
                   " lines; the rest from the built-in defaults");
  }
  return true;
}

bool openWarnings(const UnixRequest& request) {
  if (!writer.warningsToStandardError) {
    if (int error = openOutput(kWarningsChannel, request.warningsName); error != 0) {
      reportUnixOpenError(error, request.warningsName);
      return false;
    }
  }
  return true;
}

bool sampleLimitReached() {
  return run.sampleLimit > 0 && readers.source.numberedLineCount > run.sampleLimit;
}

// After the job: the sample-limit note, the counters with -v, and the
// status of a job that ran to its end.
int finishedJob(const UnixRequest& request) {
  if (fileSelection.openFailed) return kUnixTrouble;
  if (sampleLimitReached()) {
    writeErrorLine("Sample MERGE created from  " + std::to_string(run.sampleLimit) + "  lines");
  }
  if (request.verbose) {
    writeErrorLine(counterLine(*request.job));
  }
  if (request.job->exitStatus) return request.job->exitStatus();
  if (run.compareMode) return fileCompare.differences > 0 ? kDifferent : kClean;
  return writer.warningCount > 0 ? kDifferent : kClean;
}

// Everything between the parsed command line and the status; a ProgramEnd
// may unwind from inside the job (the sample limit, a failed write).
int runRequest(const UnixRequest& request) {
  takeRequest(request);
  initTables();
  if (!readSettings(request) || !openWarnings(request)) return kUnixTrouble;
  sizeLineArrays();
  for (const auto& [name, value] : request.defines) presetMetavariable(name, value);
  runJob(*request.job->job);
  closeChannel(kWarningsChannel);
  return finishedJob(request);
}

// The end of a run that a ProgramEnd cut short: the sample limit is a
// normal end, once the files it leaves are whole.
int endedEarly(const UnixRequest& request, const ProgramEnd& end) {
  if (end.status != 0) return kUnixTrouble;
  try {
    closeChannel(kOutputChannel);
    closeChannel(kWarningsChannel);
    return finishedJob(request);
  } catch (const ProgramEnd&) {
    return kUnixTrouble;
  } catch (const std::bad_alloc&) {
    reportRunFault("Error 7 (out of memory)");
    return kUnixTrouble;
  } catch (const std::length_error&) {
    reportRunFault("Error 7 (out of memory)");
    return kUnixTrouble;
  }
}

int misuse(const std::string& message) {
  writeErrorLine(message);
  writeErrorLine(kTryHelpLine, false);
  return kUnixTrouble;
}

}  // namespace

int runUnixForm(const std::vector<std::string>& arguments) {
  errorOutput.unixForm = true;
  startConsole(true);
  // The screen lives in memory only: nothing of it reaches standard output,
  // which may be the output file.
  takeOverScreen();
  UnixRequest request;
  std::string error;
  if (!parseUnixCommandLine(arguments, request, error)) return misuse(error);
  if (request.help) {
    writeStdout(unixHelpText());
    return kClean;
  }
  if (request.version) {
    writeStdout(std::string(kTitleLine) + "\n");
    return kClean;
  }
  int status = kUnixTrouble;
  try {
    status = isBasicFileRequest(request) ? runBasicFileJob(request) : runRequest(request);
  } catch (const ProgramEnd& end) {
    status = endedEarly(request, end);
  } catch (const std::bad_alloc&) {
    // What could not be held ends the run as trouble: the outputs are left
    // as they were, their temporary files removed.
    reportRunFault("Error 7 (out of memory)");
  } catch (const std::length_error&) {
    reportRunFault("Error 7 (out of memory)");
  }
  // Trouble leaves every old file as it was; a job that ran to its end
  // (with or without differences or warnings) completes what it wrote.
  if (status == kUnixTrouble) {
    discardAllChannels();
  } else {
    closeAllChannels();
  }
  restoreTerminal();
  return status;
}
