// The run state shared by the jobs, one instance for the whole run: the job
// chosen, the options and file names of the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunState {
  std::string menuChoice;  // "C", "F", "L", "M", "Q" or empty
  bool batchMode = false;
  bool compareMode = false;
  bool removeComments = false;
  int64_t sampleLimit = 0;
  std::string sourceFileName = "SC";
  std::string changesFileName = "SC";
  std::string outputFileName = "SC";
  std::string configFileName = "TESK.CFG";
  // The three-way merge reads OURS from sourceFileName (channel 1: the file
  // an in-place run replaces, whose line ends the output keeps), BASE from
  // changesFileName (channel 2) and THEIRS from theirsFileName (channel 6).
  std::string theirsFileName;
  // Its conflict labels as given, in the order of git merge-file: OURS,
  // BASE, THEIRS; a label not given is the file's name.
  std::vector<std::string> conflictLabels;
  bool showBaseInConflicts = false;  // conflicts hold the BASE lines too
  int physicalLineCapacity = 400;    // physical lines a job holds of one logical line
};

extern RunState run;

struct ReaderSettings;
// What the line readers take for a job (startLineReaders): the characters
// of settings, the sample limit and the capacity of run.
ReaderSettings jobReaderSettings();
