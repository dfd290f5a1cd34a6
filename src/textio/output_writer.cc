// Placeholder until this part of the program is written.
#include "textio/output_writer.h"

OutputWriter writer;
void writeOutputLine(std::string&, int64_t& count, bool) { ++count; }
void flushOutput() {}
void writeWarning(const std::string&, const std::string&) { ++writer.warningCount; }
void removeRemark(std::string&, bool& drop) { drop = false; }
void showCount(int64_t, int) {}
void resetOutputWriter() { writer = OutputWriter{}; }
