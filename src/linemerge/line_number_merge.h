// Job L: applies a line-number merge file to a source file.
#pragma once

#include "job/file_selection.h"

// Job L's row of the job table: letter L, option /L, the merge file form.
extern const Job kLineNumberMergeJob;

void runLineNumberMerge();
// The walk over the source (channel 1) and the merge file (channel 2) by
// line number, once they are open.
void mergeByLineNumbers();
