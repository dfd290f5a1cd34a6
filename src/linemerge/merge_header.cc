/*
 * Composes the lines that mark changes in a line-number merge file and writes its header. The
 * marker functions, deletionLine and fileDateText only return text and leave the writing to their
 * callers, while writeMergeHeader sends its lines to the output writer itself. The docChar is read
 * from settings at each call.
 */
#include "linemerge/merge_header.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/clock.h"
#include "textio/channels.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

std::string insertingLine() {
  return settings.docChar + " INSERTING new line(s)";
}
std::string deletingLine() {
  return settings.docChar + " DELETING old line(s)";
}
std::string replacingLine() {
  return settings.docChar + " REPLACING old line(s) by new";
}
std::string firstDifferentMarkerLine() {
  return settings.docChar + " ------[ first line different ]------";
}

std::string deletionLine(double lineNo) {
  // A whole number such as 20 leaves here; 1.5 goes on and becomes "1.5:".
  if (lineNo == std::floor(lineNo)) return numberText(lineNo);
  // Shortest text that reads back as the same number, in plain decimals.
  char text[400];
  // Even the longest finite double takes fewer than 400 characters in this form, so the text
  // always fits.
  auto result = std::to_chars(text, text + sizeof text, lineNo, std::chars_format::fixed);
  return std::string(text, result.ptr) + settings.labelTerminator;
}

std::string fileDateText(int month, int day, int year) {
  // The month alone tells that the date is unknown; day and year are not looked at.
  if (month < 0) return "unknown";
  return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}

void writeMergeHeader(const std::string& title) {
  int month = 0, day = 0, year = 0;
  fileDate(run.sourceFileName, month, day, year);
  std::string createdDate, createdTime;
  stampDateTime(createdDate, createdTime);
  const std::string& doc = settings.docChar;
  std::string lines[] = {
      title.empty() ? doc + " ------------[ TESK merge ]-------------" : title,
      doc + " Merge this against " + run.sourceFileName + " to produce " + run.changesFileName,
      doc + " " + run.sourceFileName + ":  Date " + fileDateText(month, day, year) + "  Size " +
          std::to_string(channelLength(kSourceChannel)) + " bytes",
      doc + " ------------[ Created " + createdDate + " " + createdTime + " ]------------",
  };
  // False keeps remark removal off the header, whatever run.removeComments says.
  for (std::string& line : lines) writeOutputLine(line, writer.newLineCount, false);
}
