// Compare in the Unix form: a line-number merge file when OLD and NEW are
// both numbered programs, else a general merge file (INSERT and BLOCK
// commands by physical line) that job M carries out on OLD to give NEW.
// And the Unix --apply, which runs the general merge for a file whose
// header says it is one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/file_selection.h"
#include "textio/channels.h"

enum class CompareFormat { Automatic, Numbered, General };

struct GeneralCompareState {
  CompareFormat format = CompareFormat::Automatic;  // --format
  bool general = false;                             // the last compare wrote the general form
  int64_t oldLines = 0, newLines = 0;               // lines of OLD and NEW (read whole)
};

extern GeneralCompareState generalCompare;

// A file's bytes as text lines, split as the channels split them: at CR LF,
// LF or CR; a Ctrl-Z ends the text; a last line without a line end is a line.
struct TextLines {
  std::vector<std::string_view> lines;  // views into the bytes
  int64_t crLfEnds = 0, lfEnds = 0, crEnds = 0;
  LineEnd firstEnd = LineEnd::CrLf;  // of the first line; CR LF when it has none
  bool lastWithoutEnd = false;       // the last line has no line end
  bool endedByCtrlZ = false;         // a Ctrl-Z ended the text (it and what follows are not lines)
};

TextLines splitTextLines(std::string_view bytes);

// A numbered program, which a line-number merge file carries exactly: the
// lines ahead of the first line number are blank; the numbers ascend, from
// above 0 and below the end line number; no line holds its number alone,
// and no line's first word begins with the documentation character; and no
// logical line (a numbered line and the lines after it up to the next
// number), the blank lines ahead of the first number included, has the
// physical-line capacity of lines or more. Lines are read as the readers
// read them: a line that continues the one above (which ends with the
// continuation character) never takes a number. An empty file is one.
bool isNumberedProgram(const std::vector<std::string_view>& lines, int capacity);

// Whether a line-number merge file, applied to OLD with the line ends that
// --apply keeps (OLD's first), gives NEW's bytes: NEW's lines all end so,
// the last one too, and no Ctrl-Z ends NEW.
bool lineEndsCarried(const TextLines& oldText, const TextLines& newText);
// The first header line of a general merge file that compare writes.
std::string generalHeaderLine();
// The general body: the commands that turn oldText into newText, through the
// output writer; returns the hunks written.
int64_t writeGeneralChanges(const TextLines& oldText, const TextLines& newText);

// OLD (channel 1) and NEW (channel 2), both open and unread, compared in the
// chosen form: header(general) writes the header lines, then the body
// follows (for the general form after the notes on NEW's line ends that
// --apply honours). Counts fileCompare.differences.
void compareInForm(void (*header)(bool general));

// The Unix form's --compare and --apply.
extern const Job kUnixCompareJob;
extern const Job kUnixApplyJob;
void runUnixCompare();
void runUnixApply();

void resetGeneralCompare();
