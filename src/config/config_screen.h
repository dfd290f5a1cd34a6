// Job C: the configuration form with its E)dit, S)ave, Q)uit loop.
#pragma once

void runConfigureScreen();
