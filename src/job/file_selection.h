// A job's file form, the opening of its three files with the
// replacement-name recovery, and the status line.
#pragma once

#include <string>

#include "config/settings.h"
#include "config/tables.h"
#include "textio/channels.h"

// How the Unix form opens a job's files; all off in the DOS form.
struct UnixOpening {
  // Names exactly as given, no default extension, and no prompt: a file
  // that cannot be opened is one line on standard error and ends the job.
  bool active = false;
  bool discardOutput = false;            // a dry run: the output goes nowhere
  bool keepLineEnd = true;               // output lines end as the first line of
                                         // SOURCE does (of NEW in file compare)
  LineEnd lineEnd = LineEnd::CrLf;       // otherwise they end so
  std::string sourceOperand = "SOURCE";  // what -i replaces, for messages
  int saveForm = 0;  // --tokenize: the output saved as a program (a BasicFileForm)
};

// The prompt and help text of one row of the file form.
struct FormTexts {
  const char* prompt;
  const char* help;
};

// The file form of file compare (OLD, NEW, MERGES) and of the two merges
// (SOURCE, MERGE, NEW).
extern const FormTexts kCompareFormTexts[kFileFormRows];
extern const FormTexts kMergeFormTexts[kFileFormRows];

// One job: a row of the driver's job table. A job with files has a title and
// form texts; the configuration screen has neither, and no option.
struct Job {
  char letter;                 // its main-menu letter
  const char* option;          // its command-line option ("/F"), or nullptr
  const char* title;           // the title of its file form, or nullptr
  const FormTexts* formTexts;  // kFileFormRows rows, or nullptr
  bool compareMode;            // the second file is a NEW version, the third a merge file
  void (*run)();               // the whole job
};

struct FileSelection {
  std::string jobTitle;
  std::string fileMenuChoice;  // "E", "R" or "Q"
  bool openFailed = false;     // the user quit at the replacement-name prompt
  UnixOpening unixOpening;
};

extern FileSelection fileSelection;

// Sets the prompts and help texts of the file form for a job: compare true
// for file compare, false for the two merges.
void setFileFormTexts(bool compare);
// The part every job with files shares: the job's file form and the opening
// of its three files; unless the user quit there, work; then channels 1 and
// 2 are closed (the driver flushes and closes channel 3).
void runWithFiles(const Job& job, void (*work)());
void selectFiles();
void addDefaultExtensions();
void drawStatusLabels();
// Opens the three job files (the replacement-name recovery in the DOS form),
// and THEIRS on channel 6 when the run names one, and starts the job's
// readers (startLineReaders, with jobReaderSettings) and counters; "Q" in
// fileMenuChoice when it failed.
void openJobFiles();
// The Unix form's line for a file that cannot be opened:
// "tesk: NAME: TEXT (N)", TEXT the system's own where there is one.
void reportUnixOpenError(int error, const std::string& name);
