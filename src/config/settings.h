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
inline constexpr int kFileFormRows = 3;
inline constexpr double kEndLineNumber = 99999999.0;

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

// The settings in configuration-table order (items 2..12; item 13 is
// preserveComments): the one place that maps an item to its field.
std::string* settingForItem(int item);
