// The command line: options, positional names, the batch checks, and the
// word splitter that the metacommands and the general merge use too.
#pragma once

#include <string>
#include <vector>

// Splits text at blanks into words[1..count]; at most capacity words are
// kept, the rest of the text is ignored. words is resized to capacity + 16
// entries, all empty past count, so a position after the last word reads as
// the empty text; wordAt is safe for any index.
void splitWords(const std::string& text, std::vector<std::string>& words, int& count, int capacity);
const std::string& wordAt(const std::vector<std::string>& words, int index);

// Builds the command text from the program's arguments (joined by single
// blanks, leading blanks removed, a..z upper-cased) and analyses it.
void parseCommandLine(const std::vector<std::string>& arguments);
// The usage block at the cursor.
void showUsage();
// Beep, the centred message with "  Aborting.", the usage; ends with status 2.
[[noreturn]] void abortRun(const std::string& message);
