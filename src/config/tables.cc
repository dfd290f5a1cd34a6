/*
 * Fills the menus and both forms from fixed data, and maps a configuration item to the setting it
 * edits. One constant row table serves both uses: a row's position is its item number, and its
 * member pointer names its setting. The configuration values start empty and are loaded from
 * settings through settingForItem, once initTables has run.
 */
#include "config/tables.h"

Tables tables;

namespace {

struct ConfigRow {
  int row;
  int column;
  const char* prompt;
  int width;
  const char* type;
  const char* help;
  // Null for the unused row 0, the title and item 13, whose setting is a bool and not a string.
  std::string Settings::*setting;  // the text setting the row edits, if any
};

// The configuration form; items 2..13 stand for the settings in file order.
constexpr ConfigRow kConfigRows[kConfigItems + 1] = {
    {0, 0, "", 0, "L", "", nullptr},
    {1, 18, "TESK - CONFIGURATION   Ver 2.2", 0, "L", "", nullptr},
    {3, 12, "Source EXTENSION:", 3, "S",
     "Default extension for source file to be edited (e.g. BAS)", &Settings::sourceExtension},
    {4, 12, "Merge EXTENSION:", 3, "S",
     "Default extension for file of changes to source (e.g. MRG)", &Settings::mergeExtension},
    {5, 12, "Source remarks begin with:", 3, "S",
     "Logically ignore rest of physical line beyond this", &Settings::remarkStart},
    {6, 12, "END OF BLOCK Phrase:", 20, "S", "Phrase used in TESK for the end of a block",
     &Settings::endBlockPhrase},
    {7, 12, "Documentation BEGINS with: ", 1, "S",
     "Character that documentation lines begin with in TESK merge file", &Settings::docChar},
    {8, 12, "Alphanumeric LABELS END with:", 1, "S",
     "Character on end of an alphanumeric label (e.g. ':' in 'GETOUT:')",
     &Settings::labelTerminator},
    {9, 12, "TESK COMMANDS BEGIN with:", 1, "S",
     "Character starting TESK commands in merge file (default none)", &Settings::commandPrefix},
    {10, 12, "IGNORE CASE in Labels?", 1, "S",
     "Lower/upper case are same in labels (e.g. 'LABEL1' and 'label1')",
     &Settings::ignoreLabelCase},
    {11, 12, "CONTINUED LINES END with:", 1, "S",
     "Character used to continue logical line onto next line", &Settings::continuationChar},
    {12, 12, "Write WARNINGS to:", 30, "S", "File to write warning messages to",
     &Settings::warningsFileName},
    {13, 12, "Max # physical lines btw line #'s:", 4, "N",
     "In file compare, max # physical lines between two line numbers", &Settings::maxPhysicalLines},
    {14, 12, "Preserve TESK comments (Y/N):", 1, "S",
     "Convert TESK comments to/from source TESK comments", nullptr},
};

}  // namespace

void initTables() {
  tables.mainMenu = {
      21, 4, "C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): ", "CFLMQ"};
  tables.fileMenu = {23, 18, "E)dit, R)un, Q)uit (E,R,Q): ", "ERQ"};
  tables.configMenu = {23, 20, "E)dit, S)ave, Q)uit (E,S,Q): ", "ESQ"};
  // Index 0 is filler, so form items 1 to 3 land on screen rows 7, 9 and 11.
  const int fileRows[kFileFormRows + 1] = {0, 7, 9, 11};
  for (int i = 1; i <= kFileFormRows; ++i) {
    ConfigItem& item = tables.fileForm[i];
    // Starting from a blank item leaves nothing behind in the fields not set below, such as the
    // value.
    item = ConfigItem{};
    item.row = fileRows[i];
    item.column = 10;
    item.width = 40;
    item.type = "S";
  }
  for (int i = 0; i <= kConfigItems; ++i) {
    const ConfigRow& r = kConfigRows[i];
    // The empty value must be replaced from settings before saveConfigFile runs, since that writes
    // the table's values.
    tables.configTable[i] = ConfigItem{r.row, r.column, r.prompt, r.width, r.type, "", r.help};
  }
}

// The pointer leads into the global settings, so a write through it takes effect at once, but the
// derived strings wait for refreshDerivedStrings. Item 11 gives warningsFileName.
std::string* settingForItem(int item) {
  if (item < 0 || item > kConfigItems) return nullptr;
  std::string Settings::*setting = kConfigRows[item].setting;
  return setting ? &(settings.*setting) : nullptr;
}
