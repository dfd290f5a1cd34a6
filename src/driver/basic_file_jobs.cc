#include "driver/basic_file_jobs.h"

#include <string>
#include <vector>

#include "basicfile/renumber.h"
#include "basicfile/tokenized_program.h"
#include "console/program_end.h"
#include "job/file_selection.h"
#include "textio/channels.h"
#include "textio/error_output.h"
#include "textio/whole_file.h"

namespace {

constexpr int kUnixTrouble = 2;  // the Unix form's status for trouble

// What the job makes: bytes to write, or the reason it cannot.
struct JobResult {
  bool ok = true;
  std::string bytes;
  std::string reason;
  std::vector<std::string> notes;  // --renumber's undefined lines
};

std::string lineEndFor(const UnixRequest& request) {
  return request.eol == EolChoice::Lf ? "\n" : "\r\n";
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> listingOfText(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : listingLines(text)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> listingOfLines(const std::vector<ProgramLine>& lines) {
  std::vector<std::string> listing;
  listing.reserve(lines.size());
  for (const ProgramLine& line : lines) listing.push_back(listProgramLine(line));
  return listing;
}

// The listing of any program file: a tokenized or protected one decoded,
// an ASCII one as its lines.
void listFile(const UnixRequest& request, const std::string& bytes, JobResult& result) {
  std::vector<std::string> listing;
  if (basicFileForm(bytes) == BasicFileForm::Ascii) {
    listing = listingOfText(bytes);
  } else if (!tokenizedList(bytes, listing, result.reason)) {
    result.ok = false;
    return;
  }
  result.bytes = joinLines(listing, lineEndFor(request));
}

// The lines of any program file, tokenized.
bool programLines(const std::string& bytes, std::vector<ProgramLine>& lines, std::string& reason) {
  if (basicFileForm(bytes) == BasicFileForm::Ascii) return tokenizeListing(bytes, lines, reason);
  return readTokenizedProgram(bytes, lines, reason);
}

void tokenizeFile(const UnixRequest& request, const std::string& bytes, JobResult& result) {
  std::vector<ProgramLine> lines;
  result.ok = programLines(bytes, lines, result.reason);
  if (result.ok) result.bytes = savedProgram(lines, request.protecting);
}

// RENUM: an ASCII program keeps every byte but the numbers, unless another
// form is asked for; a tokenized or protected one keeps its form.
void renumberFile(const UnixRequest& request, const std::string& bytes, JobResult& result) {
  const BasicFileForm form = basicFileForm(bytes);
  if (form == BasicFileForm::Ascii) {
    std::string text = bytes;
    result.ok = renumberListing(text, request.renumberRange, result.notes, result.reason);
    if (!result.ok) return;
    if (request.listing) {
      result.bytes = joinLines(listingOfText(text), lineEndFor(request));
    } else if (request.tokenizing) {
      tokenizeFile(request, text, result);
    } else {
      result.bytes = std::move(text);
    }
    return;
  }
  std::vector<ProgramLine> lines;
  result.ok = readTokenizedProgram(bytes, lines, result.reason) &&
              renumberLines(lines, request.renumberRange, result.notes, result.reason);
  if (!result.ok) return;
  if (request.listing) {
    result.bytes = joinLines(listingOfLines(lines), lineEndFor(request));
  } else {
    const bool protect = request.tokenizing ? request.protecting : form == BasicFileForm::Protected;
    result.bytes = savedProgram(lines, protect);
  }
}

// Writes the result over -o's file, FILE (-i) or standard output; a dry
// run writes nothing. False (reported) when it could not be written.
bool writeResult(const UnixRequest& request, const std::string& bytes) {
  const std::string& source = request.operands[0];
  std::string name = request.outputGiven ? request.outputName : "-";
  // FILE is held open as the input meanwhile, so that an output naming it
  // is refused (error 55) unless -i replaces it, as in the other jobs.
  if (source != "-") openInput(kSourceChannel, source);
  if (request.inPlace) {
    channelSwitches.outputMayReplaceSource = true;
    name = source;
    if (!request.backupSuffix.empty())
      channelSwitches.outputBackupName = source + request.backupSuffix;
  }
  const int error =
      request.dryRun ? openDiscard(kOutputChannel, name) : openOutput(kOutputChannel, name);
  if (error != 0) {
    reportUnixOpenError(error, name);
    return false;
  }
  writeText(kOutputChannel, bytes);
  closeChannel(kOutputChannel);
  closeChannel(kSourceChannel);
  return true;
}

int runJob(const UnixRequest& request) {
  const std::string& source = request.operands[0];
  std::string bytes, errorText;
  if (const int error = readWholeFile(source, bytes, errorText); error != 0) {
    writeErrorLine(source + ": " + errorText + " (" + std::to_string(error) + ")");
    return kUnixTrouble;
  }
  JobResult result;
  if (request.renumbering) {
    renumberFile(request, bytes, result);
  } else if (request.listing) {
    listFile(request, bytes, result);
  } else {
    tokenizeFile(request, bytes, result);
  }
  if (!result.ok) {
    writeErrorLine(source + ": " + result.reason);
    return kUnixTrouble;
  }
  for (const std::string& note : result.notes) writeErrorLine(note);
  if (!writeResult(request, result.bytes)) return kUnixTrouble;
  return result.notes.empty() ? 0 : 1;
}

}  // namespace

int runBasicFileJob(const UnixRequest& request) {
  setNamesAsGiven(true);
  try {
    return runJob(request);
  } catch (const ProgramEnd&) {
    return kUnixTrouble;
  }
}
