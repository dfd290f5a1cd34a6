// Placeholder until this part of the program is written.
#include "linemerge/line_number_merge.h"

void runLineNumberMerge() {}
