// Job F: writes the line-number merge file that turns OLD into NEW.
#pragma once

#include <string>

#include "textio/file_selection.h"

// Job F's row of the job table: letter F, option /F, the compare file form.
extern const Job kFileCompareJob;

void runFileCompare();
// A remark made from a documentation line back into one (comments preserved).
void restoreDocLine(std::string& text);
