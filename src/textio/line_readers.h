// The source and merge line readers: one physical line a read, with the
// current line numbers, continuation, ordering warnings, lone line numbers,
// metacommands on the merge side, and the sample limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LineReaders {
  std::string sourceText;
  std::string mergeText;
  double sourceLineNo = 0;
  double mergeLineNo = 0;
  double previousLineNo = 0;
  std::string firstWord;
  int firstWordPos = 0;
  bool firstWordIsNumber = false;
  bool sourceContinued = false;
  bool mergeContinued = false;
  bool loneLineNumber = false;
  int mergeChannel = 2;
  bool metacommandsOn = true;
  int64_t numberedLineCount = 0;
  int64_t sourceLinesRead = 0;
  int64_t mergeLinesRead = 0;
  int mergeStarted = 0;                 // the merge counter's started variable
  std::vector<std::string> mergeLines;  // indices 0..capacity; 0 unused
  int mergeLineCount = 0;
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

void readSourceLine();
void readMergeLine();
void appendMergeLine();
void readSourcePhysicalLine();
void readMergePhysicalLine(int channel, std::string& text, int& started);
// Swaps every merge-side field of readers with side.
void exchangeMergeSide(MergeSide& side);
void resetLineReaders();
