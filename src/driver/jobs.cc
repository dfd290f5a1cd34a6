#include "driver/jobs.h"

#include "config/config_screen.h"
#include "genmerge/merge_engine.h"
#include "linemerge/file_compare.h"
#include "linemerge/line_number_merge.h"

namespace {

constexpr const Job* kJobs[] = {
    &kConfigureJob,
    &kFileCompareJob,
    &kLineNumberMergeJob,
    &kGeneralMergeJob,
};

}  // namespace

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
