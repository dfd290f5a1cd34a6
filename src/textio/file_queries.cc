#include "textio/file_queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "textio/channel_numbers.h"
#include "textio/channel_record.h"
#include "textio/file_names.h"

namespace {

// The path opens for reading and is not a directory.
bool readableFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok;
}

}  // namespace

bool fileExists(const std::string& name) {
  if (name.empty() || hasNul(name)) return false;
  return readableFile(resolveName(name));
}

void fileDate(const std::string& name, int& month, int& day, int& year) {
  // The name of a job file: as given in the Unix form, where standard input
  // has no date.
  const std::string path = pathFor(kSourceChannel, name);
  struct stat st;
  if (name.empty() || hasNul(name) || namesStandardStream(kSourceChannel, name) ||
      !readableFile(path) || stat(path.c_str(), &st) != 0) {
    month = -1;
    return;
  }
  std::time_t t = st.st_mtime;
  std::tm local{};
  localtime_r(&t, &local);
  month = local.tm_mon + 1;
  day = local.tm_mday;
  year = local.tm_year + 1900;
}
