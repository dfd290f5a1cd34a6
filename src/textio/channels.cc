// Placeholder until this part of the program is written.
#include "textio/channels.h"

int openInput(int, const std::string&) { return 53; }
int openOutput(int, const std::string&) { return 53; }
bool readLine(int, std::string& text) { text.clear(); return false; }
bool atEndOfFile(int) { return true; }
void writeLine(int, std::string_view) {}
void flushChannel(int) {}
void closeChannel(int) {}
void closeAllChannels() {}
bool channelOpen(int) { return false; }
int64_t channelLength(int) { return 0; }
const std::string& channelName(int) { static std::string none; return none; }
std::string resolveName(const std::string& name) { return name; }
int dosErrorFromErrno(int) { return 75; }
bool fileExists(const std::string&) { return false; }
void fileDate(const std::string&, int& month, int&, int&) { month = -1; }
void resetChannels() {}
