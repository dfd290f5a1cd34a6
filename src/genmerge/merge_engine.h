// Job M: applies a general merge file to a source file in one forward pass.
#pragma once

#include <string>

#include "genmerge/merge_command.h"

struct MergeEngine {
  std::string newLine;  // the merge line being inserted; kept so its storage is reused
};

extern MergeEngine engine;

void runGeneralMerge();
void advanceTo(const MergePosition& position, BlockAction action);
void advanceToLine(int64_t n, BlockAction action);
void advanceToEnd(BlockAction action);
void searchString(const std::string& s, BlockAction action);
void searchLabel(const std::string& label, PositionKind kind, BlockAction action);
void insertCountedLines(int64_t n);
void insertBlock();
void resetMergeEngine();
