// A job's file form, the opening of its three files with the
// replacement-name recovery, and the status line.
#pragma once

#include <string>

struct FileSelection {
  std::string jobTitle;
  std::string fileMenuChoice;  // "E", "R" or "Q"
  bool openFailed = false;     // the user quit at the replacement-name prompt
};

extern FileSelection fileSelection;

// Sets the prompts and help texts of the file form for a job: compare true
// for file compare, false for the two merges.
void setFileFormTexts(bool compare);
void selectFiles();
void addDefaultExtensions();
void drawStatusLabels();
void openJobFiles();
