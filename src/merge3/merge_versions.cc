/*
 * Merges three held versions, either number by number or as whole texts. addHeldLine gathers the
 * lines first; mergeHeldVersions then makes views of them, lays out each version and picks the
 * way. By number, three walks move forward together, and only a logical line that both sides
 * changed differently goes on to the text merge. Both ways end in writePieces or writeMergedLines,
 * and the views must stay valid until the output is flushed.
 */
#include "merge3/merge_versions.h"

#include <algorithm>
#include <span>

#include "config/run_state.h"
#include "config/settings.h"
#include "linemerge/number_layout.h"
#include "merge3/merge_output.h"
#include "merge3/text_merge.h"
#include "textio/line_readers.h"
#include "textio/output_writer.h"

namespace {

using Lines = std::span<const std::string_view>;

void makeLines(HeldVersion& version) {
  // The views point into bytes, so they are made only after the last line is added: a later append
  // could move the buffer.
  version.lines.clear();
  version.lines.reserve(version.ends.size());
  size_t start = 0;
  for (size_t end : version.ends) {
    version.lines.emplace_back(version.bytes.data() + start, end - start);
    start = end;
  }
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<size_t>().swap(version.ends);
}

Lines linesOf(Lines lines, const LineRange& range) {
  return lines.subspan(static_cast<size_t>(range.start), static_cast<size_t>(range.count));
}

// Writes the pieces of a merge by text of these lines; returns the conflicts.
int64_t writePieces(const std::vector<MergePiece>& pieces, Lines base, Lines ours, Lines theirs) {
  for (const MergePiece& piece : pieces) {
    switch (piece.kind) {
      // Lines that count as unchanged are taken from OURS, because a refined conflict leaves the
      // base range of such a piece spanning the whole conflict.
      case PieceKind::kUnchanged:
      case PieceKind::kOurs:
      case PieceKind::kBoth:
        writeMergedLines(linesOf(ours, piece.ours));
        break;
      case PieceKind::kTheirs:
        writeMergedLines(linesOf(theirs, piece.theirs));
        break;
      case PieceKind::kConflict:
        writeConflictLines(linesOf(ours, piece.ours), linesOf(base, piece.base),
                           linesOf(theirs, piece.theirs));
        break;
    }
  }
  return conflictPieces(pieces);
}

int64_t mergeLinesByText(Lines base, Lines ours, Lines theirs) {
  return writePieces(mergeByText(base, ours, theirs, run.showBaseInConflicts), base, ours, theirs);
}

// One version walked logical line by logical line.
struct LogicalWalk {
  Lines lines;
  ProgramLayout layout;
  size_t next = 0;  // the logical line in hand
  bool left() const { return next < layout.logicalLines.size(); }
  double number() const { return layout.logicalLines[next].number; }
  // The lines of the logical line in hand when it has number n (and moves
  // on), else none.
  Lines take(double n, bool& present) {
    // Comparing doubles exactly works here, since n is a copy of the number of one of the walks.
    present = left() && number() == n;
    if (!present) return {};
    const size_t first = static_cast<size_t>(layout.logicalLines[next].firstLine);
    // Moving on first makes left() and next speak of the following logical line, whose start ends
    // this one.
    ++next;
    const size_t end =
        left() ? static_cast<size_t>(layout.logicalLines[next].firstLine) : lines.size();
    return lines.subspan(first, end - first);
  }
};

struct Held {
  Lines lines;
  bool present = false;
};

bool sameHeld(const Held& a, const Held& b) {
  // Two absent lines are the same, so a deletion on both sides is no conflict.
  if (a.present != b.present) return false;
  return std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end());
}

// The rules for one number.
int64_t mergeLogicalLine(const Held& base, const Held& ours, const Held& theirs) {
  // If THEIRS kept what BASE has, OURS stands, even when it is absent: then nothing is written and
  // the deletion holds.
  if (sameHeld(ours, theirs) || sameHeld(theirs, base)) {
    writeMergedLines(ours.lines);
  } else if (sameHeld(ours, base)) {
    writeMergedLines(theirs.lines);
  } else {
    // A line deleted on one side and changed on the other also comes here, with no lines for the
    // side that deleted it.
    return mergeLinesByText(base.lines, ours.lines, theirs.lines);
  }
  return 0;
}

int64_t mergeByNumber(LogicalWalk (&walks)[kMergeInputs]) {
  int64_t conflicts = 0;
  for (;;) {
    double lowest = kEndLineNumber;
    for (const LogicalWalk& walk : walks) {
      if (walk.left()) lowest = std::min(lowest, walk.number());
    }
    // Numbers in a layout are below kEndLineNumber, so this value means that no walk has a line
    // left.
    if (lowest == kEndLineNumber) return conflicts;
    Held held[kMergeInputs];
    // Only walks standing at lowest move on. With 10, 20 in BASE and THEIRS and 10, 15, 20 in
    // OURS, the turn for 15 finds it in OURS alone and writes it from there.
    for (size_t i = 0; i < kMergeInputs; ++i)
      held[i].lines = walks[i].take(lowest, held[i].present);
    conflicts += mergeLogicalLine(held[0], held[1], held[2]);
  }
}

}  // namespace

// Adding "10 A" and then an empty line gives ends 4 and 4, so the second view has length 0.
void addHeldLine(HeldVersion& version, std::string_view line) {
  version.bytes.append(line);
  version.ends.push_back(version.bytes.size());
}

int64_t mergeHeldVersions(HeldVersion (&versions)[kMergeInputs], int capacity) {
  LogicalWalk walks[kMergeInputs];
  bool numbered = true;
  for (size_t i = 0; i < kMergeInputs; ++i) {
    makeLines(versions[i]);
    walks[i].lines = versions[i].lines;
    walks[i].layout = layoutOf(walks[i].lines);
    // One version that fails sends all three to the text merge; an empty version does not fail.
    numbered = numbered && numbersDecide(walks[i].layout, capacity);
  }
  const int64_t conflicts = numbered
                                ? mergeByNumber(walks)
                                : mergeLinesByText(walks[0].lines, walks[1].lines, walks[2].lines);
  // The writer may hold views of the lines: out with them before they go.
  flushOutput();
  for (HeldVersion& version : versions) version = HeldVersion{};
  return conflicts;
}
