// The lines of a line-number merge file that file compare composes, built
// from the current docChar when they are written.
#pragma once

#include <string>

std::string insertingLine();
std::string deletingLine();
std::string replacingLine();
std::string firstDifferentMarkerLine();
// The lone line number that deletes logical line lineNo: its shortest
// decimal form; a number that is not whole gets labelTerminator after it
// ("1.5:"), since only a word of digits or a numeric label takes a number.
std::string deletionLine(double lineNo);
// The date stamp text of the header: month-day-year without leading zeros,
// or "unknown" when the date cannot be read (month -1).
std::string fileDateText(int month, int day, int year);
// Writes the four header lines for OLD and NEW through the output writer;
// title, when not empty, in place of the first ("* ----[ TESK merge ]----").
void writeMergeHeader(const std::string& title = {});
