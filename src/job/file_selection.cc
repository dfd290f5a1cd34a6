// The file form of a job, the opening of its three files with the
// replacement-name recovery, the status labels and the USING FILES line.
#include "job/file_selection.h"

#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/forms.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/screen_layout.h"
#include "textio/channels.h"
#include "textio/error_output.h"
#include "textio/file_names.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/program_files.h"
#include "textio/scanners.h"

FileSelection fileSelection;

namespace {

constexpr int kStatusBlankWidth = 79;
const char kReplacementPrompt[] = "Enter file name (<rtn> quits): ";
constexpr int kReplacementWidth = 30;

}  // namespace

const FormTexts kCompareFormTexts[kFileFormRows] = {
    {"OLD Version:", "Old version of file that has been changed"},
    {"NEW Version:", "New, modified version of file"},
    {"MERGES (to OLD to make NEW):",
     "Create file of changes to old version needed to make new version"},
};

const FormTexts kMergeFormTexts[kFileFormRows] = {
    {"SOURCE File:", "Text file to be edited (e.g. source code in TEST.BAS)"},
    {" MERGE File:", "Merges (edits, changes) to be applied (e.g. TEST.MRG)"},
    {"   NEW File:", "Save changes made in this file (e.g. old + merges -> TESTNEW.BAS)"},
};

namespace {

void loadFormTexts(const FormTexts* texts) {
  for (int i = 1; i <= kFileFormRows; ++i) {
    tables.fileForm[i].prompt = texts[i - 1].prompt;
    tables.fileForm[i].help = texts[i - 1].help;
  }
}

void addExtension(std::string& name, const std::string& extension) {
  if (name.find('.') == std::string::npos) name += "." + extension;
}

int openJobFile(int channel, const std::string& name, bool output) {
  if (!output) return openInput(channel, name);
  if (fileSelection.unixOpening.discardOutput) return openDiscard(channel, name);
  return openOutput(channel, name);
}

// Opens one job file; on failure asks for a replacement name until one opens
// or the answer is empty (the Unix form never asks). name is replaced for
// the rest of the run. False when the user quit.
bool openWithRecovery(int channel, std::string& name, bool output) {
  for (;;) {
    int error = openJobFile(channel, name, output);
    if (error == 0) return true;
    if (fileSelection.unixOpening.active) {
      reportUnixOpenError(error, name);
      return false;
    }
    reportOpenError(error, name);
    videoWrite(std::string(kStatusBlankWidth, ' '), kJobMenuRow, 1);
    std::string answer;
    editField(kJobMenuRow, kReplacementPromptColumn, kReplacementPrompt, kReplacementWidth, answer);
    if (answer.empty()) return false;
    name = answer;
    // The user may have made or renamed files meanwhile: read the
    // directories afresh (they are kept again from here on).
    keepDirectoryListings(true);
    drawStatusLabels();
  }
}

// What an error 55 means in the Unix form, by where the file is open.
std::string alreadyOpenText(int holder) {
  if (holder == kWarningsChannel) return "Is the warnings file of this run";
  if (holder == kRunInputHolder) return "Is the configuration file of this run";
  // The backup name of -i naming SOURCE itself (a hard link).
  if (holder == kSourceChannel && openFailureOnBackup()) return "Is an input of this job";
  if (holder == kSourceChannel && !run.compareMode && channelSwitches.outputMayReplaceSource)
    return "Is an input of this job (-i replaces only a regular file)";
  if (holder == kSourceChannel && !run.compareMode)
    return "Is an input of this job (only -i may replace " +
           fileSelection.unixOpening.sourceOperand + ")";
  return "Is an input of this job";
}

// The line end of the output in the Unix form.
void chooseOutputLineEnd() {
  const UnixOpening& opening = fileSelection.unixOpening;
  LineEnd end = opening.lineEnd;
  if (opening.keepLineEnd)
    end = firstLineEnd(run.compareMode ? kMergeChannel : kSourceChannel, LineEnd::CrLf);
  setLineEnd(kOutputChannel, end);
}

}  // namespace

void setFileFormTexts(bool compare) {
  loadFormTexts(compare ? kCompareFormTexts : kMergeFormTexts);
}

void runWithFiles(const Job& job, void (*work)()) {
  loadFormTexts(job.formTexts);
  fileSelection.jobTitle = job.title;
  selectFiles();
  if (fileSelection.fileMenuChoice == "Q") return;
  work();
  closeChannel(kSourceChannel);
  closeChannel(kMergeChannel);
}

void addDefaultExtensions() {
  addExtension(run.sourceFileName, settings.sourceExtension);
  addExtension(run.changesFileName,
               run.compareMode ? settings.sourceExtension : settings.mergeExtension);
  addExtension(run.outputFileName,
               run.compareMode ? settings.mergeExtension : settings.sourceExtension);
}

void drawStatusLabels() {
  setColours(kStatusForeground, kStatusBackground);
  locate(kStatusRow, 1);
  printText(std::string(kStatusBlankWidth, ' '));
  locate(kStatusRow, kSourceLabelColumn);
  printText("SOURCE:");
  locate(kStatusRow, kChangesLabelColumn);
  printText("CHANGES:");
  locate(kStatusRow, kNewLabelColumn);
  printText("NEW:");
  locate(kStatusRow, kWarningsLabelColumn);
  printText("WARNINGS:");
}

// The program files of the job are read as their listings when tokenized
// or protected: SOURCE (OLD, OURS), THEIRS, and the second input where it
// is a program (NEW of file compare, BASE of the three-way merge), never a
// merge file.
void chooseProgramInputs() {
  programFileSwitches.decodeOnOpen[kSourceChannel] = true;
  programFileSwitches.decodeOnOpen[kTheirsChannel] = true;
  programFileSwitches.decodeOnOpen[kMergeChannel] = run.compareMode || !run.theirsFileName.empty();
}

// The output is saved as a program with --tokenize, or in SOURCE's form
// when it replaces a tokenized or protected SOURCE (-i).
void chooseOutputForm() {
  int form = fileSelection.unixOpening.saveForm;
  if (form == 0 && channelSwitches.outputMayReplaceSource)
    form = channelProgramForm(kSourceChannel);
  if (form != 0) saveChannelAsProgram(kOutputChannel, form);
}

void openJobFiles() {
  // A stale include file would count as an open file for the output test.
  closeChannel(kIncludeChannel);
  chooseProgramInputs();
  // THEIRS, the third input of the three-way merge, opens before the
  // output, so that an output naming it is refused.
  const bool opened =
      openWithRecovery(kSourceChannel, run.sourceFileName, false) &&
      openWithRecovery(kMergeChannel, run.changesFileName, false) &&
      (run.theirsFileName.empty() || openWithRecovery(kTheirsChannel, run.theirsFileName, false)) &&
      openWithRecovery(kOutputChannel, run.outputFileName, true);
  if (!opened) {
    // The user quit at the replacement prompt: nothing this opening opened
    // stays open.
    closeChannel(kSourceChannel);
    closeChannel(kMergeChannel);
    closeChannel(kTheirsChannel);
    fileSelection.fileMenuChoice = "Q";
    fileSelection.openFailed = true;
    return;
  }
  if (fileSelection.unixOpening.active) chooseOutputLineEnd();
  chooseOutputForm();
  // The job starts: the holders of views register their hooks afresh.
  clearInputMoveHooks();
  startLineReaders(jobReaderSettings());
  writer.newLineCount = 0;
}

void reportUnixOpenError(int error, const std::string& name) {
  const bool backup = openFailureOnBackup();
  std::string text =
      error == kErrFileAlreadyOpen ? alreadyOpenText(openConflictChannel()) : openErrorText(error);
  writeTroubleLine(backup ? channelSwitches.outputBackupName : name, text, error);
}

void selectFiles() {
  fileSelection.openFailed = false;
  if (!fileSelection.unixOpening.active) addDefaultExtensions();
  ConfigItem* form = tables.fileForm;
  form[1].value = run.sourceFileName;
  form[2].value = run.changesFileName;
  form[3].value = run.outputFileName;
  drawForm(kFileFormRows, form);
  const std::string& title = fileSelection.jobTitle;
  videoWrite(title, kJobTitleRow, centreColumn(title, kJobTitleWidth));

  if (run.batchMode) {
    fileSelection.fileMenuChoice = "R";
  } else {
    runFormMenu(kFileFormRows, form, tables.fileMenu, fileSelection.fileMenuChoice);
  }
  // Quitting here keeps the names as they were before the form.
  if (fileSelection.fileMenuChoice == "Q") return;

  drawStatusLabels();
  run.sourceFileName = form[1].value;
  run.changesFileName = form[2].value;
  run.outputFileName = form[3].value;
  openJobFiles();
  writeLine(kWarningsChannel, "--[USING FILES " + run.sourceFileName + " " + run.changesFileName +
                                  " " + run.outputFileName + "]--");
}
