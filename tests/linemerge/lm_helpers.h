// Helpers for the line-number merge and file compare tests: batch runs of
// the built binary on CR LF files in a temporary directory.
// Header only: the test build compiles *_test.cc files alone.
#pragma once

#include <string>
#include <vector>

#include "test_util.h"

namespace lmtest {

using Lines = std::vector<std::string>;

// A configuration file of the twelve lines, the built-in defaults but for
// the ones given.
using Config = testutil::ConfigLines;
using testutil::configText;

using JobResult = testutil::JobRun;

// Runs /B/<job> first second output WARNING CFG.TXT with config.
inline JobResult runJob(const testutil::TempDir& dir, const std::string& job,
                        const std::string& first, const std::string& second,
                        const std::string& output, const Config& config = {}) {
  dir.write("CFG.TXT", configText(config));
  return testutil::runJob(dir, {"/B/" + job, first, second, output, "WARNING", "CFG.TXT"}, output);
}

// Job L on SRC.BAS and MRG.MRG (written as CR LF from the lines) into NEW.BAS.
inline JobResult mergeLines(const testutil::TempDir& dir, const Lines& source, const Lines& merge,
                            const Config& config = {}) {
  dir.write("SRC.BAS", testutil::crlf(source));
  dir.write("MRG.MRG", testutil::crlf(merge));
  return runJob(dir, "L", "SRC.BAS", "MRG.MRG", "NEW.BAS", config);
}

// Job F on OLD.BAS and NEW.BAS (written as CR LF from the lines) into OUT.MRG.
inline JobResult compareLines(const testutil::TempDir& dir, const Lines& oldLines,
                              const Lines& newLines, const Config& config = {}) {
  dir.write("OLD.BAS", testutil::crlf(oldLines));
  dir.write("NEW.BAS", testutil::crlf(newLines));
  return runJob(dir, "F", "OLD.BAS", "NEW.BAS", "OUT.MRG", config);
}

// The merge-file lines after the four header lines.
inline Lines changes(const JobResult& result) {
  const Lines& all = result.outputLines;
  if (all.size() < 4) return {};
  return Lines(all.begin() + 4, all.end());
}

}  // namespace lmtest
