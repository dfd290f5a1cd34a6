// Placeholder until this part of the program is written.
#include "genmerge/merge_command.h"

CommandReader commandReader;
MergeCommand readMergeCommand() { return {}; }
std::string nextCommandLine() { return ""; }
MergeCommand parseMergeCommand(const std::string&) { return {}; }
MergePosition parsePosition(int, int& valueIndex) { valueIndex = 0; return {}; }
BlockAction readBlockAction() { return BlockAction::Keep; }
bool endPhraseLine(const std::string&) { return false; }
std::string describeCommand(const MergeCommand&) { return ""; }
void resetCommandReader() { commandReader = CommandReader{}; }
