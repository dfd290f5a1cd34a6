// The start-up tables: the configuration table, which drives the
// configuration screen and the configuration file, the rows of a job's
// file form and the three menus.
#pragma once

#include <string>

#include "config/settings.h"
#include "console/forms.h"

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

extern Tables tables;

// Fills the menus, the file form and the configuration table.
void initTables();
// The text setting that configuration item edits (items 2..12, as the
// table's rows name them); nullptr for the title, item 13 and any other.
std::string* settingForItem(int item);
