// The whole number a number field of a form takes, and the scanners with
// it (scanners.h): one run of digits with blanks around it.
#pragma once

#include <string_view>

// True for one run of the digits 0 to 9 with blanks (spaces) around it
// ("  007 "): no sign, no point, not empty.
bool isNumber(std::string_view text);
