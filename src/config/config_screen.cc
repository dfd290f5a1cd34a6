// Placeholder until this part of the program is written.
#include "config/config_screen.h"

void runConfigureScreen() {}
