// Job F on OLD|||NEW, then job L on OLD with the merge file it wrote. For
// versions the format can carry, L gives NEW back.
#include "fuzz_util.h"
#include "textio/scanners.h"

namespace {

// A version the merge file carries line for line: it starts with a numbered
// line, its numbers are all-digit words that ascend, and no line could be
// taken for something else by the merge reader (a documentation line, a
// lone number, a continuation, a numeric label).
bool carriable(const std::vector<std::string>& lines) {
  double last = 0;
  bool first = true;
  for (const auto& line : lines) {
    if (line.find('_') != std::string::npos) return false;
    std::string word;
    int pos = 0;
    findFirstWord(line, word, pos);
    if (first && word.empty()) return false;
    if (word.empty()) continue;
    if (word[0] == '*' || word.back() == ':') return false;
    if (isNumber(word)) {
      double n = numericValue(word);
      if (n <= last || n >= 99999999) return false;
      std::string t = line;
      trimBlanks(t);
      if (t == word) return false;
      last = n;
    } else if (first) {
      return false;
    }
    first = false;
  }
  return lines.size() < 300;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitParts(data, size, 2);
  fuzz::runTesk({"/B/F", "OLD", "NEW", "CHG"}, {{"OLD.BAS", parts[0]}, {"NEW.BAS", parts[1]}});
  std::string merge = fuzz::readFile("CHG.MRG");
  auto oldLines = fuzz::textLines(parts[0]), newLines = fuzz::textLines(parts[1]);
  if (!carriable(oldLines) || !carriable(newLines)) return 0;
  fuzz::runTesk({"/B/L", "OLD", "CHG", "OUT"}, {{"OLD.BAS", parts[0]}, {"CHG.MRG", merge}});
  if (fuzz::textLines(fuzz::readFile("OUT.BAS")) != newLines)
    fuzz::broken("L with the merge file of F does not give NEW");
  return 0;
}
