// The job table: every job of the main menu and the command line, in menu
// order, and the bracket every job runs in. A new job is one row here and
// its own folder.
#pragma once

#include <string>

#include "job/file_selection.h"

// The job of a menu letter or a run state menuChoice ("L"); nullptr for none.
const Job* jobForLetter(const std::string& letter);
// The jobs whose option occurs in text (parseCommandLine's test), and the
// last of them.
int jobOptionsIn(const std::string& text, const Job*& chosen);

// What runJob keeps for the end of the run; resetAllState starts it afresh.
struct JobRuns {
  bool withFiles = false;  // a job with files drew the status line this run
};
extern JobRuns jobRuns;

// One job with the driver's bracket: the function header, compareMode, the
// job, then the flush and close of channel 3 and the normal colours.
void runJob(const Job& job);
// The capacity of the line arrays from maxPhysicalLines (1 to 32767), in
// run.physicalLineCapacity; the readers size the arrays when a job starts.
void sizeLineArrays();
