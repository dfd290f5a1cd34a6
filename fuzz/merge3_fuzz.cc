// The three-way merge on BASE|||OURS|||THEIRS, and on the same versions
// put in other places, checking what a merge by line number must keep:
//   merge3(B, X, B) = X and merge3(B, B, Y) = Y, without a conflict;
//   merge3(B, X, X) = X, without a conflict;
//   merge3(B, Y, X) is merge3(B, X, Y) with the sides of every conflict
//   swapped, and nothing else changed;
//   nothing of either side is lost: with every conflict taken as OURS's
//   section the output holds, when the numbers decide in all three, every
//   logical line of X that differs from B's logical line of the same
//   number, whole, and otherwise (a merge by text) the lines of every hunk
//   of the diff of B and X; likewise Y with the THEIRS sections. A clean
//   merge is both.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "basicfile/tokenized_program.h"
#include "config/run_state.h"
#include "fuzz_util.h"
#include "linemerge/number_layout.h"
#include "merge3/three_way_merge.h"
#include "textdiff/line_diff.h"
#include "textio/scanners.h"

namespace {

using Lines = std::vector<std::string>;

// Labels no input is likely to hold; an input that holds one of the marker
// lines is left out of the swap check.
const char kOursLabel[] = "ours\x01";
const char kBaseLabel[] = "base\x01";
const char kTheirsLabel[] = "theirs\x01";
const std::string kOursMarker = std::string("<<<<<<< ") + kOursLabel;
const std::string kBaseMarker = std::string("||||||| ") + kBaseLabel;
const std::string kSeparator = "=======";
const std::string kTheirsMarker = std::string(">>>>>>> ") + kTheirsLabel;

struct Merged {
  Lines lines;
  int64_t conflicts = 0;
};

Merged mergeVersions(const std::string& base, const std::string& ours, const std::string& theirs) {
  const int status = fuzz::runTesk({"--merge3", "--diff3", "-L", kOursLabel, "-L", kBaseLabel, "-L",
                                    kTheirsLabel, "BASE", "OURS", "THEIRS", "-o", "OUT"},
                                   {{"BASE", base}, {"OURS", ours}, {"THEIRS", theirs}});
  if (status != (merge3.conflictCount > 0 ? 1 : 0)) fuzz::broken("the wrong exit status");
  return {fuzz::textLines(fuzz::readFile("OUT")), merge3.conflictCount};
}

// The output with OURS and THEIRS swapped in every conflict.
Lines swapSides(const Lines& lines) {
  Lines swapped, ours, base, theirs;
  enum { kOutside, kOurs, kBase, kTheirs } where = kOutside;
  for (const std::string& line : lines) {
    if (where == kOutside && line == kOursMarker) {
      where = kOurs;
      ours.clear();
      base.clear();
      theirs.clear();
    } else if (where == kOurs && line == kBaseMarker) {
      where = kBase;
    } else if (where == kBase && line == kSeparator) {
      where = kTheirs;
    } else if (where == kTheirs && line == kTheirsMarker) {
      swapped.push_back(kOursMarker);
      swapped.insert(swapped.end(), theirs.begin(), theirs.end());
      swapped.push_back(kBaseMarker);
      swapped.insert(swapped.end(), base.begin(), base.end());
      swapped.push_back(kSeparator);
      swapped.insert(swapped.end(), ours.begin(), ours.end());
      swapped.push_back(kTheirsMarker);
      where = kOutside;
    } else if (where == kOutside) {
      swapped.push_back(line);
    } else {
      (where == kOurs ? ours : where == kBase ? base : theirs).push_back(line);
    }
  }
  if (where != kOutside) fuzz::broken("a conflict without its end marker");
  return swapped;
}

// The output with every conflict taken as one side's section.
Lines resolved(const Lines& lines, bool ours) {
  Lines out;
  enum { kOutside, kOurs, kBase, kTheirs } where = kOutside;
  for (const std::string& line : lines) {
    if (where == kOutside && line == kOursMarker) {
      where = kOurs;
    } else if (where == kOurs && line == kBaseMarker) {
      where = kBase;
    } else if (where == kBase && line == kSeparator) {
      where = kTheirs;
    } else if (where == kTheirs && line == kTheirsMarker) {
      where = kOutside;
    } else if (where == kOutside || (ours && where == kOurs) || (!ours && where == kTheirs)) {
      out.push_back(line);
    }
  }
  return out;
}

bool holdsRun(const Lines& out, Lines::const_iterator begin, Lines::const_iterator end) {
  return begin == end || std::search(out.begin(), out.end(), begin, end) != out.end();
}

std::vector<std::string_view> viewsOf(const Lines& lines) {
  return {lines.begin(), lines.end()};
}

// The lines as ids, equal lines equal ids.
std::vector<int32_t> idsOf(const Lines& lines, std::map<std::string, int32_t>& ids) {
  std::vector<int32_t> out;
  for (const std::string& line : lines)
    out.push_back(ids.emplace(line, static_cast<int32_t>(ids.size())).first->second);
  return out;
}

// Every hunk of the diff of B and a side (the diff of line ids, as the
// merge by text takes it) is in out, as the side has it.
void expectHunksKept(const Lines& base, const Lines& side, const Lines& out) {
  std::map<std::string, int32_t> ids;
  const std::vector<int32_t> baseIds = idsOf(base, ids), sideIds = idsOf(side, ids);
  for (const DiffHunk& hunk : diffIds(baseIds, sideIds)) {
    const auto begin = side.begin() + hunk.newStart;
    if (!holdsRun(out, begin, begin + hunk.newCount))
      fuzz::broken("a changed run of lines is missing from the output");
  }
}

bool numbered(const Lines& lines) {
  return numbersDecide(viewsOf(lines), std::max(1, run.physicalLineCapacity));
}

bool holdsMarkerLine(const Lines& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line == kOursMarker || line == kBaseMarker || line == kSeparator ||
           line == kTheirsMarker;
  });
}

using LogicalLines = std::vector<std::pair<double, Lines>>;

// The logical lines of a version read the way the readers read (blank
// lines clear continuation, a continued line takes no number), when its
// numbers ascend and it is small enough to be held whole; lines ahead of
// the first number are logical line 0.
std::optional<LogicalLines> logicalLines(const Lines& lines) {
  if (lines.size() >= 300) return std::nullopt;
  LogicalLines logical;
  bool continued = false;
  double last = 0;
  for (const std::string& line : lines) {
    std::string word;
    int pos = 0;
    findFirstWord(line, word, pos);
    const bool was = continued;
    continued = !word.empty() && endsWithContinuation(line, "_", "'");
    double n = 0;
    if (!word.empty() && !was && isLineNumberWord(word, ":", n)) {
      if (n <= last || n >= 99999999) return std::nullopt;
      last = n;
      logical.push_back({n, {}});
    } else if (logical.empty()) {
      logical.push_back({0, {}});
    }
    logical.back().second.push_back(line);
  }
  return logical;
}

const Lines* findNumber(const LogicalLines& logical, double n) {
  for (const auto& [number, lines] : logical) {
    if (number == n) return &lines;
  }
  return nullptr;
}

void expectChangesKept(const LogicalLines& version, const LogicalLines& base, const Lines& out) {
  for (const auto& [number, lines] : version) {
    const Lines* was = findNumber(base, number);
    if (was && *was == lines) continue;
    if (std::search(out.begin(), out.end(), lines.begin(), lines.end()) == out.end())
      fuzz::broken("a changed logical line is missing from the output");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitParts(data, size, 3);
  const std::string &b = parts[0], &x = parts[1], &y = parts[2];
  // A first byte of GW-BASIC's tokenized or protected form makes a file a
  // program file, read as its listing or refused (the basic_file target's
  // ground): the invariants here are those of text.
  for (const std::string* part : {&b, &x, &y}) {
    if (basicFileForm(*part) != BasicFileForm::Ascii) return 0;
  }
  const Lines xLines = fuzz::textLines(x), yLines = fuzz::textLines(y);

  Merged onlyOurs = mergeVersions(b, x, b);
  if (onlyOurs.lines != xLines || onlyOurs.conflicts != 0) fuzz::broken("merge3(B, X, B) is not X");
  Merged onlyTheirs = mergeVersions(b, b, y);
  if (onlyTheirs.lines != yLines || onlyTheirs.conflicts != 0)
    fuzz::broken("merge3(B, B, Y) is not Y");
  Merged same = mergeVersions(b, x, x);
  if (same.lines != xLines || same.conflicts != 0) fuzz::broken("merge3(B, X, X) is not X");

  Merged both = mergeVersions(b, x, y);
  Merged swapped = mergeVersions(b, y, x);
  if (both.conflicts != swapped.conflicts) fuzz::broken("swapping the sides changes the count");
  const Lines bLines = fuzz::textLines(b);
  if (!holdsMarkerLine(bLines) && !holdsMarkerLine(xLines) && !holdsMarkerLine(yLines) &&
      swapSides(both.lines) != swapped.lines)
    fuzz::broken("swapping the sides changes more than the conflicts");

  if (holdsMarkerLine(bLines) || holdsMarkerLine(xLines) || holdsMarkerLine(yLines)) return 0;
  const Lines asOurs = resolved(both.lines, true), asTheirs = resolved(both.lines, false);
  if (!numbered(bLines) || !numbered(xLines) || !numbered(yLines)) {
    expectHunksKept(bLines, xLines, asOurs);
    expectHunksKept(bLines, yLines, asTheirs);
    return 0;
  }
  auto logicalB = logicalLines(bLines), logicalX = logicalLines(xLines),
       logicalY = logicalLines(yLines);
  if (logicalB && logicalX && logicalY) {
    expectChangesKept(*logicalX, *logicalB, asOurs);
    expectChangesKept(*logicalY, *logicalB, asTheirs);
  }
  return 0;
}
