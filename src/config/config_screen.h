// Job C: the configuration form with its E)dit, S)ave, Q)uit loop.
#pragma once

#include "textio/file_selection.h"

extern const Job kConfigureJob;

void runConfigureScreen();
