// Job L: applies a line-number merge file to a source file.
#pragma once

#include "textio/file_selection.h"

extern const Job kLineNumberMergeJob;

void runLineNumberMerge();
