// Batch runs of job M on files written into a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "test_util.h"

namespace genmerge_test {

// The warnings of the command language, as the program writes them.
inline const std::string kInsertWarning = "INSERT command should specify # of lines to include";
inline const std::string kNonNumeric = "NON-NUMERIC IN LINE NUMBER FIELD";
inline const std::string kMissing = "STRING/LABEL MISSING";
inline const std::string kNotCommand = "TESK COMMAND MUST BEGIN WITH 'I' OR 'B'";
inline const std::string kReplaceWarning =
    "REPLACE command must be followed by 'BLOCK' or # of lines";

struct MergeRun {
  int status = -1;
  std::vector<std::string> out;       // lines of NEW.BAS
  std::string outBytes;               // NEW.BAS as written
  std::vector<std::string> warnings;  // WARNING without its "--[" header lines
  std::string stdoutText;
};

// Writes SRC.BAS and MRG.MRG as given and runs /B/M SRC MRG NEW, with extra
// positional words after NEW.
inline MergeRun runMergeBytes(const testutil::TempDir& dir, const std::string& sourceBytes,
                              const std::string& mergeBytes,
                              const std::vector<std::string>& extraWords = {}) {
  dir.write("SRC.BAS", sourceBytes);
  dir.write("MRG.MRG", mergeBytes);
  std::vector<std::string> args = {"/B/M", "SRC", "MRG", "NEW"};
  args.insert(args.end(), extraWords.begin(), extraWords.end());
  testutil::JobRun r = testutil::runJob(dir, args, "NEW.BAS");
  MergeRun m;
  m.status = r.run.status;
  m.stdoutText = r.run.out;
  m.outBytes = r.output;
  m.out = r.outputLines;
  m.warnings = r.warnings;
  return m;
}

// The same with CR LF after every line of both files.
inline MergeRun runMerge(const testutil::TempDir& dir, const std::vector<std::string>& source,
                         const std::vector<std::string>& merge,
                         const std::vector<std::string>& extraWords = {}) {
  return runMergeBytes(dir, testutil::crlf(source), testutil::crlf(merge), extraWords);
}

// "S1" .. "Sn".
inline std::vector<std::string> numberedSource(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("S" + std::to_string(i));
  return lines;
}

// The lines joined by single blanks, for compact expectations.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) s += ' ';
    s += lines[i];
  }
  return s;
}

// The bytes of a fixture file below tests/fixtures/genmerge.
inline std::string fixture(const std::string& name) {
  return testutil::readFile(testutil::testDir() + "/fixtures/genmerge/" + name);
}

}  // namespace genmerge_test
