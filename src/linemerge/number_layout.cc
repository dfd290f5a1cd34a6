#include "linemerge/number_layout.h"

#include <algorithm>
#include <string>

#include "config/settings.h"
#include "textio/scanners.h"

namespace {

// The number line takes, when it takes one in range.
bool takesNumber(std::string_view line, std::string& word, double& number) {
  int pos = 0;
  findFirstWord(line, word, pos);
  if (pos == 0) return false;
  return isLineNumberWord(word, settings.labelTerminator, number) && number < kEndLineNumber;
}

}  // namespace

ProgramLayout layoutOf(std::span<const std::string_view> lines) {
  ProgramLayout layout;
  std::string word;
  bool continued = false;
  double last = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const bool continues = continued;
    const bool blank = line.find_first_not_of(' ') == std::string_view::npos;
    continued =
        !blank && endsWithContinuation(line, settings.continuationChar, settings.remarkStart);
    double number = 0;
    if (!blank && !continues && takesNumber(line, word, number)) {
      if (number <= last) layout.ascending = false;
      last = number;
      layout.anyNumber = true;
      layout.logicalLines.push_back({static_cast<int64_t>(i), number});
    } else if (layout.logicalLines.empty()) {
      layout.logicalLines.push_back({0, 0});
    }
  }
  const int64_t total = static_cast<int64_t>(lines.size());
  for (size_t k = 0; k < layout.logicalLines.size(); ++k) {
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
