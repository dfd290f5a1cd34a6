// The source and merge line readers: one physical line a read, with the
// current line numbers, continuation, ordering warnings, lone line numbers,
// metacommands on the merge side, and the sample limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/output_writer.h"

struct LineReaders {
  std::string sourceText;  // the source line last read
  std::string mergeText;   // the merge line last read (a remark for a kept comment)
  // The same lines as views: into a read buffer after takeSourceLine and
  // takeMergeLine (which leave sourceText and mergeText alone), into the
  // texts above after the reads that fill those. A view into a read buffer
  // is copied into its text before the buffer moves.
  std::string_view sourceLine;
  std::string_view mergeLine;
  bool sourceLineInBuffer = false;
  bool mergeLineInBuffer = false;
  bool sourceMarked = false;            // the continuation character occurs in sourceLine
  bool mergeMarked = false;             // the same for mergeLine
  double sourceLineNo = 0;              // the number the source line stands under
  double mergeLineNo = 0;               // the number the merge line stands under
  double previousLineNo = 0;            // the number before the last one taken
  std::string firstWord;                // the first word of the line last read
  int firstWordPos = 0;                 // its position; 0 for a blank line
  bool firstWordIsNumber = false;       // the first word is all digits
  bool sourceContinued = false;         // the source line ends with the continuation character
  bool mergeContinued = false;          // the same for the merge line
  bool loneLineNumber = false;          // the merge line holds only its new number
  int mergeChannel = 2;                 // 2, or 5 while an include file is read
  bool metacommandsOn = true;           // documentation lines go to the metacommand processor
  int64_t numberedLineCount = 0;        // source lines that took a number (the sample limit)
  int64_t sourceLinesRead = 0;          // physical source lines read (counter at column 11)
  int64_t mergeLinesRead = 0;           // physical merge lines read (counter at column 31)
  int mergeStarted = 0;                 // below 1: the merge counter starts again at 1
  std::vector<std::string> mergeLines;  // indices 0..capacity; 0 unused
  int mergeLineCount = 0;               // lines of mergeLines in use
};

extern LineReaders readers;

// The merge side of the readers held apart, so that readMergeLine can serve
// a further input in turn: a job keeps that input's side here and exchanges
// it with the readers' own around each read of it.
struct MergeSide {
  std::string text;
  double lineNo = 0;
  bool continued = false;
  bool loneLineNumber = false;
  int channel = 2;
  int64_t linesRead = 0;
  int started = 0;
};

// The next source line into sourceText with the number it stands under in
// sourceLineNo (kEndLineNumber at the end, text kept); warns of a number
// that does not ascend; ends the run past a positive sample limit.
void readSourceLine();
// The next merge line into mergeText, likewise, from mergeChannel (an ended
// include file goes back to channel 2); documentation lines go to the
// metacommand processor when metacommandsOn; sets loneLineNumber.
void readMergeLine();
// readSourceLine and readMergeLine without the copies: the line is left in
// sourceLine or mergeLine only, and firstWord is not filled in (firstWordPos
// and firstWordIsNumber are). For the jobs that pass lines on as views.
void takeSourceLine();
void takeMergeLine();
// readSourcePhysicalLine likewise, into sourceLine only.
void takeSourcePhysicalLine();
// Gives the source line in hand to the output writer (writeOutputLine with
// newLineCount): the view itself when it lies in a read buffer, else a copy.
// With remove the line is taken into sourceText first, where the remark is
// cut as writeOutputLine cuts its caller's text.
void writeSourceLineSlowly(bool remove);
inline void writeSourceLine(bool remove) {
  if (readers.sourceLineInBuffer && !remove) {
    writeOutputView(readers.sourceLine, writer.newLineCount, false);
  } else {
    writeSourceLineSlowly(remove);
  }
}
// Takes up to count physical source lines (takeSourcePhysicalLine), each
// given to writeSourceLine(remove) when keep. Returns how many it took:
// fewer only at the end of the source.
int64_t passSourceLines(int64_t count, bool keep, bool remove);
// Adds mergeText to mergeLines unless it is a lone line number.
void appendMergeLine();
// One physical line of channel 1 into sourceText, counted and shown.
void readSourcePhysicalLine();
// One physical line of channel into text, counted and shown; started below
// 1 restarts the count and is set to 1.
void readMergePhysicalLine(int channel, std::string& text, int& started);
// Swaps every merge-side field of readers with side.
void exchangeMergeSide(MergeSide& side);
// Fresh reader state (tests, and every subsystem's reset).
void resetLineReaders();
// Makes lines[1..count] free for the next logical line and count 0: a slot
// that held a very long line gives its memory back, the others keep theirs
// for reuse. Only slots below count hold text, so memory follows the
// logical line in hand, not the longest line of the input.
void startLineArray(std::vector<std::string>& lines, int& count);
