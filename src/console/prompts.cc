// Placeholder until this part of the program is written.
#include "console/prompts.h"

void menuPrompt(int, int, const std::string&, const std::string&, std::string& choice) { choice = "Q"; }
void editField(int, int, const std::string&, int, std::string&) {}
void showField(const std::string&, int, int, int) {}
void showMessage(const std::string&) {}
