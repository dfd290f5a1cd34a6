// Placeholder until this part of the program is written.
#include "driver/driver.h"

int runProgram(const std::vector<std::string>&) { return 0; }
void mainMenu() {}
void resetAllState() {}
