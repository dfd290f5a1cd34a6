// Placeholder until this part of the program is written.
#include "linemerge/merge_header.h"

std::string insertingLine() { return ""; }
std::string deletingLine() { return ""; }
std::string replacingLine() { return ""; }
std::string firstDifferentMarkerLine() { return ""; }
void writeMergeHeader() {}
