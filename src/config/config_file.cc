// Placeholder until this part of the program is written.
#include "config/config_file.h"

void readConfigFile() {}
bool saveConfigFile() { return true; }
