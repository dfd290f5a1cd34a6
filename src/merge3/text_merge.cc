#include "merge3/text_merge.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

#include "textdiff/line_diff.h"

namespace {

using Lines = std::span<const std::string_view>;

int64_t endOf(const LineRange& range) {
  return range.start + range.count;
}

Lines linesOf(Lines lines, const LineRange& range) {
  return lines.subspan(static_cast<size_t>(range.start), static_cast<size_t>(range.count));
}

bool sameLines(Lines a, Lines b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// One side's hunks against base, taken in order; delta is how many lines
// the hunks taken so far added (less those they removed).
struct SideChanges {
  std::vector<DiffHunk> hunks;
  size_t next = 0;
  int64_t delta = 0;
  bool left() const { return next < hunks.size(); }
  int64_t nextStart() const { return hunks[next].oldStart; }
  // Takes the next hunk when it starts at or before end (it overlaps or
  // touches the region), widening end to cover it.
  bool takeTouching(int64_t& end) {
    if (!left() || nextStart() > end) return false;
    const DiffHunk& hunk = hunks[next++];
    end = std::max(end, hunk.oldStart + hunk.oldCount);
    delta += hunk.newCount - hunk.oldCount;
    return true;
  }
};

struct RegionWalk {
  Lines base, ours, theirs;
  SideChanges o, t;
  int64_t placed = 0;  // base lines covered by the pieces so far
  std::vector<MergePiece> pieces;

  void addUnchanged(int64_t upTo) {
    if (upTo <= placed) return;
    const int64_t count = upTo - placed;
    pieces.push_back({PieceKind::kUnchanged,
                      {placed, count},
                      {placed + o.delta, count},
                      {placed + t.delta, count}});
    placed = upTo;
  }

  // The next region: the first hunk of either side with every hunk of
  // either side that overlaps or touches what it has gathered.
  void addRegion() {
    int64_t start = o.left() ? o.nextStart() : t.nextStart();
    if (o.left() && t.left()) start = std::min(o.nextStart(), t.nextStart());
    addUnchanged(start);
    const int64_t oursBefore = o.delta, theirsBefore = t.delta;
    int64_t end = start;
    bool byOurs = false, byTheirs = false;
    for (bool grew = true; grew;) {
      grew = false;
      while (o.takeTouching(end)) byOurs = grew = true;
      while (t.takeTouching(end)) byTheirs = grew = true;
    }
    MergePiece piece{PieceKind::kConflict,
                     {start, end - start},
                     {start + oursBefore, end - start + o.delta - oursBefore},
                     {start + theirsBefore, end - start + t.delta - theirsBefore}};
    if (!byTheirs) {
      piece.kind = PieceKind::kOurs;
    } else if (!byOurs) {
      piece.kind = PieceKind::kTheirs;
    } else if (sameLines(linesOf(ours, piece.ours), linesOf(theirs, piece.theirs))) {
      piece.kind = PieceKind::kBoth;
    }
    pieces.push_back(piece);
    placed = end;
  }
};

// Ids for the lines of the three versions, equal lines equal ids, made
// once for both diffs against base: an open-addressing table whose slots
// hold the id and the upper half of the line's hash, so that a probe reads
// a line's text only when the halves agree. It grows with the distinct
// lines, not with all of them, and stays half empty.
struct LineIds {
  std::vector<uint64_t> slots;  // hash half << 32 | (id + 1); 0 for an empty slot
  std::vector<std::string_view> texts;
  std::vector<size_t> hashes;  // by id, for growing
  size_t mask = 0;
};

uint64_t slotOf(size_t hash, size_t id) {
  return (static_cast<uint64_t>(hash) & 0xFFFFFFFF00000000ULL) | (id + 1);
}

void placeSlot(LineIds& ids, uint64_t slot, size_t hash) {
  size_t at = hash & ids.mask;
  while (ids.slots[at] != 0) at = (at + 1) & ids.mask;
  ids.slots[at] = slot;
}

void growIds(LineIds& ids) {
  std::vector<uint64_t> old;
  old.swap(ids.slots);
  ids.slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
  ids.mask = ids.slots.size() - 1;
  for (uint64_t slot : old) {
    if (slot != 0) placeSlot(ids, slot, ids.hashes[(slot & 0xFFFFFFFFULL) - 1]);
  }
}

int32_t idOf(std::string_view line, LineIds& ids) {
  const size_t hash = std::hash<std::string_view>{}(line);
  const uint64_t half = static_cast<uint64_t>(hash) & 0xFFFFFFFF00000000ULL;
  for (size_t at = hash & ids.mask;; at = (at + 1) & ids.mask) {
    const uint64_t slot = ids.slots[at];
    if (slot == 0) break;
    const size_t id = (slot & 0xFFFFFFFFULL) - 1;
    if ((slot & 0xFFFFFFFF00000000ULL) == half && ids.texts[id] == line)
      return static_cast<int32_t>(id);
  }
  const size_t id = ids.texts.size();
  ids.texts.push_back(line);
  ids.hashes.push_back(hash);
  if (2 * ids.texts.size() > ids.slots.size()) growIds(ids);
  placeSlot(ids, slotOf(hash, id), hash);
  return static_cast<int32_t>(id);
}

std::vector<int32_t> idsOf(Lines lines, LineIds& ids) {
  std::vector<int32_t> out;
  out.reserve(lines.size());
  for (std::string_view line : lines) out.push_back(idOf(line, ids));
  return out;
}

std::vector<MergePiece> regions(Lines base, Lines ours, Lines theirs) {
  LineIds ids;
  growIds(ids);
  const std::vector<int32_t> baseIds = idsOf(base, ids), oursIds = idsOf(ours, ids),
                             theirsIds = idsOf(theirs, ids);
  RegionWalk walk{base, ours, theirs, {diffIds(baseIds, oursIds)}, {diffIds(baseIds, theirsIds)},
                  0,    {}};
  while (walk.o.left() || walk.t.left()) walk.addRegion();
  walk.addUnchanged(static_cast<int64_t>(base.size()));
  return std::move(walk.pieces);
}

// The diff of ours's lines against theirs's, the same whichever side is
// which: the diff runs from the side whose lines sort first, so that a
// merge with the sides swapped has its conflicts swapped and nothing else.
std::vector<DiffHunk> sideDiff(Lines ours, Lines theirs) {
  if (!std::lexicographical_compare(theirs.begin(), theirs.end(), ours.begin(), ours.end()))
    return diffLines(ours, theirs);
  std::vector<DiffHunk> hunks = diffLines(theirs, ours);
  for (DiffHunk& hunk : hunks) {
    std::swap(hunk.oldStart, hunk.newStart);
    std::swap(hunk.oldCount, hunk.newCount);
  }
  return hunks;
}

// A conflict whose sides hold lines alike becomes the conflicts between
// them: the diff of ours's lines against theirs's, the lines in common
// between its hunks unchanged pieces. A side without lines is left whole.
void addRefined(const MergePiece& conflict, Lines ours, Lines theirs,
                std::vector<MergePiece>& out) {
  if (conflict.ours.count == 0 || conflict.theirs.count == 0) {
    out.push_back(conflict);
    return;
  }
  const int64_t o0 = conflict.ours.start, t0 = conflict.theirs.start;
  int64_t p = 0, q = 0;  // lines of each side placed
  auto addCommon = [&](int64_t upTo) {
    if (upTo > p) {
      out.push_back({PieceKind::kUnchanged, conflict.base, {o0 + p, upTo - p}, {t0 + q, upTo - p}});
      q += upTo - p;
      p = upTo;
    }
  };
  for (const DiffHunk& hunk :
       sideDiff(linesOf(ours, conflict.ours), linesOf(theirs, conflict.theirs))) {
    addCommon(hunk.oldStart);
    out.push_back({PieceKind::kConflict,
                   conflict.base,
                   {o0 + hunk.oldStart, hunk.oldCount},
                   {t0 + hunk.newStart, hunk.newCount}});
    p = hunk.oldStart + hunk.oldCount;
    q = hunk.newStart + hunk.newCount;
  }
  addCommon(conflict.ours.count);
}

bool holdsLetterOrDigit(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Unchanged lines between two conflicts that are better inside one: as few
// as the marker lines a second conflict costs, or no text to speak of.
bool joinsConflicts(Lines ours, const LineRange& gap) {
  if (gap.count <= 3) return true;
  const Lines lines = linesOf(ours, gap);
  return std::none_of(lines.begin(), lines.end(), holdsLetterOrDigit);
}

LineRange spanning(const LineRange& first, const LineRange& last) {
  const int64_t start = std::min(first.start, last.start);
  return {start, std::max(endOf(first), endOf(last)) - start};
}

// Appends piece to out, joining runs of unchanged pieces into one and two
// conflicts into one where joinsConflicts says so.
void addJoined(const MergePiece& piece, Lines ours, std::vector<MergePiece>& out) {
  if (!out.empty() && piece.kind == PieceKind::kUnchanged &&
      out.back().kind == PieceKind::kUnchanged) {
    MergePiece& last = out.back();
    last.base = spanning(last.base, piece.base);
    last.ours.count += piece.ours.count;
    last.theirs.count += piece.theirs.count;
    return;
  }
  const size_t n = out.size();
  if (piece.kind == PieceKind::kConflict && n >= 2 && out[n - 1].kind == PieceKind::kUnchanged &&
      out[n - 2].kind == PieceKind::kConflict && joinsConflicts(ours, out[n - 1].ours)) {
    MergePiece joined = out[n - 2];
    joined.base = spanning(joined.base, piece.base);
    joined.ours.count = endOf(piece.ours) - joined.ours.start;
    joined.theirs.count = endOf(piece.theirs) - joined.theirs.start;
    out.resize(n - 2);
    out.push_back(joined);
    return;
  }
  out.push_back(piece);
}

}  // namespace

std::vector<MergePiece> mergeByText(Lines base, Lines ours, Lines theirs, bool showBase) {
  std::vector<MergePiece> pieces = regions(base, ours, theirs);
  if (showBase) return pieces;
  std::vector<MergePiece> refined;
  refined.reserve(pieces.size());
  for (const MergePiece& piece : pieces) {
    if (piece.kind == PieceKind::kConflict) {
      addRefined(piece, ours, theirs, refined);
    } else {
      refined.push_back(piece);
    }
  }
  std::vector<MergePiece> joined;
  joined.reserve(refined.size());
  for (const MergePiece& piece : refined) addJoined(piece, ours, joined);
  return joined;
}

int64_t conflictPieces(const std::vector<MergePiece>& pieces) {
  return std::count_if(pieces.begin(), pieces.end(),
                       [](const MergePiece& piece) { return piece.kind == PieceKind::kConflict; });
}
