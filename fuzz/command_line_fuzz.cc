// The command line: any words, any bytes. The run must end with one of the
// designed statuses.
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= text.size() && args.size() < 64) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    args.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  int status = fuzz::runTesk(args, {{"SRC.BAS", "10 A\r\n20 B\r\n"}, {"MRG.MRG", "15 C\r\n"}});
  if (status != 0 && status != 1 && status != 2) fuzz::broken("unexpected exit status");
  return 0;
}
