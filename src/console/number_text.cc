#include "console/number_text.h"

bool isNumber(std::string_view text) {
  // One run of digits with blanks around it: the common case is a bare word.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const size_t start = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == start) return false;
  while (i < n && text[i] == ' ') ++i;
  return i == n;
}
