#include "driver/driver.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "config/config_file.h"
#include "config/run_state.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/clock.h"
#include "console/console_start.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/signals.h"
#include "console/standard_output.h"
#include "console/terminal.h"
#include "driver/command_line.h"
#include "driver/jobs.h"
#include "driver/title_screen.h"
#include "driver/unix_command_line.h"
#include "driver/unix_form.h"
#include "linemerge/general_compare.h"
#include "genmerge/merge_command.h"
#include "genmerge/merge_engine.h"
#include "genmerge/source_cursor.h"
#include "job/file_selection.h"
#include "linemerge/file_compare.h"
#include "linemerge/git_diff.h"
#include "merge3/three_way_merge.h"
#include "meta/metacommands.h"
#include "textio/channels.h"
#include "textio/error_output.h"
#include "textio/file_names.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/replacement.h"
#include "textio/scanners.h"

namespace {

// A batch run cannot go on without its warnings file. An interactive one
// does, so that the configuration screen can name another: its warnings
// are not logged until then, and the message says so.
void openWarningsFile() {
  const std::string& name = settings.warningsFileName;
  const int error = openOutput(kWarningsChannel, name);
  if (error == 0) return;
  if (run.batchMode) {
    reportOpenError(error, name);
    endProgram(1);
  }
  reportOpenError(error, name, ".  Warnings not logged.");
}

void startUp(const std::vector<std::string>& arguments) {
  parseCommandLine(arguments);
  initTables();
  readConfigFile();
  openWarningsFile();
  sizeLineArrays();
  if (!run.batchMode) mainMenu();
}

// Runs jobs until Q; returns the exit status of the batch run.
int mainLoop() {
  int status = 0;
  while (run.menuChoice != "Q") {
    const Job* job = jobForLetter(run.menuChoice);
    if (!job) break;
    runJob(*job);
    run.menuChoice = "Q";
    if (run.batchMode) {
      for (int i = 0; i < 3; ++i) beep();
      // A batch job that never got its files has failed.
      if (fileSelection.openFailed) status = 1;
    } else {
      mainMenu();
    }
  }
  return status;
}

void endOfProgram() {
  closeChannel(kWarningsChannel);
  locate(kStatusRow, 1);
  printLine("");
}

// The last words of a run in plain mode: the status row, for a script.
void printStatusRow() {
  if (terminal.terminalMode || !jobRuns.withFiles) return;
  std::string row = screenRowText(kStatusRow);
  row.resize(static_cast<size_t>(lastNonBlank(row)));
  writeStdout(row + "\n");
}

}  // namespace

void mainMenu() {
  locate(kMainMenuRow, 1);
  printLine(std::string(79, ' '));
  menuPrompt(tables.mainMenu.row, tables.mainMenu.column, tables.mainMenu.prompt,
             tables.mainMenu.letters, run.menuChoice);
}

int runProgram(const std::vector<std::string>& arguments) {
  // A run ended by a signal leaves no temporary file behind.
  setSignalCleanup(removeTemporaryOutputs);
  if (isUnixForm(arguments)) return runUnixForm(arguments);
  startConsole();
  int status = 0;
  try {
    if (arguments.size() == 1 && arguments[0] == "/?") {
      showUsage();
      return 0;
    }
    startUp(arguments);
    status = mainLoop();
    endOfProgram();
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    // No input aborts the program: what could not be held ends the run
    // like a failed read, the terminal restored and the outputs left.
    status = 1;
    reportRunFault("Error 7 (out of memory)");
  } catch (const std::length_error&) {
    status = 1;
    reportRunFault("Error 7 (out of memory)");
  }
  // A run that failed leaves every old file as it was; one that ended
  // normally (or at the sample limit) completes what it wrote.
  if (status == 0) {
    closeAllChannels();
  } else {
    discardAllChannels();
  }
  refreshTerminal();
  restoreTerminal();
  printStatusRow();
  return status;
}

void resetAllState() {
  // Every record of the run, but those that mirror the process itself: the
  // terminal's saved modes and what it shows (terminal.cc) and the signal
  // handlers installed (signals.cc).
  terminal = TerminalState{};
  resetScreen();
  resetKeys();
  resetChannels();
  run = RunState{};
  settings = Settings{};
  tables = Tables{};
  initTables();
  applyBuiltInDefaults();
  resetLineReaders();
  resetOutputWriter();
  resetMetaState();
  resetCommandReader();
  resetSourceCursor();
  resetMergeEngine();
  resetThreeWayMerge();
  resetGitDiff();
  resetFileCompare();
  resetGeneralCompare();
  errorOutput = ErrorOutput{};
  fileSelection = FileSelection{};
  clockState = ClockState{};
  jobRuns = JobRuns{};
  sizeLineArrays();
  // The readers as a job with these settings starts them.
  startLineReaders(jobReaderSettings());
}
