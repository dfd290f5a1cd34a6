// The configuration file: any bytes, then a line-number merge and a general
// merge under the settings it gives.
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string config(reinterpret_cast<const char*>(data), size);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"TESK.CFG", config},
      {"SRC.BAS", "10 A _\r\n20 B ' note\r\nLABEL: C\r\n30 D\r\n"},
      {"MRG.MRG", "* doc\r\n*$ SET X = 1\r\n15 E\r\n30\r\n"},
      {"CMD.MRG", "BLOCK FROM LABEL LABEL THRU END\r\nREPLACE BLOCK\r\nNEW\r\nENDBLOCK\r\n"}};
  fuzz::runTesk({"/B/L", "SRC", "MRG", "NEW", "W"}, files);
  fuzz::runTesk({"/B/M", "SRC", "CMD", "NEW", "W"}, files);
  return 0;
}
