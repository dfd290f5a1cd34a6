// The one-key menu prompt, the one-line field editor and the message line.
#pragma once

#include <string>

// Asks for one key out of letters at (row, column). choice: in the default
// answer (shown after the prompt, taken by Enter), out the accepted letter.
void menuPrompt(int row, int column, const std::string& prompt, const std::string& letters,
                std::string& choice);
// Edits value in a field one blank after prompt. An empty answer keeps
// value; leading and trailing blanks are dropped; a long answer stays whole.
void editField(int row, int column, const std::string& prompt, int width, std::string& value);
// Blanks width cells at (row, column) and writes value there.
void showField(const std::string& value, int row, int column, int width);
// One message on row 24, columns 3 to 78, black on light grey.
void showMessage(const std::string& message);
