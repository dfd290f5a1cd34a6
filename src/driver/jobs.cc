#include "driver/jobs.h"

#include <algorithm>
#include <cstdint>

#include "config/config_screen.h"
#include "config/run_state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "genmerge/merge_engine.h"
#include "linemerge/file_compare.h"
#include "linemerge/line_number_merge.h"
#include "textio/channels.h"
#include "textio/file_names.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

namespace {

// maxPhysicalLines is taken as a 16-bit signed number: a larger value gives
// the largest, 32767; below 1 no line could be moved, so it is raised to 1.
constexpr int64_t kMaxCapacity = 32767;

// Job C's row: letter C, no option and no file form.
constexpr Job kConfigureJob = {
    'C', nullptr, nullptr, nullptr, false, runConfigureScreen,
};

constexpr const Job* kJobs[] = {
    &kConfigureJob,
    &kFileCompareJob,
    &kLineNumberMergeJob,
    &kGeneralMergeJob,
};

}  // namespace

JobRuns jobRuns;

const Job* jobForLetter(const std::string& letter) {
  for (const Job* job : kJobs) {
    if (letter.size() == 1 && letter[0] == job->letter) return job;
  }
  return nullptr;
}

int jobOptionsIn(const std::string& text, const Job*& chosen) {
  int count = 0;
  chosen = nullptr;
  for (const Job* job : kJobs) {
    if (job->option && text.find(job->option) != std::string::npos) {
      chosen = job;
      ++count;
    }
  }
  return count;
}

void sizeLineArrays() {
  int64_t capacity = roundToInteger(numericValue(settings.maxPhysicalLines));
  capacity = std::clamp<int64_t>(capacity, 1, kMaxCapacity);
  run.physicalLineCapacity = static_cast<int>(capacity);
}

void runJob(const Job& job) {
  // A job with files writes its header and draws the status line.
  const bool withFiles = job.title != nullptr;
  if (withFiles) {
    writeLine(kWarningsChannel, std::string(kWarningsLogStart) + " " + job.letter + "]--");
    jobRuns.withFiles = true;
  }
  run.compareMode = job.compareMode;
  fileSelection.openFailed = false;
  // Each directory read once a job; the next job sees them as they are then.
  keepDirectoryListings(true);
  job.run();
  keepDirectoryListings(false);
  flushOutput();
  closeChannel(kOutputChannel);  // the job is complete: its output replaces the old file
  // Every warning of a finished job is on disk: the log can be read while
  // the menu waits, and a signal loses none of them.
  flushChannel(kWarningsChannel);
  setColours(kNormalForeground, kNormalBackground);
}
