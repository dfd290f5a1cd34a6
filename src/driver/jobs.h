// The job table: every job of the main menu and the command line, in menu
// order. A new job is one row here and its own folder.
#pragma once

#include <string>

#include "textio/file_selection.h"

// The job of a menu letter or a run state menuChoice ("L"); nullptr for none.
const Job* jobForLetter(const std::string& letter);
// The jobs whose option occurs in text (parseCommandLine's test), and the
// last of them.
int jobOptionsIn(const std::string& text, const Job*& chosen);
