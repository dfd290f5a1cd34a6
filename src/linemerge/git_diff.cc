#include "linemerge/git_diff.h"

#include "config/run_state.h"
#include "config/settings.h"
#include "console/signals.h"
#include "linemerge/file_compare.h"
#include "linemerge/general_compare.h"
#include "textio/channels.h"
#include "textio/output_writer.h"

GitDiff gitDiff;

namespace {

// A file that stands for "no version": git's own name for it.
const char kNoFile[] = "/dev/null";

void writeHeaderLine(std::string line) {
  writeOutputLine(line, writer.newLineCount, false);
}

// The first header line of the merge file's form, then the paths in git's
// a/ and b/ form.
void writeGitHeader(bool general) {
  const std::string& doc = settings.docChar;
  writeHeaderLine(general ? generalHeaderLine() : doc + " ------------[ TESK merge ]-------------");
  writeHeaderLine(doc + " Merge this against a/" + gitDiff.oldPath + " to produce b/" +
                  gitDiff.newPath);
}

// The changes in the form that fits the versions (general for programs that
// are not numbered); for an unmerged path, one line that says so.
void writeGitDiff() {
  if (gitDiff.unmerged) {
    writeHeaderLine(settings.docChar + " Unmerged path " + gitDiff.oldPath);
    return;
  }
  compareInForm(writeGitHeader);
}

}  // namespace

const Job kGitDiffJob = {
    'F', nullptr, "COMPARING FILES - Generating Merge", kCompareFormTexts, true, runGitDiff,
};

bool takeGitDiffArguments(const std::vector<std::string>& arguments) {
  const size_t count = arguments.size();
  if (count != 1 && count != 7 && count != 9) return false;
  gitDiff = GitDiff{};
  gitDiff.oldPath = arguments[0];
  gitDiff.newPath = count == 9 ? arguments[7] : arguments[0];
  gitDiff.unmerged = count == 1;
  run.sourceFileName = gitDiff.unmerged ? kNoFile : arguments[1];
  run.changesFileName = gitDiff.unmerged ? kNoFile : arguments[4];
  return true;
}

void runGitDiff() {
  // git reads the output through a pager or a pipe that may quit early
  // (git diff | head); it takes a diff that died of SIGPIPE for a failure.
  ignoreBrokenPipe();
  setClosedPipeEndsQuietly(true);
  fileCompare.differences = 0;
  fileCompare.showRemoved = true;
  runWithFiles(kGitDiffJob, writeGitDiff);
}

void resetGitDiff() {
  gitDiff = GitDiff{};
}
