// Placeholder until this part of the program is written.
#include "console/keys.h"

int readKey() { return kKeyEndOfInput; }
bool keyWaiting() { return false; }
void scriptKeys(const std::string&) {}
void resetKeys() {}
