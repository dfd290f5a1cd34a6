// Forms: a screen of labelled value fields described by ConfigItem rows
// (indices 1..count of items).
#pragma once

#include <string>

// One row of a form.
struct ConfigItem {
  int row = 0;
  int column = 0;
  std::string prompt;
  int width = 0;
  std::string type;  // "L" label, "S" text, "N" decimal number
  std::string value;
  std::string help;
};

// A one-key menu: its prompt at (row, column) and the letters it takes.
struct MenuSpec {
  int row = 0;
  int column = 0;
  std::string prompt;
  std::string letters;
};

void drawForm(int count, ConfigItem* items);
void editForm(int count, ConfigItem* items);
// The form's menu with "E" as the default answer; each E edits the form,
// blanks the menu row and asks again. choice is the first other letter.
void runFormMenu(int count, ConfigItem* items, const MenuSpec& menu, std::string& choice);
// editField until the value is one run of the digits 0 to 9; beeps on refusal.
void editNumberField(int row, int column, const std::string& prompt, int width, std::string& value);
