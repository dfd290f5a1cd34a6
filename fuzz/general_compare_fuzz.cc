// --compare OLD|||NEW in the Unix form (the general form forced, or the
// form chosen by the versions), then --apply OLD with the file it wrote:
// NEW comes back byte for byte, whatever the two hold. Only where compare
// warned that no merge file can carry NEW (mixed line ends, a Ctrl-Z) must
// the lines alone come back.
#include "basicfile/tokenized_program.h"
#include "fuzz_util.h"

namespace {

// The warnings log holds more than its two header lines.
bool warned() {
  const std::string log = fuzz::readFile("W");
  return fuzz::textLines(log).size() > 2;
}

void roundTrip(const std::vector<std::string>& parts, bool forceGeneral) {
  std::vector<std::string> compare = {"--compare", "OLD.BAS", "NEW.BAS", "-o",
                                      "CHG.MRG",   "-w",      "W"};
  if (forceGeneral) compare.push_back("--format=general");
  const int status = fuzz::runTesk(compare, {{"OLD.BAS", parts[0]}, {"NEW.BAS", parts[1]}});
  if (status == 2) fuzz::broken("--compare failed");
  const bool lossy = warned();
  const std::string merge = fuzz::readFile("CHG.MRG");
  if (fuzz::runTesk({"--apply", "OLD.BAS", "CHG.MRG", "-o", "OUT.BAS"},
                    {{"OLD.BAS", parts[0]}, {"CHG.MRG", merge}}) == 2)
    fuzz::broken("--apply failed");
  const std::string out = fuzz::readFile("OUT.BAS");
  if (lossy) {
    if (fuzz::textLines(out) != fuzz::textLines(parts[1]))
      fuzz::broken("--apply with the compare file does not give NEW's lines");
  } else if (out != parts[1]) {
    fuzz::broken("--apply with the compare file does not give NEW byte for byte");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitParts(data, size, 2);
  // A first byte of GW-BASIC's tokenized or protected form makes a version
  // a program file, read as its listing or refused (the basic_file target's
  // ground): the round trip here is that of text.
  for (const std::string& part : parts) {
    if (basicFileForm(part) != BasicFileForm::Ascii) return 0;
  }
  roundTrip(parts, true);
  roundTrip(parts, false);
  return 0;
}
