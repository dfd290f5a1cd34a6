// RENUM as the interpreter does it: the lines from OLD on numbered NEW,
// NEW+STEP, ..., and every line number the program refers to (GOTO,
// GOSUB, THEN, ELSE, ON ... GOTO lists, RESTORE, RESUME, RUN, LIST, ERL
// comparisons...) following its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "basicfile/tokenized_program.h"

struct RenumberRange {
  uint32_t newStart = 10;
  bool oldGiven = false;  // false: from the first line
  uint32_t oldStart = 0;
  uint32_t step = 10;
};

// Parses "NEW[,OLD[,STEP]]" (each may be empty: "100,,5"); false with the
// reason when a part is no line number (0 to 65529; STEP 1 or more).
bool parseRenumberRange(const std::string& text, RenumberRange& range, std::string& reason);

// Renumbers lines (ascending) in place. A reference to a line that is not
// in the program stays as it is and adds its note, as RENUM reports it
// ("Undefined line 90 in 40", the line's old number). False, the lines
// untouched, with the reason when the new numbers would reorder the lines or
// pass 65529.
bool renumberLines(std::vector<ProgramLine>& lines, const RenumberRange& range,
                   std::vector<std::string>& notes, std::string& reason);

// The same on a listing, changing only the digits of the numbers: every
// other byte (spacing, case, remarks, line ends, anything after a Ctrl-Z)
// stays. False, text untouched, with the reason also when a line cannot be
// tokenized or the lines do not ascend.
bool renumberListing(std::string& text, const RenumberRange& range, std::vector<std::string>& notes,
                     std::string& reason);
