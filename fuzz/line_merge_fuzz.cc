// Job L on SOURCE|||MERGE|||INCLUDE (the merge file may include INC.MRG).
// When neither merge part holds a numbered line, every source line from the
// first numbered one on reaches the NEW file unchanged.
#include <algorithm>

#include "basicfile/tokenized_program.h"
#include "config/settings.h"
#include "fuzz_util.h"
#include "textio/scanners.h"

namespace {

// The first physical line (0-based) that takes a number above 0, read the
// way the source reader reads: blank lines clear continuation, a continued
// line takes no number.
size_t firstNumberedLine(const std::vector<std::string>& lines) {
  bool continued = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string word;
    int pos = 0;
    findFirstWord(lines[i], word, pos);
    if (word.empty()) {
      continued = false;
      continue;
    }
    bool was = continued;
    continued = endsWithContinuation(lines[i], "_", "'");
    if (was) continue;
    double n = 0;
    // Numbers at or above 99999999 are text of the logical line before them.
    if (isLineNumberWord(word, ":", n) && n > 0 && n < 99999999) return i;
  }
  return lines.size();
}

bool holdsNumberedLine(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    std::string word;
    int pos = 0;
    findFirstWord(line, word, pos);
    double n = 0;
    if (isLineNumberWord(word, ":", n)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitParts(data, size, 3);
  // A first byte of GW-BASIC's tokenized or protected form makes SOURCE a
  // program file, read as its listing or refused (the basic_file target's
  // ground): the invariants here are those of text.
  if (basicFileForm(parts[0]) != BasicFileForm::Ascii) return 0;
  fuzz::runTesk({"/B/L", "SRC", "MRG", "NEW"},
                {{"SRC.BAS", parts[0]}, {"MRG.MRG", parts[1]}, {"INC.MRG", parts[2]}});
  auto source = fuzz::textLines(parts[0]);
  if (holdsNumberedLine(fuzz::textLines(parts[1])) || holdsNumberedLine(fuzz::textLines(parts[2])))
    return 0;
  auto out = fuzz::textLines(fuzz::readFile("NEW.BAS"));
  size_t first = firstNumberedLine(source);
  size_t keep = source.size() - first;
  if (out.size() < keep) fuzz::broken("numbered source lines lost");
  if (!std::equal(source.begin() + static_cast<long>(first), source.end(),
                  out.end() - static_cast<long>(keep)))
    fuzz::broken("numbered source lines changed");
  return 0;
}
