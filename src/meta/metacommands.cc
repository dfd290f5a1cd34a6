// The metacommand processor of line-number merge files.
//
// A documentation line whose first word is exactly metaPrefix ("*$") is a
// metacommand. The line is upper-cased in place and split into words; word 1
// is the prefix and the command word starts at position 2. After THEN or
// ELSE the command position moves on and the following words are carried out
// as another command, so IF commands nest on one line.
//
// Include files do not nest. An INCLUDE met while an include file is being
// read (channel 5) is not carried out: it is warned with
// "INCLUDE within include file ignored" and the include file goes on being
// read after it. So an include file that names itself, or a merge file that
// includes itself, is read once and the rest of the merge file still follows.
//
// When a skipped block runs off the end of the file being read, the last line
// read belongs to the skipped block: preserveComment drops it like every other
// skipped line (it is neither delivered nor written, whatever
// preserveComments says), and the block stays open.
#include "meta/metacommands.h"

#include <string>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "console/screen_layout.h"
#include "textio/channels.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"
#include "textio/scanners.h"

MetaState meta;

namespace {

constexpr int kMetaWordCapacity = 20;
constexpr int kShownIfLength = 50;
const char kMetaLabel[] = "LAST Metacommand: ";

// Words never hold a blank, so this ends no skip besides END and the
// end-block phrase.
const std::string kMatchesNoWord = " ";

// Word i of the line being processed; the empty text past the last word.
const std::string& word(int i) {
  return wordAt(meta.metaWords, i);
}

void splitMetaWords(const std::string& text) {
  splitWords(text, meta.metaWords, meta.metaWordCount, kMetaWordCapacity);
}

void warn(const InputReader& in, const std::string& message) {
  writeWarning(in.text, message, placeOfLastLine(in.channel));
}

// Index (1-based) of name among the metavariables, 0 when it is absent.
int findMetavariable(const std::string& name) {
  // Only the name looked up is copied (to upper-case it), never the table.
  std::string key = name;
  upperCaseInPlace(key);
  const auto& table = meta.metavariables;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].first == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The value of name, a new entry while fewer than 99 exist; with 99 a new
// name is not stored.
void storeMetavariable(const std::string& name, const std::string& value) {
  int index = findMetavariable(name);
  if (index == 0) {
    if (static_cast<int>(meta.metavariables.size()) >= kMaxMetavariables) return;
    meta.metavariables.emplace_back(name, std::string());
    index = static_cast<int>(meta.metavariables.size());
  }
  meta.metavariables[index - 1].second = value;
}

// What carrying out one command leads to.
enum class Next { kDone, kIncluded, kContinueAt };

struct Step {
  Next next = Next::kDone;
  int position = 0;  // for kContinueAt: the new command position
};

Step doSet(InputReader& in, int k) {
  if (k + 3 > meta.metaWordCount || word(k + 2) != "=") {
    warn(in, "SET without '=' or missing value");
    return {};
  }
  showMetacommand("SET " + word(k + 1) + " " + word(k + 2) + " " + word(k + 3));
  storeMetavariable(word(k + 1), word(k + 3));
  return {};
}

Step doInclude(InputReader& in, int k) {
  const std::string& name = word(k + 1);
  if (name.empty()) {
    warn(in, "INCLUDE with no file specified");
    return {};
  }
  if (in.channel == kIncludeChannel) {
    // Include files do not nest; see the comment at the top of this file.
    warn(in, "INCLUDE within include file ignored");
    return {};
  }
  const int error = openInput(kIncludeChannel, name);
  if (error == kErrFileAlreadyOpen) {
    // A file this run writes (NEW, the warnings file): reading it would
    // feed the job its own output.
    warn(in, "Include file <" + name + "> is an output of this run");
    return {};
  }
  if (error != 0) {
    warn(in, "Include file <" + name + "> missing");
    return {};
  }
  in.channel = kIncludeChannel;
  showMetacommand("INCLUDE " + name);
  return {Next::kIncluded, 0};
}

Step doIf(InputReader& in, int k) {
  if (k + 4 > meta.metaWordCount || word(k + 4) != "THEN") {
    warn(in, "IF without THEN");
    return {};
  }
  size_t at = in.text.find("IF");
  if (at != std::string::npos) showMetacommand(in.text.substr(at, kShownIfLength));
  int index = findMetavariable(word(k + 1));
  if (index == 0) {
    warn(in, "IF has undefined metavariable <" + word(k + 1) + ">");
    return {};
  }
  // Whatever stands between the name and the value, the test is equality.
  meta.lastCondition = meta.metavariables[index - 1].second == word(k + 3);
  if (word(k + 5) == "BLOCK") meta.inBlock = true;
  if (meta.lastCondition) {
    if (meta.inBlock) return {};
    return {Next::kContinueAt, k + 5};
  }
  if (meta.inBlock) {
    meta.skipUntil = "ELSE";
    skipBlock(in);
    return {};
  }
  for (int e = k + 6; e <= meta.metaWordCount; ++e) {
    if (word(e) == "ELSE") return {Next::kContinueAt, e + 1};
  }
  return {};
}

Step doElse(InputReader& in) {
  if (!meta.inBlock) {
    warn(in, "ELSE not within BLOCK");
    return {};
  }
  showMetacommand("ELSE");
  if (meta.lastCondition) {
    meta.skipUntil = kMatchesNoWord;
    skipBlock(in);
  }
  return {};
}

Step doEnd(InputReader& in) {
  if (!meta.inBlock) {
    warn(in, "END IF with no IF BLOCK");
    return {};
  }
  showMetacommand("END IF");
  meta.inBlock = false;
  return {};
}

Step doCommand(InputReader& in, int k) {
  const std::string& command = word(k);
  if (command == "SET") return doSet(in, k);
  if (command == "INCLUDE") return doInclude(in, k);
  if (command == "IF") return doIf(in, k);
  if (command == "ELSE") return doElse(in);
  if (command == "END") return doEnd(in);
  warn(in, "Unknown meta command");
  return {};
}

}  // namespace

bool processMetacommand(InputReader& in) {
  meta.skipRanOff = false;
  if (in.firstWord != settings.metaPrefix) return false;
  upperCaseInPlace(in.text);
  splitMetaWords(in.text);
  int k = 2;
  for (;;) {
    Step step = doCommand(in, k);
    if (step.next == Next::kIncluded) return true;
    if (step.next == Next::kDone) return false;
    k = step.position;
  }
}

void skipBlock(InputReader& in) {
  meta.skipRanOff = false;
  if (atEndOfFile(in.channel)) return;
  // The line read is upper-cased, so the prefix and the phrase are compared
  // upper-cased too: a letter as docChar or a phrase set in lower case still
  // ends a skip.
  std::string prefix = settings.metaPrefix;
  std::string phrase = settings.endBlockPhrase;
  upperCaseInPlace(prefix);
  upperCaseInPlace(phrase);
  bool endLine = false;
  for (;;) {
    readMergePhysicalLine(in, in.text);
    upperCaseInPlace(in.text);
    splitMetaWords(in.text);
    const std::string& second = word(2);
    if (meta.metaWordCount > 1 && word(1) == prefix &&
        (second == "END" || second == meta.skipUntil || second == phrase)) {
      endLine = true;
      break;
    }
    if (atEndOfFile(in.channel)) {
      warn(in, "BLOCK IF-THEN-ELSE with no END IF");
      meta.skipRanOff = true;
      break;
    }
  }
  // Only an END metacommand closes the block; a skip that ran off the end of
  // the file leaves it open, whatever its last line holds.
  if (endLine && word(2) == "END") meta.inBlock = false;
}

bool preserveComment(InputReader& in) {
  if (meta.skipRanOff) {
    meta.skipRanOff = false;
    return false;
  }
  if (!settings.preserveComments) return false;
  if (in.text.find("-[ first") != std::string::npos) return false;
  std::string first;
  int pos = 0;
  findFirstWord(in.text, first, pos);
  if (pos < 1) return false;
  std::string remark = in.text.substr(0, static_cast<size_t>(pos - 1)) + settings.commentMarker +
                       in.text.substr(static_cast<size_t>(pos));
  if (in.continued) {
    writeOutputLine(remark, writer.newLineCount, run.removeComments);
    return false;
  }
  in.text = remark;
  return true;
}

void readMergeLineWithMetacommands(InputReader& in) {
  for (;;) {
    if (readMergeLineOrDocumentation(in) != MergeRead::Documentation) return;
    if (processMetacommand(in)) continue;  // an INCLUDE: read on from the include file
    if (preserveComment(in)) {             // delivered as a remark, numbers unchanged
      keepText(in);
      return;
    }
  }
}

void showMetacommandLabel() {
  setColours(kNormalForeground, kNormalBackground);
  locate(kMetaDisplayRow, kMetaLabelColumn);
  printText(kMetaLabel);
  setColours(kStatusForeground, kStatusBackground);
  meta.displayColumn = kMetaLabelColumn + static_cast<int>(sizeof kMetaLabel) - 1;
}

void showMetacommand(const std::string& text) {
  int column = meta.displayColumn;
  if (column < 1 || column > kScreenColumns) return;
  if (79 - column > 0)
    videoWrite(std::string(static_cast<size_t>(79 - column), ' '), kMetaDisplayRow, column);
  // Kept to row 13: a long name would otherwise run on into the rows below.
  videoWrite(std::string_view(text).substr(0, static_cast<size_t>(kScreenColumns - column + 1)),
             kMetaDisplayRow, column);
}

void presetMetavariable(const std::string& name, const std::string& value) {
  // A SET line is upper-cased before it is split; so are these.
  std::string upperName = name, upperValue = value;
  upperCaseInPlace(upperName);
  upperCaseInPlace(upperValue);
  storeMetavariable(upperName, upperValue);
}

void resetMetaState() {
  meta = MetaState{};
}
