// The command line: any words, any bytes, as argument vectors (one argument
// a line of the input). The first byte picks the form: 'U' the Unix form,
// the arguments after a job option that the next byte picks; anything else
// the arguments as they stand (the DOS form, or the Unix form when the
// first begins with "-"). The run must end with one of the program's
// statuses; a run that ends with trouble changes no input; no temporary
// file is left (unless the arguments name a file like one).
#include <algorithm>
#include <cctype>

#include "fuzz_util.h"

namespace {

const char* const kUnixJobs[] = {"--compare", "--apply", "--edit"};
const std::string kSource = "10 A\r\n20 B\r\n";
const std::string kMerge = "15 C\r\n";

std::vector<std::string> argumentLines(const std::string& text) {
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= text.size() && args.size() < 64) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    args.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return args;
}

// Whether an argument holds ".tesk-" in any case: a file the run was told
// to write may then look like a temporary one.
bool namesLikeTemporary(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](std::string arg) {
    for (char& c : arg) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return arg.find(".tesk-") != std::string::npos;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  const bool unixForm = size >= 2 && text[0] == 'U';
  if (unixForm) {
    args.push_back(kUnixJobs[static_cast<unsigned char>(text[1]) % 3]);
    std::vector<std::string> rest = argumentLines(text.substr(2));
    args.insert(args.end(), rest.begin(), rest.end());
  } else {
    args = argumentLines(text);
  }
  int status = fuzz::runTesk(args, {{"SRC.BAS", kSource}, {"MRG.MRG", kMerge}});
  if (status != 0 && status != 1 && status != 2) fuzz::broken("unexpected exit status");
  if (!namesLikeTemporary(args) && fuzz::temporaryFilesLeft())
    fuzz::broken("a temporary file was left");
  if (unixForm && status == 2 &&
      (fuzz::readFile("SRC.BAS") != kSource || fuzz::readFile("MRG.MRG") != kMerge))
    fuzz::broken("a run that ended with trouble changed an input");
  return 0;
}
