#include "linemerge/general_compare.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "genmerge/merge_command.h"
#include "genmerge/merge_engine.h"
#include "linemerge/file_compare.h"
#include "linemerge/line_number_merge.h"
#include "linemerge/logical_lines.h"
#include "linemerge/merge_header.h"
#include "textdiff/line_diff.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

GeneralCompareState generalCompare;

namespace {

constexpr char kCtrlZ = 26;

// Notes after the header of a general merge file: the line end of NEW, and
// that its last line has none. Documentation lines, so job M passes over
// them; --apply follows them.
const char kLineEndsNote[] = " Line ends: ";
// The first header line after its documentation character.
constexpr std::string_view kGeneralTitle = " ------------[ TESK general merge ]-------------";
const char kNoFinalLineEndNote[] = " No line end after the last line";

const char* lineEndName(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf:
      return "CR LF";
    case LineEnd::Lf:
      return "LF";
    case LineEnd::Cr:
      return "CR";
  }
  return "CR LF";
}

void writeComposed(std::string text) {
  writeOutputLine(text, writer.newLineCount, false);
}

// A line of NEW, exactly as it stands.
void writeNewLine(std::string_view line) {
  std::string text(line);
  writeOutputLine(text, writer.newLineCount, false);
}

// Lines [from, from + count) of NEW after their command: "INSERT n" (always
// counted, the shorter form), or for a REPLACE a block up to the end phrase
// unless one of the lines would be read as the end phrase, where the lines
// are counted as well ("REPLACE n").
void writeNewLines(const char* command, const TextLines& newText, int64_t from, int64_t count) {
  bool counted = std::string_view(command) == "INSERT";
  std::string text;
  for (int64_t i = from; i < from + count && !counted; ++i) {
    text.assign(newText.lines[static_cast<size_t>(i)]);
    counted = endPhraseLine(text);
  }
  if (counted) {
    writeComposed(std::string(command) + " " + std::to_string(count));
  } else {
    writeComposed(std::string(command) + " BLOCK");
  }
  for (int64_t i = from; i < from + count; ++i) writeNewLine(newText.lines[static_cast<size_t>(i)]);
  if (!counted) writeComposed(settings.endBlockPhrase);
}

// Which line end NEW's lines have: that of its first line (CR LF when it
// has none); mixed tells whether any other line ends differently.
LineEnd newLineEnd(const TextLines& text, bool& mixed) {
  mixed = (text.crLfEnds > 0) + (text.lfEnds > 0) + (text.crEnds > 0) > 1;
  return text.firstEnd;
}

// The notes for --apply, and a warning for what no merge file can carry.
void writeNotes(const TextLines& newText, LineEnd end, bool mixed) {
  writeComposed(settings.docChar + kLineEndsNote + lineEndName(end));
  if (newText.lastWithoutEnd) writeComposed(settings.docChar + kNoFinalLineEndNote);
  const std::string file = "[File " + run.changesFileName + "]";
  if (mixed) {
    writeWarning(file, std::string("Mixed line ends: applying this merge file gives every line ") +
                           lineEndName(end));
  }
  if (newText.endedByCtrlZ) {
    writeWarning(file, "A Ctrl-Z ends the text: it and what follows are not in the merge file");
  }
}

std::string_view firstWordOf(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t end = line.find(' ', start);
  return line.substr(start, end == std::string_view::npos ? end : end - start);
}

// The first CR or LF in data[pos, size), or size: 16 bytes at a time.
size_t lineEndAt(const char* data, size_t pos, size_t size) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; pos + 16 <= size; pos += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    if (hits != 0) return pos + static_cast<size_t>(__builtin_ctz(hits));
  }
#endif
  for (; pos < size; ++pos)
    if (data[pos] == '\r' || data[pos] == '\n') return pos;
  return size;
}

}  // namespace

TextLines splitTextLines(std::string_view bytes) {
  TextLines text;
  const char* const data = bytes.data();
  // A Ctrl-Z ends the text: a line it stands in is the last one, without a
  // line end.
  size_t size = bytes.size();
  if (const void* z = std::memchr(data, kCtrlZ, size)) {
    size = static_cast<size_t>(static_cast<const char*>(z) - data);
    text.endedByCtrlZ = true;
  }
  text.lines.reserve(size / 16 + 16);
  size_t pos = 0;
  while (pos < size) {
    const size_t end = lineEndAt(data, pos, size);
    text.lines.push_back(bytes.substr(pos, end - pos));
    if (end == size) {
      text.lastWithoutEnd = true;
      break;
    }
    const bool first = text.lines.size() == 1;
    if (data[end] == '\n') {
      if (first) text.firstEnd = LineEnd::Lf;
      ++text.lfEnds;
      pos = end + 1;
    } else if (end + 1 < size && data[end + 1] == '\n') {
      ++text.crLfEnds;
      pos = end + 2;
    } else {
      if (first) text.firstEnd = LineEnd::Cr;
      ++text.crEnds;
      pos = end + 1;
    }
  }
  return text;
}

bool isNumberedProgram(const std::vector<std::string_view>& lines, int capacity) {
  double last = 0;
  bool continued = false;  // the line before ends with the continuation character
  bool numbered = false;   // a line number has been met
  int64_t physical = 0;    // lines of the logical line in hand
  for (std::string_view line : lines) {
    const std::string_view word = firstWordOf(line);
    // As the readers judge it: a blank line ends a continuation.
    const bool continues = continued && !word.empty();
    continued = !word.empty() &&
                endsWithContinuation(line, settings.continuationChar, settings.remarkStart);
    // A merge file's reader takes such a line as a documentation line.
    if (!word.empty() && !settings.docChar.empty() && word.starts_with(settings.docChar))
      return false;
    double number = 0;
    if (!continues && !word.empty() && isLineNumberWord(word, settings.labelTerminator, number)) {
      // A number alone would read as the deletion of that line.
      if (number <= last || number >= kEndLineNumber || holdsOnlyFirstWord(line)) return false;
      last = number;
      numbered = true;
      physical = 0;
    } else if (!numbered && !word.empty()) {
      return false;  // text ahead of the first number
    }
    if (++physical >= capacity) return false;
  }
  return true;
}

bool lineEndsCarried(const TextLines& oldText, const TextLines& newText) {
  if (newText.lastWithoutEnd || newText.endedByCtrlZ) return false;
  bool mixed = false;
  const LineEnd end = newLineEnd(newText, mixed);
  return newText.lines.empty() || (!mixed && end == oldText.firstEnd);
}

std::string generalHeaderLine() {
  return settings.docChar + std::string(kGeneralTitle);
}

namespace {

// "BLOCK FROM LINE start TO stop".
std::string blockLine(const std::string& start, const std::string& stop) {
  std::string line = "BLOCK FROM LINE ";
  line += start;
  line += " TO ";
  line += stop;
  return line;
}

}  // namespace

int64_t writeGeneralChanges(const TextLines& oldText, const TextLines& newText) {
  const std::vector<DiffHunk> hunks = diffLines(oldText.lines, newText.lines);
  for (const DiffHunk& h : hunks) {
    // Positions are physical lines of OLD, from 1; a BLOCK copies the lines
    // ahead of its start and takes the lines up to (not including) its stop.
    const std::string start = std::to_string(h.oldStart + 1);
    const std::string stop = std::to_string(h.oldStart + h.oldCount + 1);
    if (h.oldCount == 0) {
      // Directly followed by the INSERT, a BLOCK keeps its (empty) block.
      if (h.oldStart > 0) writeComposed(blockLine(start, start));
      writeNewLines("INSERT", newText, h.newStart, h.newCount);
      continue;
    }
    // For git's diff: what the block takes out, as documentation lines ahead
    // of it, which job M passes over.
    if (fileCompare.showRemoved) {
      for (int64_t i = h.oldStart; i < h.oldStart + h.oldCount; ++i) {
        const std::string_view line = oldText.lines[static_cast<size_t>(i)];
        writeComposed(settings.docChar + "-" + (line.empty() ? "" : " " + std::string(line)));
      }
    }
    writeComposed(blockLine(start, stop));
    if (h.newCount == 0) {
      writeComposed("DELETE");
    } else {
      writeNewLines("REPLACE", newText, h.newStart, h.newCount);
    }
  }
  return static_cast<int64_t>(hunks.size());
}

void compareInForm(void (*header)(bool general)) {
  WholeInput oldBytes, newBytes;
  takeWholeInput(kSourceChannel, oldBytes);
  takeWholeInput(kMergeChannel, newBytes);
  const TextLines oldText = splitTextLines(oldBytes.view());
  const TextLines newText = splitTextLines(newBytes.view());
  const int capacity = lineCapacity();
  bool general = generalCompare.format == CompareFormat::General;
  if (generalCompare.format == CompareFormat::Automatic)
    general = !isNumberedProgram(oldText.lines, capacity) ||
              !isNumberedProgram(newText.lines, capacity) || !lineEndsCarried(oldText, newText);
  generalCompare.general = general;
  generalCompare.oldLines = static_cast<int64_t>(oldText.lines.size());
  generalCompare.newLines = static_cast<int64_t>(newText.lines.size());
  header(general);
  if (!general) {
    // The channels give the same lines again, from memory.
    giveBackInput(kSourceChannel, oldBytes);
    giveBackInput(kMergeChannel, newBytes);
    writeChanges();
    return;
  }
  bool mixed = false;
  const LineEnd end = newLineEnd(newText, mixed);
  writeNotes(newText, end, mixed);
  fileCompare.differences += writeGeneralChanges(oldText, newText);
  // A missing final line end is a difference the lines do not show.
  if (fileCompare.differences == 0 && oldBytes.view() != newBytes.view())
    fileCompare.differences = 1;
}

namespace {

void writeCompareHeader(bool general) {
  writeMergeHeader(general ? generalHeaderLine() : std::string());
}

void compareFilesInForm() {
  compareInForm(writeCompareHeader);
}

// The documentation character a general merge file was written with: what
// stands ahead of the title in its first line; empty for any other file.
std::string generalFileDocChar(const std::string& first) {
  if (first.size() <= kGeneralTitle.size() || !first.ends_with(kGeneralTitle)) return {};
  std::string doc = first.substr(0, first.size() - kGeneralTitle.size());
  return doc.find(' ') == std::string::npos ? doc : std::string();
}

// The notes of a general merge file among its first lines: the line end of
// the output (unless --eol chose one) and a last line without a line end.
void followNotes(const std::vector<std::string>& head, const std::string& doc) {
  const std::string lineEnds = doc + kLineEndsNote;
  for (const std::string& line : head) {
    if (line.starts_with(lineEnds) && fileSelection.unixOpening.keepLineEnd) {
      const std::string name = line.substr(lineEnds.size());
      if (name == "LF") setLineEnd(kOutputChannel, LineEnd::Lf);
      if (name == "CR LF") setLineEnd(kOutputChannel, LineEnd::CrLf);
      if (name == "CR") setLineEnd(kOutputChannel, LineEnd::Cr);
    }
    if (line == doc + kNoFinalLineEndNote) dropFinalLineEnd(kOutputChannel);
  }
}

// --apply: the general merge for a merge file that compare wrote in the
// general form (its first line says so, whatever its documentation
// character), else the line-number merge.
void applyInForm() {
  std::vector<std::string> head;
  constexpr size_t kHeadLines = 6;
  std::string doc;
  if (peekLines(kMergeChannel, head, kHeadLines)) doc = generalFileDocChar(head[0]);
  if (!doc.empty()) {
    followNotes(head, doc);
    mergeByCommands();
    return;
  }
  mergeByLineNumbers();
}

}  // namespace

const Job kUnixCompareJob = {
    'F', "/F", "COMPARING FILES - Generating Merge", kCompareFormTexts, true, runUnixCompare,
};

const Job kUnixApplyJob = {
    'L', "/L", "MERGING using Line Number Labels", kMergeFormTexts, false, runUnixApply,
};

void runUnixCompare() {
  fileCompare.differences = 0;
  runWithFiles(kUnixCompareJob, compareFilesInForm);
}

void runUnixApply() {
  runWithFiles(kUnixApplyJob, applyInForm);
}

void resetGeneralCompare() {
  generalCompare = GeneralCompareState{};
}
