// The lines of a line-number merge file that file compare composes, built
// from the current docChar when they are written.
#pragma once

#include <string>

std::string insertingLine();
std::string deletingLine();
std::string replacingLine();
std::string firstDifferentMarkerLine();
// Writes the four header lines for OLD and NEW through the output writer.
void writeMergeHeader();
