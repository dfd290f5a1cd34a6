// The one-key menu prompt, the one-line field with its prompt, the display
// of a value in a field, and the message line.
#include "console/prompts.h"

#include <algorithm>

#include "console/field_editor.h"
#include "console/keys.h"
#include "console/screen.h"

namespace {

// The fewest blanks editField writes after its prompt.
constexpr int kMinimumFieldBlanks = 8;

int upperCaseKey(int key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// A key counts for a menu when it is a character of letters; extended keys
// (arrows, function keys) never do.
bool menuAccepts(const std::string& letters, int key) {
  if (key < 0 || key > 255) return false;
  return letters.empty() || letters.find(static_cast<char>(key)) != std::string::npos;
}

std::string trimmedBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

void menuPrompt(int row, int column, const std::string& prompt, const std::string& letters,
                std::string& choice) {
  videoWrite(prompt + choice, row, column);
  locate(row, column + static_cast<int>(prompt.size()));
  showCursor(true);

  int key = readKey();
  // Only the first key can stand for the default answer.
  if (key == kKeyEnter) key = choice.empty() ? 0 : static_cast<uint8_t>(choice[0]);
  key = upperCaseKey(key);
  while (key != kKeyEndOfInput && !menuAccepts(letters, key)) {
    beep();
    key = upperCaseKey(readKey());
  }
  // At end of input every menu answers Q, so that each caller ends.
  choice = key == kKeyEndOfInput ? std::string("Q") : std::string(1, static_cast<char>(key));
  printText(choice);
}

void editField(int row, int column, const std::string& prompt, int width, std::string& value) {
  int blanks = std::max(width + 1, kMinimumFieldBlanks);
  videoWrite(prompt + std::string(static_cast<size_t>(blanks), ' '), row, column);
  int fieldColumn = column + static_cast<int>(prompt.size()) + 1;
  showField(value, row, fieldColumn, width);

  locate(row, fieldColumn);
  showCursor(true);
  std::string typed = trimmedBlanks(readFieldLine(row, fieldColumn));
  // Enter ends the line: the cursor goes to the start of the next row.
  locate(row, 1);
  printText("\n");

  // An empty answer keeps the value; blanks typed over it are undone.
  if (!typed.empty()) value = typed;
  showField(value, row, fieldColumn, width);
}

void showField(const std::string& value, int row, int column, int width) {
  if (width > 0) videoWrite(std::string(static_cast<size_t>(width), ' '), row, column);
  videoWrite(value, row, column);
}

void showMessage(const std::string& message) {
  std::string text = " " + message.substr(0, kMessageWidth - 1);
  text.resize(kMessageWidth, ' ');
  videoWriteAttr(text, kMessageRow, kMessageColumn, kMessageAttribute, 0);
  setColours(kNormalForeground, kNormalBackground);
}
