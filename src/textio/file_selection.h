// A job's file form, the opening of its three files with the
// replacement-name recovery, and the status line.
#pragma once

#include <string>

#include "config/settings.h"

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
void openJobFiles();
