// Metacommands in line-number merge files: SET, INCLUDE, IF ... THEN
// [BLOCK], ELSE, END; and the treatment of documentation lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "textio/line_readers.h"

inline constexpr int kMaxMetavariables = 99;

struct MetaState {
  std::vector<std::pair<std::string, std::string>> metavariables;  // name, value
  bool lastCondition = false;
  bool inBlock = false;
  std::string skipUntil;
  int displayColumn = 23;
  std::vector<std::string> metaWords;
  int metaWordCount = 0;
  // Set by skipBlock when it ran to the end of the file without meeting a
  // line that ends the skip; preserveComment then drops the last line read.
  bool skipRanOff = false;
};

extern MetaState meta;

// The next line of the merge file in by the merge rules
// (readMergeLine), with the metacommands among its documentation lines
// carried out: an INCLUDE reads on from the include file on channel 5, a
// skipped block is passed over; a documentation line that is no
// metacommand comes back as a remark when preserveComments keeps it
// (preserveComment), else is dropped.
void readMergeLineWithMetacommands(InputReader& in);
// Carries out the documentation line in in.text if it is a metacommand.
// Returns true when an INCLUDE switched in to channel 5 (the read starts
// over without preserveComment).
bool processMetacommand(InputReader& in);
// Returns true when in.text now holds a remark that the merge reader
// delivers; false when the line was dropped or written already.
bool preserveComment(InputReader& in);
// Draws "LAST Metacommand: " on row 13 and puts the display after it;
// leaves the status colours set for what showMetacommand writes.
void showMetacommandLabel();
void showMetacommand(const std::string& text);
// Reads on in in's channel past the lines of a skipped block.
void skipBlock(InputReader& in);
// Gives name the value as "*$ SET NAME = VALUE" would (both upper-cased),
// without a line, a warning or the display: -D of the Unix form.
void presetMetavariable(const std::string& name, const std::string& value);
void resetMetaState();
