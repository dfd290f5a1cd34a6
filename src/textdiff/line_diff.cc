#include "textdiff/line_diff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace {

// The search state: the two id sequences, the changed-line marks being filled,
// and the two diagonal vectors of the middle-snake search, each indexed by
// diagonal k = x - y plus `diagonalOffset`.
struct MyersSearch {
  std::span<const std::int32_t> a, b;
  std::vector<char>* changedA = nullptr;
  std::vector<char>* changedB = nullptr;
  // Every diagonal is written before it is read, so they start unfilled.
  std::unique_ptr<std::int64_t[]> forward, backward;
  std::int64_t diagonalOffset = 0;
  // Past this many edit steps in one middle-snake search, the best point reached
  // so far is taken as the split: the result stays correct, the work bounded.
  std::int64_t costLimit = 0;
};

struct SplitPoint {
  std::int64_t x = 0, y = 0;
};

std::int64_t& fwd(MyersSearch& s, std::int64_t k) {
  return s.forward[static_cast<std::size_t>(k + s.diagonalOffset)];
}
std::int64_t& bwd(MyersSearch& s, std::int64_t k) {
  return s.backward[static_cast<std::size_t>(k + s.diagonalOffset)];
}
bool sameAt(const MyersSearch& s, std::int64_t x, std::int64_t y) {
  return s.a[static_cast<std::size_t>(x)] == s.b[static_cast<std::size_t>(y)];
}

// The furthest forward point (largest x + y) among the diagonals searched.
SplitPoint bestForward(MyersSearch& s, std::int64_t lo, std::int64_t hi, std::int64_t xlim,
                       std::int64_t ylim) {
  SplitPoint best{-1, -1};
  for (std::int64_t k = hi; k >= lo; k -= 2) {
    std::int64_t x = std::min(fwd(s, k), xlim);
    std::int64_t y = x - k;
    if (y > ylim) continue;
    if (x + y > best.x + best.y) best = {x, y};
  }
  return best;
}

// The furthest backward point (smallest x + y) among the diagonals searched.
SplitPoint bestBackward(MyersSearch& s, std::int64_t lo, std::int64_t hi, std::int64_t xoff,
                        std::int64_t yoff) {
  SplitPoint best{std::numeric_limits<std::int64_t>::max() / 4, 0};
  for (std::int64_t k = hi; k >= lo; k -= 2) {
    std::int64_t x = std::max(bwd(s, k), xoff);
    std::int64_t y = x - k;
    if (y < yoff) continue;
    if (x + y < best.x + best.y) best = {x, y};
  }
  return best;
}

// Where a shortest edit script from (xoff, yoff) to (xlim, ylim) crosses its middle
// (both ranges non-empty, first and last lines differing).
SplitPoint middleSnake(MyersSearch& s, std::int64_t xoff, std::int64_t xlim, std::int64_t yoff,
                       std::int64_t ylim) {
  const std::int64_t dmin = xoff - ylim, dmax = xlim - yoff;
  const std::int64_t fmid = xoff - yoff, bmid = xlim - ylim;
  const bool odd = ((fmid - bmid) & 1) != 0;
  std::int64_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
  fwd(s, fmid) = xoff;
  bwd(s, bmid) = xlim;
  for (std::int64_t cost = 1;; ++cost) {
    if (fmin > dmin)
      fwd(s, --fmin - 1) = -1;
    else
      ++fmin;
    if (fmax < dmax)
      fwd(s, ++fmax + 1) = -1;
    else
      --fmax;
    for (std::int64_t k = fmax; k >= fmin; k -= 2) {
      std::int64_t lo = fwd(s, k - 1), hi = fwd(s, k + 1);
      std::int64_t x = lo >= hi ? lo + 1 : hi;
      std::int64_t y = x - k;
      while (x < xlim && y < ylim && sameAt(s, x, y)) {
        ++x;
        ++y;
      }
      fwd(s, k) = x;
      if (odd && bmin <= k && k <= bmax && bwd(s, k) <= x) return {x, y};
    }
    if (bmin > dmin)
      bwd(s, --bmin - 1) = std::numeric_limits<std::int64_t>::max();
    else
      ++bmin;
    if (bmax < dmax)
      bwd(s, ++bmax + 1) = std::numeric_limits<std::int64_t>::max();
    else
      --bmax;
    for (std::int64_t k = bmax; k >= bmin; k -= 2) {
      std::int64_t lo = bwd(s, k - 1), hi = bwd(s, k + 1);
      std::int64_t x = lo < hi ? lo : hi - 1;
      std::int64_t y = x - k;
      while (x > xoff && y > yoff && sameAt(s, x - 1, y - 1)) {
        --x;
        --y;
      }
      bwd(s, k) = x;
      if (!odd && fmin <= k && k <= fmax && x <= fwd(s, k)) return {x, y};
    }
    if (cost >= s.costLimit) {
      SplitPoint f = bestForward(s, fmin, fmax, xlim, ylim);
      SplitPoint b = bestBackward(s, bmin, bmax, xoff, yoff);
      bool forwardFurther = (f.x + f.y - (xoff + yoff)) >= ((xlim + ylim) - (b.x + b.y));
      SplitPoint p = forwardFurther ? f : b;
      // A split must leave progress on both sides of it, or the recursion would
      // not shrink; fall back to the one-step split nearest the middle.
      if (p.x + p.y <= xoff + yoff || p.x + p.y >= xlim + ylim) p = {xoff + 1, yoff};
      return p;
    }
  }
}

void markRange(std::vector<char>& changed, std::int64_t from, std::int64_t to) {
  for (std::int64_t i = from; i < to; ++i) changed[static_cast<std::size_t>(i)] = 1;
}

// Marks the lines of a[xoff, xlim) and b[yoff, ylim) that a shortest edit script
// changes. Recursion depth is logarithmic: each split halves the edit distance.
void compareRange(MyersSearch& s, std::int64_t xoff, std::int64_t xlim, std::int64_t yoff,
                  std::int64_t ylim) {
  while (xoff < xlim && yoff < ylim && sameAt(s, xoff, yoff)) {
    ++xoff;
    ++yoff;
  }
  while (xlim > xoff && ylim > yoff && sameAt(s, xlim - 1, ylim - 1)) {
    --xlim;
    --ylim;
  }
  if (xoff == xlim) {
    markRange(*s.changedB, yoff, ylim);
    return;
  }
  if (yoff == ylim) {
    markRange(*s.changedA, xoff, xlim);
    return;
  }
  SplitPoint mid = middleSnake(s, xoff, xlim, yoff, ylim);
  compareRange(s, xoff, mid.x, yoff, mid.y);
  compareRange(s, mid.x, xlim, mid.y, ylim);
}

// Lines found in only one of the two sequences can never be kept, so they are
// marked changed at once and left out of the search, which then runs on the
// shorter sequences of `keptA` / `keptB` (positions into the originals).
struct Reduced {
  std::vector<std::int32_t> a, b;
  std::vector<std::int64_t> keptA, keptB;
};

Reduced dropUnmatched(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                      std::vector<char>& changedA, std::vector<char>& changedB,
                      std::int32_t idCount) {
  std::vector<char> inA(static_cast<std::size_t>(idCount)), inB(static_cast<std::size_t>(idCount));
  for (std::int32_t id : a) inA[static_cast<std::size_t>(id)] = 1;
  for (std::int32_t id : b) inB[static_cast<std::size_t>(id)] = 1;
  Reduced r;
  r.a.reserve(a.size());
  r.keptA.reserve(a.size());
  r.b.reserve(b.size());
  r.keptB.reserve(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (inB[static_cast<std::size_t>(a[i])]) {
      r.a.push_back(a[i]);
      r.keptA.push_back(static_cast<std::int64_t>(i));
    } else {
      changedA[i] = 1;
    }
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (inA[static_cast<std::size_t>(b[j])]) {
      r.b.push_back(b[j]);
      r.keptB.push_back(static_cast<std::int64_t>(j));
    } else {
      changedB[j] = 1;
    }
  }
  return r;
}

void markChanges(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                 std::vector<char>& changedA, std::vector<char>& changedB, std::int32_t idCount) {
  Reduced r = dropUnmatched(a, b, changedA, changedB, idCount);
  std::vector<char> subA(r.a.size()), subB(r.b.size());
  MyersSearch s;
  s.a = r.a;
  s.b = r.b;
  s.changedA = &subA;
  s.changedB = &subB;
  const std::int64_t n = static_cast<std::int64_t>(r.a.size());
  const std::int64_t m = static_cast<std::int64_t>(r.b.size());
  s.diagonalOffset = m + 1;
  s.forward = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(n + m + 3));
  s.backward = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(n + m + 3));
  s.costLimit = std::max<std::int64_t>(
      256, static_cast<std::int64_t>(std::sqrt(static_cast<double>(n + m)) * 4));
  compareRange(s, 0, n, 0, m);
  for (std::size_t i = 0; i < subA.size(); ++i)
    if (subA[i]) changedA[static_cast<std::size_t>(r.keptA[i])] = 1;
  for (std::size_t j = 0; j < subB.size(); ++j)
    if (subB[j]) changedB[static_cast<std::size_t>(r.keptB[j])] = 1;
}

// The hunks read off the changed-line marks: unchanged lines pair off in order.
std::vector<DiffHunk> collectHunks(const std::vector<char>& changedA,
                                   const std::vector<char>& changedB) {
  std::vector<DiffHunk> hunks;
  const std::int64_t n = static_cast<std::int64_t>(changedA.size());
  const std::int64_t m = static_cast<std::int64_t>(changedB.size());
  auto isChangedA = [&](std::int64_t i) { return changedA[static_cast<std::size_t>(i)] != 0; };
  auto isChangedB = [&](std::int64_t j) { return changedB[static_cast<std::size_t>(j)] != 0; };
  std::int64_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && !isChangedA(i) && !isChangedB(j)) {
      ++i;
      ++j;
      continue;
    }
    DiffHunk h{i, 0, j, 0};
    while (i < n && isChangedA(i)) ++i;
    while (j < m && isChangedB(j)) ++j;
    h.oldCount = i - h.oldStart;
    h.newCount = j - h.newStart;
    hunks.push_back(h);
  }
  return hunks;
}

// Lines for sliding: ids of the side a pure hunk lives on, and which lines are blank.
struct SlideSide {
  std::span<const std::int32_t> ids;
  const std::vector<char>* blank = nullptr;
};

bool isBlankAt(const SlideSide& side, std::int64_t i) {
  return side.blank && !side.blank->empty() && (*side.blank)[static_cast<std::size_t>(i)] != 0;
}

std::int32_t idAt(const SlideSide& side, std::int64_t i) {
  return side.ids[static_cast<std::size_t>(i)];
}

// Moves a pure insertion or deletion (lines [start, start+count) of `side`) to its
// best place between `upLimit` (end of the previous hunk on that side) and
// `downLimit` (start of the next): touching a neighbour if it can, else the lowest
// place that ends with a blank line, else the lowest place. Returns the shift.
std::int64_t bestShift(const SlideSide& side, std::int64_t start, std::int64_t count,
                       std::int64_t upLimit, std::int64_t downLimit, bool hasPrev, bool hasNext) {
  std::int64_t up = 0;
  while (start - up - 1 >= upLimit &&
         idAt(side, start - up - 1) == idAt(side, start - up - 1 + count))
    ++up;
  std::int64_t down = 0;
  while (start + down + count < downLimit &&
         idAt(side, start + down) == idAt(side, start + down + count))
    ++down;
  if (hasNext && down > 0 && start + down + count == downLimit) return down;
  if (hasPrev && up > 0 && start - up == upLimit) return -up;
  for (std::int64_t shift = down; shift >= -up; --shift)
    if (isBlankAt(side, start + shift + count - 1)) return shift;
  return down;
}

void slideHunks(std::vector<DiffHunk>& hunks, std::span<const std::int32_t> a,
                std::span<const std::int32_t> b, const std::vector<char>& blankA,
                const std::vector<char>& blankB) {
  const std::int64_t n = static_cast<std::int64_t>(a.size());
  const std::int64_t m = static_cast<std::int64_t>(b.size());
  for (std::size_t h = 0; h < hunks.size(); ++h) {
    DiffHunk& hunk = hunks[h];
    if ((hunk.oldCount == 0) == (hunk.newCount == 0)) continue;
    const bool deletion = hunk.newCount == 0;
    SlideSide side{deletion ? a : b, deletion ? &blankA : &blankB};
    const DiffHunk* prev = h > 0 ? &hunks[h - 1] : nullptr;
    const DiffHunk* next = h + 1 < hunks.size() ? &hunks[h + 1] : nullptr;
    std::int64_t start = deletion ? hunk.oldStart : hunk.newStart;
    std::int64_t count = deletion ? hunk.oldCount : hunk.newCount;
    std::int64_t upLimit =
        prev ? (deletion ? prev->oldStart + prev->oldCount : prev->newStart + prev->newCount) : 0;
    std::int64_t downLimit =
        next ? (deletion ? next->oldStart : next->newStart) : (deletion ? n : m);
    // A hunk that its predecessor has just moved against stays where it is.
    if (prev && upLimit == start) continue;
    std::int64_t shift =
        bestShift(side, start, count, upLimit, downLimit, prev != nullptr, next != nullptr);
    hunk.oldStart += shift;
    hunk.newStart += shift;
  }
  // Hunks moved against a neighbour become one.
  std::vector<DiffHunk> joined;
  for (const DiffHunk& hunk : hunks) {
    if (!joined.empty() && joined.back().oldStart + joined.back().oldCount == hunk.oldStart &&
        joined.back().newStart + joined.back().newCount == hunk.newStart) {
      joined.back().oldCount += hunk.oldCount;
      joined.back().newCount += hunk.newCount;
    } else {
      joined.push_back(hunk);
    }
  }
  hunks = std::move(joined);
}

std::vector<DiffHunk> diffWithBlanks(std::span<const std::int32_t> a,
                                     std::span<const std::int32_t> b, std::int32_t idCount,
                                     const std::vector<char>& blankA,
                                     const std::vector<char>& blankB) {
  std::vector<char> changedA(a.size()), changedB(b.size());
  markChanges(a, b, changedA, changedB, idCount);
  std::vector<DiffHunk> hunks = collectHunks(changedA, changedB);
  slideHunks(hunks, a, b, blankA, blankB);
  return hunks;
}

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::vector<DiffHunk> diffIds(std::span<const std::int32_t> oldIds,
                              std::span<const std::int32_t> newIds) {
  std::int32_t idCount = 0;
  for (std::int32_t id : oldIds) idCount = std::max(idCount, id + 1);
  for (std::int32_t id : newIds) idCount = std::max(idCount, id + 1);
  return diffWithBlanks(oldIds, newIds, idCount, {}, {});
}

namespace {

// A 64-bit hash of a line, eight bytes at a time.
std::uint64_t hashLine(std::string_view line) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ line.size();
  size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, line.data() + i, line.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// Lines to ids: equal lines get one id. Open addressing over a table of at
// least a quarter more slots than lines, so a probe sequence stays short; a
// slot is eight bytes (part of the hash, and the id), the line of an id is
// kept apart, so the table stays small in the cache.
struct LineIds {
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t id = -1;
  };
  std::vector<Slot> slots;
  std::vector<std::string_view> lineOfId;
  std::vector<char> blankOfId;  // the line of the id holds blanks and tabs only

  explicit LineIds(size_t lines) {
    size_t size = 16;
    while (size < lines + lines / 4) size *= 2;
    slots.resize(size);
    lineOfId.reserve(lines);
    blankOfId.reserve(lines);
  }
  std::int32_t count() const { return static_cast<std::int32_t>(lineOfId.size()); }
  std::int32_t idOf(std::string_view line) {
    const std::uint64_t hash = hashLine(line);
    const std::uint32_t check = static_cast<std::uint32_t>(hash >> 32);
    const size_t mask = slots.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.id < 0) {
        slot = {check, count()};
        lineOfId.push_back(line);
        blankOfId.push_back(isBlankLine(line) ? 1 : 0);
        return slot.id;
      }
      if (slot.hash == check && lineOfId[static_cast<size_t>(slot.id)] == line) return slot.id;
    }
  }
};

}  // namespace

std::vector<DiffHunk> diffLines(std::span<const std::string_view> oldLines,
                                std::span<const std::string_view> newLines) {
  // The common head and tail are compared as they stand, and only the middle
  // is hashed and searched.
  size_t head = 0;
  while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head])
    ++head;
  size_t tail = 0;
  while (tail < oldLines.size() - head && tail < newLines.size() - head &&
         oldLines[oldLines.size() - 1 - tail] == newLines[newLines.size() - 1 - tail])
    ++tail;
  const auto oldMiddle = oldLines.subspan(head, oldLines.size() - head - tail);
  const auto newMiddle = newLines.subspan(head, newLines.size() - head - tail);
  LineIds ids(oldMiddle.size() + newMiddle.size());
  auto toIds = [&ids](std::span<const std::string_view> lines, std::vector<std::int32_t>& out,
                      std::vector<char>& blank) {
    out.reserve(lines.size());
    blank.reserve(lines.size());
    for (std::string_view line : lines) {
      const std::int32_t id = ids.idOf(line);
      out.push_back(id);
      blank.push_back(ids.blankOfId[static_cast<size_t>(id)]);
    }
  };
  std::vector<std::int32_t> a, b;
  std::vector<char> blankA, blankB;
  toIds(oldMiddle, a, blankA);
  toIds(newMiddle, b, blankB);
  std::vector<DiffHunk> hunks = diffWithBlanks(a, b, ids.count(), blankA, blankB);
  for (DiffHunk& h : hunks) {
    h.oldStart += static_cast<std::int64_t>(head);
    h.newStart += static_cast<std::int64_t>(head);
  }
  return hunks;
}
