// The line readers: one physical line a read from one input, with the line
// number it stands under, continuation, ordering warnings, lone line
// numbers, include files on the merge side, and the sample limit on the
// source side. Every input has the same record (InputReader); the source
// reader and the merge reader are the two sets of rules a record is read by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/channels.h"
#include "textio/output_writer.h"

// The line number an input stands under once it has ended; a line-number
// word worth this or more is outside the range the jobs support.
inline constexpr double kEndLineNumber = 99999999.0;

// What the readers take from the settings of a job: given as a value when
// the job opens its files (startLineReaders), never looked up while reading.
// An empty text means none.
struct ReaderSettings {
  std::string docChar;           // a first word starting with it is documentation
  std::string continuationChar;  // a line ending with it continues on the next
  std::string labelTerminator;   // ends a label used as a line number
  std::string remarkStart;       // starts a remark, after which nothing continues
  int64_t sampleLimit = 0;       // above 0: the run ends past this many numbered lines
  int capacity = 1;              // physical lines a job holds of one logical line (1 or more)
};

// One input and where its reader stands in it.
struct InputReader {
  int channel = 0;   // the channel read (the merge side: 5 while an include file is read)
  std::string text;  // the line last read (a remark for a kept comment)
  // The same line as a view: into a read buffer after takeSourceLine and
  // takeMergeLine (which leave text alone), into text after the reads that
  // fill it. A view into a read buffer is copied into text before that
  // buffer moves (the reader's input move hook).
  std::string_view line;
  bool lineInBuffer = false;
  bool marked = false;             // the continuation character occurs in line
  double lineNo = 0;               // the number the line stands under
  double previousLineNo = 0;       // the number before the last one taken
  bool continued = false;          // the line ends with the continuation character
  bool loneLineNumber = false;     // a merge line that holds only its new number
  std::string firstWord;           // the first word of the line last read
  int firstWordPos = 0;            // its position; 0 for a blank line
  bool firstWordIsNumber = false;  // the first word is all digits
  int64_t linesRead = 0;           // physical lines read this job (counter on the status row)
  int64_t numberedLineCount = 0;   // lines that took a number (the sample limit)
  std::vector<std::string> lines;  // one logical line, indices 1..capacity; 0 unused
  int lineCount = 0;               // lines of lines in use
};

// A fresh record reading channel.
inline InputReader inputOn(int channel) {
  InputReader in;
  in.channel = channel;
  return in;
}

struct LineReaders {
  ReaderSettings settings;
  // The byte whose presence a channel reports with each line: the
  // continuation character when it is one byte, else -1 (none).
  int continuationMark = -1;
  InputReader source = inputOn(kSourceChannel);  // SOURCE, OLD, OURS: by the source rules
  InputReader merge = inputOn(kMergeChannel);    // the merge file, NEW, BASE: by the merge rules
  InputReader theirs = inputOn(kTheirsChannel);  // THEIRS of the three-way merge: likewise
};

extern LineReaders readers;

// A job's start, once its files are open: the settings taken, each input
// at its first line on its own channel (counters, numbers and texts afresh;
// the sample count runs on over the run), the line arrays sized for the
// capacity, and the input move hooks of the readers registered: their own
// views, and the source lines writeSourceLine gives the output writer.
void startLineReaders(const ReaderSettings& given);

// The next line of in into text with the number it stands under in lineNo
// (kEndLineNumber at the end, text kept), by the source rules: warns of a
// number that does not ascend ("Source line ..."); ends the run past a
// positive sample limit.
void readSourceLine(InputReader& in);
// The same by the merge rules: an include file that ends goes back to
// channel 2; "Merge line# ..." warnings; sets loneLineNumber. Documentation
// lines are lines like any other.
void readMergeLine(InputReader& in);
// What readMergeLineOrDocumentation read.
enum class MergeRead { AtEnd, Line, Documentation };
// readMergeLine, except that a documentation line (its first word starts
// with docChar) comes back as Documentation: in text and firstWord, counted,
// with neither a number nor the continuation taken from it. For the reader
// of metacommands.
MergeRead readMergeLineOrDocumentation(InputReader& in);
// readSourceLine and readMergeLine without the copies: the line is left in
// line only, and firstWord is not filled in (firstWordPos and
// firstWordIsNumber are). For the jobs that pass lines on as views.
void takeSourceLine(InputReader& in);
void takeMergeLine(InputReader& in);
// One physical line of in, counted and shown as a source line, into line
// only; at the end of the text an empty line, counted (callers test first).
void takeSourcePhysicalLine(InputReader& in);
// The same into text, which line then views.
void readSourcePhysicalLine(InputReader& in);
// One physical line of in's channel into text (not in's own), counted and
// shown as a merge line.
void readMergePhysicalLine(InputReader& in, std::string& text);
// The line of in as a copy in text, which line then views.
void keepText(InputReader& in);
// The line in hand is held elsewhere (not in a read buffer): line views it.
void holdLine(InputReader& in, std::string_view held);
// Gives the source line in hand to the output writer (writeOutputLine with
// newLineCount): the view itself when it lies in a read buffer, else a copy.
// With remove the line is taken into text first, where the remark is cut as
// writeOutputLine cuts its caller's text.
void writeSourceLineSlowly(InputReader& in, bool remove);
inline void writeSourceLine(InputReader& in, bool remove) {
  if (in.lineInBuffer && !remove) {
    writeOutputView(in.line, writer.newLineCount, false);
  } else {
    writeSourceLineSlowly(in, remove);
  }
}
// Takes up to count physical source lines (takeSourcePhysicalLine), each
// given to writeSourceLine(remove) when keep. Returns how many it took:
// fewer only at the end of the source.
int64_t passSourceLines(InputReader& in, int64_t count, bool keep, bool remove);
// Adds text to lines unless it is a lone line number.
void appendMergeLine(InputReader& in);
// Fresh reader state (tests, and every subsystem's reset).
void resetLineReaders();
// Makes lines[1..count] free for the next logical line and count 0: a slot
// that held a very long line gives its memory back, the others keep theirs
// for reuse. Only slots below count hold text, so memory follows the
// logical line in hand, not the longest line of the input.
void startLineArray(std::vector<std::string>& lines, int& count);
