// A job's file form, the opening of its three files with the
// replacement-name recovery, and the status line.
#pragma once

#include <string>

#include "textio/channels.h"

// How the Unix form opens a job's files; all off in the DOS form.
struct UnixOpening {
  // Names exactly as given, no default extension, and no prompt: a file
  // that cannot be opened is one line on standard error and ends the job.
  bool active = false;
  bool discardOutput = false;       // a dry run: the output goes nowhere
  bool keepLineEnd = true;          // output lines end as the first line of
                                    // SOURCE does (of NEW in file compare)
  LineEnd lineEnd = LineEnd::CrLf;  // otherwise they end so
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
void selectFiles();
void addDefaultExtensions();
void drawStatusLabels();
// Opens the three job files (the replacement-name recovery in the DOS form)
// and resets the per-job counters; "Q" in fileMenuChoice when it failed.
void openJobFiles();
// The Unix form's line for a file that cannot be opened:
// "tesk: NAME: TEXT (N)", TEXT the system's own where there is one.
void reportUnixOpenError(int error, const std::string& name);
