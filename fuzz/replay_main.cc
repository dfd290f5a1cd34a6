// The replay of a fuzz target without libFuzzer, for the ordinary test
// build: every file named and every file in every folder named (in name
// order) goes once through the target's entry point, after the empty
// input. An invariant that does not hold aborts with its message, as under
// the fuzzer, and the test fails.
//   TARGET_replay FILE_OR_FOLDER...
// A folder that does not exist (a target that has never broken) is said
// and passed over.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_util.h"

namespace {

using Input = std::pair<std::string, std::string>;  // name, bytes

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The inputs a command-line operand names, read now: the target changes
// the current directory.
void collect(const std::filesystem::path& operand, std::vector<Input>& inputs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(operand, ec)) {
    inputs.emplace_back(operand.string(), bytesOf(operand));
    return;
  }
  if (!fs::is_directory(operand, ec)) {
    std::fprintf(stderr, "no %s: nothing to replay from there\n", operand.c_str());
    return;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(operand, ec)) {
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) inputs.emplace_back(file.string(), bytesOf(file));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Input> inputs{{"the empty input", ""}};
  for (int i = 1; i < argc; ++i) collect(std::filesystem::absolute(argv[i]), inputs);
  for (const auto& [name, bytes] : inputs) {
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", name.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  fuzz::removeScratch();
  std::fprintf(stderr, "%zu inputs replayed, every invariant held\n", inputs.size());
  return 0;
}
