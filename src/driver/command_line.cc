// Placeholder until this part of the program is written.
#include "driver/command_line.h"
#include "driver/run_state.h"
#include "console/program_end.h"

RunState run;
void splitWords(const std::string&, std::vector<std::string>& words, int& count, int capacity) {
  words.assign(capacity + 2, "");
  count = 0;
}
void parseCommandLine(const std::vector<std::string>&) {}
void showUsage() {}
void abortRun(const std::string&) { endProgram(2); }
