/*
 * Maps errno values to DOS error numbers and words the reports of file and run faults. Each report
 * goes to the message line first; whether and how it also reaches standard error depends on
 * errorOutput.unixForm, or on terminal.terminalMode and the caller's always flag.
 */
#include "textio/channel_errors.h"

#include <cerrno>

#include "console/prompts.h"
#include "console/standard_output.h"
#include "textio/error_output.h"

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

// A number added to the header gets no "(N)" until it is listed here too.
bool dosNumberExplained(int dosNumber) {
  switch (dosNumber) {
    case kErrOutOfMemory:
    case kErrFileNotFound:
    case kErrBadFileMode:
    case kErrFileAlreadyOpen:
    case kErrDeviceIo:
    case kErrFileExists:
    case kErrDiskFull:
    case kErrBadFileName:
    case kErrTooManyFiles:
    case kErrPermissionDenied:
    case kErrPathFileAccess:
    case kErrPathNotFound:
      return true;
    default:
      return false;
  }
}

void writeTroubleLine(const std::string& name, const std::string& text, int dosNumber) {
  std::string line = name + ": " + text;
  // ENOENT becomes 53, so its line ends in " (53)"; 52 falls to the default and adds nothing.
  if (dosNumberExplained(dosNumber)) line += " (" + std::to_string(dosNumber) + ")";
  writeErrorLine(line);
}

void reportFileTrouble(const char* verb, int dosNumber, const std::string& name,
                       const std::string& text) {
  const std::string message = "Error " + std::to_string(dosNumber) + " " + verb + " file " + name;
  showMessage(message);
  if (errorOutput.unixForm) {
    writeTroubleLine(name, text, dosNumber);
  } else {
    writeErrorLine(message + " (" + text + ")");
  }
}

// detail goes to standard error alone and is joined without a separator, so it must bring its own
// spacing.
void reportFileFault(const std::string& message, const std::string& detail, bool always) {
  showMessage(message);
  // The screen is not shown when standard output is redirected.
  if (!always && terminal.terminalMode) return;
  writeErrorLine(message + detail);
}

void reportRunFault(const std::string& message) {
  reportFileFault(message, "", true);
}

// error is printed as it stands, so an errno must go through dosErrorFromErrno first. Unlike
// detail, consequence is part of the message and shows in both places.
void reportOpenError(int error, const std::string& name, std::string_view consequence) {
  reportFileFault(
      "Error " + std::to_string(error) + " opening file " + name + std::string(consequence), "",
      false);
}
