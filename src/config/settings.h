// The twelve settings, their built-in defaults, and the configuration table
// that drives the configuration screen and the configuration file.
#pragma once

#include <string>

#include "console/forms.h"

struct Settings {
  std::string sourceExtension;
  std::string mergeExtension;
  std::string remarkStart;
  std::string endBlockPhrase;
  std::string docChar;
  std::string labelTerminator;
  std::string commandPrefix;    // kept, edited and saved; no job consults it
  std::string ignoreLabelCase;  // kept, edited and saved; no job consults it
  std::string continuationChar;
  std::string warningsFileName;
  std::string maxPhysicalLines;
  bool preserveComments = false;
  // Derived: always docChar + "$" and remarkStart + "<" + docChar + ">".
  std::string metaPrefix;
  std::string commentMarker;
};

inline constexpr int kConfigItems = 13;
// Items of the configuration table: 1 is the title, 2..12 the text
// settings in file order, 13 the preserveComments flag.
inline constexpr int kFirstSettingItem = 2;
inline constexpr int kLastTextItem = 12;
inline constexpr int kWarningsFileItem = 11;
inline constexpr int kPreserveCommentsItem = 13;
inline constexpr int kFileFormRows = 3;

// Start-up values fixed by initTables.
struct Tables {
  ConfigItem configTable[kConfigItems + 1];  // index 0 unused
  ConfigItem fileForm[kFileFormRows + 1];    // index 0 unused
  MenuSpec mainMenu;
  MenuSpec fileMenu;
  MenuSpec configMenu;
};

extern Settings settings;
extern Tables tables;

// Fills the menus, the file form and the configuration table.
void initTables();
// Built-in defaults for every setting; warningsFileName only when empty.
void applyBuiltInDefaults();
// metaPrefix and commentMarker from docChar and remarkStart.
void refreshDerivedStrings();
// "N" (capital) gives false; anything else, empty included, true.
bool textToPreserveComments(const std::string& text);
std::string preserveCommentsToText(bool preserve);

// The text setting that configuration item edits (items 2..12, as the
// table's rows name them); nullptr for the title, item 13 and any other.
std::string* settingForItem(int item);
