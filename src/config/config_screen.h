// Job C: the configuration form with its E)dit, S)ave, Q)uit loop.
#pragma once

#include "textio/file_selection.h"

// Job C's row of the job table: letter C, no option and no file form.
extern const Job kConfigureJob;

void runConfigureScreen();
