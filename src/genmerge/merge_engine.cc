// Placeholder until this part of the program is written.
#include "genmerge/merge_engine.h"

void runGeneralMerge() {}
void advanceTo(const MergePosition&, BlockAction) {}
void advanceToLine(int64_t, BlockAction) {}
void advanceToEnd(BlockAction) {}
void searchString(const std::string&, BlockAction) {}
void searchLabel(const std::string&, PositionKind, BlockAction) {}
void insertCountedLines(int64_t) {}
void insertBlock() {}
bool sourceExhausted() { return true; }
