// Placeholder until this part of the program is written.
#include "textio/line_readers.h"

LineReaders readers;
void readSourceLine() { readers.sourceLineNo = 99999999.0; }
void readMergeLine() { readers.mergeLineNo = 99999999.0; }
void appendMergeLine() {}
void readSourcePhysicalLine() {}
void readMergePhysicalLine(int, std::string& text, int&) { text.clear(); }
void fetchGeneralSourceLine() {}
void resetLineReaders() { readers = LineReaders{}; }
