/*
 * Cuts a version into logical lines in one pass, then judges whether its numbers can pair them
 * with another version's. Two things pass from line to line in layoutOf: whether the line before
 * was continued, and the last number taken. The lengths are worked out afterwards, when all starts
 * are known.
 */
#include "linemerge/number_layout.h"

#include <algorithm>
#include <string>

#include "config/settings.h"
#include "textio/line_readers.h"
#include "textio/scanners.h"

namespace {

std::string_view firstWordOf(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t end = line.find(' ', start);
  return line.substr(start, end == std::string_view::npos ? end : end - start);
}

// The number a line whose first word is word takes, when it takes one in
// range.
bool takesNumber(std::string_view word, double& number) {
  if (!digitWordValue(word, number) && !isLineNumberWord(word, settings.labelTerminator, number))
    return false;
  return number < kEndLineNumber;
}

// Whether the line ends with the continuation character; most lines do not
// hold it at all.
bool continues(std::string_view line) {
  const std::string& cont = settings.continuationChar;
  // An empty continuation character would be found in every line, so it is ruled out first.
  if (cont.empty() || line.find(cont) == std::string_view::npos) return false;
  return endsWithContinuation(line, cont, settings.remarkStart);
}

}  // namespace

ProgramLayout layoutOf(std::span<const std::string_view> lines) {
  ProgramLayout layout;
  bool continued = false;
  double last = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // Saved before continued is set for this line: the line before decides whether a number here
    // counts.
    const bool wasContinued = continued;
    const std::string_view word = firstWordOf(line);
    continued = !word.empty() && continues(line);
    double number = 0;
    if (!word.empty() && !wasContinued && takesNumber(word, number)) {
      // Numbers 10, 20, 20 fail at the third, and a first number of 0 fails against the starting
      // 0.
      if (number <= last) layout.ascending = false;
      last = number;
      layout.anyNumber = true;
      layout.logicalLines.push_back({static_cast<int64_t>(i), number});
    } else if (layout.logicalLines.empty()) {
      // Reached at the first line only, since that line adds an entry either way; so the start is
      // 0.
      layout.logicalLines.push_back({0, 0});
    }
  }
  const int64_t total = static_cast<int64_t>(lines.size());
  for (size_t k = 0; k < layout.logicalLines.size(); ++k) {
    // Starts 0 and 2 in a file of five lines give lengths 2 and 3.
    const int64_t end =
        k + 1 < layout.logicalLines.size() ? layout.logicalLines[k + 1].firstLine : total;
    layout.longestLogical = std::max(layout.longestLogical, end - layout.logicalLines[k].firstLine);
  }
  return layout;
}

bool numbersDecide(const ProgramLayout& layout, int capacity) {
  if (layout.logicalLines.empty()) return true;
  return layout.anyNumber && layout.ascending && layout.longestLogical <= capacity;
}

bool numbersDecide(std::span<const std::string_view> lines, int capacity) {
  return numbersDecide(layoutOf(lines), capacity);
}
