// Forms: rows of ConfigItem drawn on a cleared screen and edited in order.
// Only the value fields of the rows change; taking them anywhere else is the
// caller's business.
#include "console/forms.h"

#include "console/keys.h"
#include "console/number_text.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace {

// A menu row is blanked in columns 1 to 79.
constexpr int kMenuBlankWidth = 79;

int fieldColumn(const ConfigItem& item) {
  return item.column + static_cast<int>(item.prompt.size()) + 1;
}

void askMenu(const MenuSpec& menu, std::string& choice) {
  menuPrompt(menu.row, menu.column, menu.prompt, menu.letters, choice);
}

}  // namespace

void drawForm(int count, ConfigItem* items) {
  clearScreen();
  for (int i = 1; i <= count; ++i) {
    const ConfigItem& item = items[i];
    videoWrite(item.prompt, item.row, item.column);
    showField(item.value, item.row, fieldColumn(item), item.width);
  }
}

void editForm(int count, ConfigItem* items) {
  for (int i = 1; i <= count; ++i) {
    ConfigItem& item = items[i];
    showMessage(item.help);
    if (item.type == "S") {
      editField(item.row, item.column, item.prompt, item.width, item.value);
    } else if (item.type == "N") {
      editNumberField(item.row, item.column, item.prompt, item.width, item.value);
    }
    // "L" and any other type: shown, never edited.
  }
}

void runFormMenu(int count, ConfigItem* items, const MenuSpec& menu, std::string& choice) {
  choice = "E";
  askMenu(menu, choice);
  while (choice == "E") {
    editForm(count, items);
    locate(menu.row, 1);
    printLine(std::string(kMenuBlankWidth, ' '));
    choice.clear();
    askMenu(menu, choice);
  }
}

void editNumberField(int row, int column, const std::string& prompt, int width,
                     std::string& value) {
  const std::string original = value;
  for (;;) {
    editField(row, column, prompt, width, value);
    if (isNumber(value)) return;
    beep();
    // With no keys left the field could never change: give the value back
    // as it came rather than ask for ever.
    if (keysAtEndOfInput()) {
      value = original;
      showField(value, row, column + static_cast<int>(prompt.size()) + 1, width);
      return;
    }
  }
}
