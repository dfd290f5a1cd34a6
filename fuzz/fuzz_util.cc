/*
 * Runs the program inside the fuzzer's own process and hands the targets what it left behind. A
 * run empties the scratch directory, writes its input files there, resets the program's state and
 * calls it with output captured. The next run wipes that directory, so a target must read a result
 * before it starts another run.
 */
#include "fuzz_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/clock.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "driver/driver.h"
#include "textio/error_output.h"

namespace fuzz {

namespace {

const std::string& scratch() {
  // Made on first use and kept for the life of the process; mkdtemp fills in the X's in place, so
  // the template must be a writable array.
  static const std::string dir = [] {
    char tmpl[] = "/tmp/tesk-fuzz.XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

// Standard input and output of the process on /dev/null, once: "-" in the
// Unix form reads nothing and writes nowhere, and never waits.
void quietStandardStreams() {
  static const bool done = [] {
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0) std::abort();
    dup2(fd, 0);
    dup2(fd, 1);
    // If descriptor 0 or 1 was closed, open may return that very number, and closing it would undo
    // the dup2.
    if (fd > 1) close(fd);
    return true;
  }();
  (void)done;
}

}  // namespace

std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t max) {
  std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  // Stops one short of max, so the last part keeps further separators: with max 2, "a|||b|||c"
  // gives "a" and "b|||c".
  while (parts.size() + 1 < max) {
    size_t at = all.find("|||", start);
    if (at == std::string::npos) break;
    parts.push_back(all.substr(start, at - start));
    start = at + 3;
  }
  parts.push_back(all.substr(start));
  while (parts.size() < max) parts.emplace_back();
  return parts;
}

int runTesk(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& files) {
  namespace fs = std::filesystem;
  const std::string& dir = scratch();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  for (const auto& [name, bytes] : files) {
    std::ofstream f(dir + "/" + name, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (chdir(dir.c_str()) != 0) std::abort();
  resetAllState();
  // Pinned after the reset, so that the reset cannot undo it.
  clockState.pinned = true;
  clockState.pinnedTime = 648000000;
  scriptKeys("");
  quietStandardStreams();
  std::string out, err;
  terminal.capture = &out;
  errorOutput.capture = &err;
  int status = runProgram(args);
  // The captures point at locals of this call and must not outlive it.
  terminal.capture = nullptr;
  errorOutput.capture = nullptr;
  return status;
}

bool temporaryFilesLeft() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(scratch(), ec)) {
    if (entry.path().filename().string().rfind(".tesk-", 0) == 0) return true;
  }
  return false;
}

std::string readFile(const std::string& name) {
  std::ifstream f(scratch() + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> textLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  // True while text follows the last line end: "A\r\n" gives one line, "A" also one.
  bool open = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
      open = true;
    }
  }
  if (open) lines.push_back(cur);
  return lines;
}

void removeScratch() {
  std::error_code ec;
  // Steps out first, since runTesk made the scratch directory the current one.
  if (chdir("/") == 0) std::filesystem::remove_all(scratch(), ec);
}

void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
