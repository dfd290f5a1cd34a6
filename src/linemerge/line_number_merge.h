// Job L: applies a line-number merge file to a source file.
#pragma once

#include "job/file_selection.h"

// Job L's row of the job table: letter L, option /L, the merge file form.
extern const Job kLineNumberMergeJob;

void runLineNumberMerge();
