// Runs the real program in-process on files made from fuzz input: plain
// mode, no keys (end of input), a pinned clock, a scratch directory;
// standard input and output are /dev/null (for "-" in the Unix form), and
// the lines for standard error are collected, not shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Each target's entry point: libFuzzer calls it, and so does the replay of
// fuzz/regressions in the ordinary test build (fuzz/replay_main.cc).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Splits data at every "|||" into at most max parts.
std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t max);
// Writes the files into the scratch directory (emptied first), runs the
// program with these arguments and returns its exit status.
int runTesk(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& files);
// Whether a temporary output file (".tesk-*") is left in the scratch
// directory.
bool temporaryFilesLeft();
// A file of the scratch directory ("" when missing).
std::string readFile(const std::string& name);
// Lines as the program reads them (CR LF, LF, CR; Ctrl-Z ends the text).
std::vector<std::string> textLines(const std::string& bytes);
// Stops the fuzzer with a message when an invariant does not hold.
[[noreturn]] void broken(const char* what);
// Removes the scratch directory (the replay's last act; the fuzzer leaves
// it, as it never returns).
void removeScratch();

}  // namespace fuzz
