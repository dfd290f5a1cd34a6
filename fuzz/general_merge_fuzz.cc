// Job M on SOURCE|||MERGE; then the same BLOCK commands with KEEP as their
// only action, which must write the source unchanged.
#include "basicfile/tokenized_program.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitParts(data, size, 2);
  // A first byte of GW-BASIC's tokenized or protected form makes SOURCE a
  // program file, read as its listing or refused (the basic_file target's
  // ground): the invariants here are those of text.
  if (basicFileForm(parts[0]) != BasicFileForm::Ascii) return 0;
  fuzz::runTesk({"/B/M", "SRC", "MRG", "NEW"}, {{"SRC.BAS", parts[0]}, {"MRG.MRG", parts[1]}});
  std::string keepOnly;
  for (const auto& line : fuzz::textLines(parts[1])) {
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] != 'B') continue;
    keepOnly += line.substr(first) + "\r\nKEEP\r\n";
  }
  fuzz::runTesk({"/B/M", "SRC", "MRG", "NEW"}, {{"SRC.BAS", parts[0]}, {"MRG.MRG", keepOnly}});
  if (fuzz::textLines(fuzz::readFile("NEW.BAS")) != fuzz::textLines(parts[0]))
    fuzz::broken("KEEP blocks changed the source");
  return 0;
}
