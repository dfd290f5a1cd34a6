#include "textio/channel_errors.h"

#include <cerrno>

#include "console/prompts.h"
#include "console/standard_output.h"
#include "console/write_all.h"

int dosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case EISDIR:
      return kErrPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
      return kErrBadFileName;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case ENOSPC:
      return kErrDiskFull;
    case EIO:
      return kErrDeviceIo;
    case EEXIST:
      return kErrFileExists;
    default:
      return kErrPathFileAccess;
  }
}

std::string escapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);  // ESC is ^[, DEL is ^?
    } else {
      shown += ch;
    }
  }
  return shown;
}

void reportFileFault(const std::string& message, const std::string& detail, bool always) {
  showMessage(message);
  // The screen is not shown when standard output is redirected.
  if (!always && terminal.terminalMode) return;
  const std::string line = "tesk: " + escapeControls(message + detail) + "\n";
  writeAll(2, line.data(), line.size());  // a failure here has nowhere to go
}

void reportRunFault(const std::string& message) {
  reportFileFault(message, "", true);
}

void reportOpenError(int error, const std::string& name, std::string_view consequence) {
  reportFileFault(
      "Error " + std::to_string(error) + " opening file " + name + std::string(consequence), "",
      false);
}
