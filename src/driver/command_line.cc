/*
 * Turns the arguments into one upper-cased text and fills run and settings from it. Options are
 * searched for in the whole text, while file names are taken by position from its words. A failed
 * check goes to abortRun, which does not return, so the steps after it can rely on what was
 * checked.
 */
#include "driver/command_line.h"

#include "config/run_state.h"
#include "config/settings.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "driver/jobs.h"
#include "driver/title_screen.h"
#include "textio/scanners.h"

namespace {

constexpr int kCommandWords = 20;

bool occurs(const std::string& text, const char* option) {
  return text.find(option) != std::string::npos;
}

// The number of "/T=" at 0-based p: from p + 3 to the first "/" after the
// "/", else the first blank, else the end of the text.
int64_t sampleLimitAt(const std::string& text, size_t p) {
  size_t end = text.find('/', p + 1);
  if (end == std::string::npos) end = text.find(' ', p + 1);
  if (end == std::string::npos) end = text.size();
  size_t start = p + 3;
  std::string number = end > start ? text.substr(start, end - start) : "";
  return roundToInteger(numericValue(number));
}

std::string buildCommandText(const std::vector<std::string>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  size_t first = text.find_first_not_of(' ');
  // For empty or all-blank text the search gives npos and everything is erased, which later brings
  // up the title screen.
  text.erase(0, first == std::string::npos ? text.size() : first);
  upperCaseInPlace(text);
  return text;
}

std::string wordOr(const std::vector<std::string>& words, int index, const char* fallback) {
  const std::string& word = wordAt(words, index);
  return word.empty() ? fallback : word;
}

}  // namespace

void abortRun(const std::string& message) {
  beep();
  const int n = static_cast<int>(message.size());
  // From 61 characters on the indent is 0, so it cannot go negative; a 41-character message gets
  // (61 - 41) / 2 = 10.
  const int indent = n + 17 >= 78 ? 0 : static_cast<int>(roundToInteger((61 - n) / 2.0));
  printLine(std::string(static_cast<size_t>(indent), ' ') + message + "  Aborting.");
  showUsage();
  endProgram(2);
}

void parseCommandLine(const std::vector<std::string>& arguments) {
  const std::string text = buildCommandText(arguments);
  const bool batch = occurs(text, "/B");
  const Job* job = nullptr;
  const int jobOptions = jobOptionsIn(text, job);
  run.removeComments = occurs(text, "/RC");
  if (jobOptions >= 2) abortRun("Can not use more than one of /F /L /M.");
  run.menuChoice = job ? std::string(1, job->letter) : "";
  // A batch run never asks the main menu, so the letter must come from an option.
  if (run.menuChoice.empty() && batch) abortRun("Must specify one of /F /L /M to run batch.");
  run.batchMode = batch;

  std::vector<std::string> words;
  int count = 0;
  splitWords(text, words, count, kCommandWords);
  // Skips leading words that hold a "/"; k stops at the source name. With "/L /B A B C", k is 3
  // and the output name is word 5.
  int k = 1;
  while (k <= count && words[static_cast<size_t>(k)].find('/') != std::string::npos) ++k;
  if (batch && wordAt(words, k + 2).empty())
    abortRun("Must specify all three file arguments to run batch.");
  if (text.empty()) showTitleScreen();
  run.configFileName = wordOr(words, k + 4, "TESK.CFG");
  settings.warningsFileName = wordAt(words, k + 3);
  run.outputFileName = wordOr(words, k + 2, "SC");
  run.changesFileName = wordOr(words, k + 1, "SC");
  run.sourceFileName = wordOr(words, k, "SC");
  size_t t = text.find("/T=");
  // Without "/T=" the limit is 0.
  run.sampleLimit = t == std::string::npos ? 0 : sampleLimitAt(text, t);
}
