// The three-way merge by text: OURS and THEIRS, two versions of BASE, merged
// line by line as git merge-file merges them. Each side's changes are the
// hunks of the line diff from BASE (diffIds: the plain shortest edit
// script, which places a run that could stand in several places as git
// does more often than diffLines' placement for reading); changes of the two sides that overlap
// or touch (no unchanged line between them) form one region, and a region
// that both sides changed, to different lines, is a conflict. Without the
// BASE section the conflicts are made as small as they go, as git's default
// does: the lines both sides hold alike at a conflict's edges or inside it
// are taken out of it, and two conflicts with at most three lines between
// them, or only lines without a letter or a digit, are joined into one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct LineRange {
  int64_t start = 0;  // from 0
  int64_t count = 0;
};

enum class PieceKind {
  kUnchanged,  // the same in all three: the lines of ours (as of base)
  kOurs,       // changed by OURS only: its lines
  kTheirs,     // changed by THEIRS only: its lines
  kBoth,       // changed alike by both: the lines of ours
  kConflict,   // changed differently: ours, base and theirs
};

// One part of the result. The ranges of ours and theirs follow on from the
// piece before; base's too, except inside a conflict that was made smaller
// (its pieces keep the base range of the whole conflict).
struct MergePiece {
  PieceKind kind = PieceKind::kUnchanged;
  LineRange base, ours, theirs;
};

// The merge of ours and theirs against base, in order. showBase: conflicts
// are kept whole, as the BASE section shows the region of base they replace.
std::vector<MergePiece> mergeByText(std::span<const std::string_view> base,
                                    std::span<const std::string_view> ours,
                                    std::span<const std::string_view> theirs, bool showBase);
// How many pieces are conflicts.
int64_t conflictPieces(const std::vector<MergePiece>& pieces);
