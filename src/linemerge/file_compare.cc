// Placeholder until this part of the program is written.
#include "linemerge/file_compare.h"

void runFileCompare() {}
void restoreDocLine(std::string&) {}
