// Job M: applies a general merge file to a source file in one forward pass.
#pragma once

#include <string>

#include "genmerge/merge_command.h"
#include "job/file_selection.h"

struct MergeEngine {
  std::string newLine;  // the merge line being inserted; kept so its storage is reused
};

extern MergeEngine engine;
// Job M's row of the job table: letter M, option /M, the merge file form.
extern const Job kGeneralMergeJob;

// Job M: the file form and opening, then every command of the merge file.
void runGeneralMerge();
// The commands of the merge file (channel 2) carried out on the source
// (channel 1) in one pass, once the files are open.
void mergeByCommands();
// Moves the current line forward to position; every line passed over gets
// action (Keep writes it to the NEW file, Delete drops it).
void advanceTo(const MergePosition& position, BlockAction action);
// Until line n is the current line or the source is exhausted.
void advanceToLine(int64_t n, BlockAction action);
// To the end of the source.
void advanceToEnd(BlockAction action);
// To the next line containing s, which stays current and unprocessed; one
// warning when the source runs out first.
void searchString(const std::string& s, BlockAction action);
// To the next line whose first word is label (the label terminator added
// for a Label), likewise.
void searchLabel(const std::string& label, PositionKind kind, BlockAction action);
// Copies the next n merge lines, as they stand, to the NEW file (fewer when
// the merge file ends first).
void insertCountedLines(int64_t n);
// Copies merge lines to the NEW file up to the end-phrase line, which is
// dropped, or to the end of the merge file.
void insertBlock();
// Fresh engine state (tests, and every subsystem's reset).
void resetMergeEngine();
