// Job C: the configuration form with its E)dit, S)ave, Q)uit loop.
#pragma once

// Shows the configuration form and runs its menu: E edits the values, S
// saves them to the configuration file, Q (or the end of input) ends.
void runConfigureScreen();
