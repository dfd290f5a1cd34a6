// Placeholder until this part of the program is written.
#include "config/settings.h"

Settings settings;
Tables tables;
void initTables() {}
void applyBuiltInDefaults() {}
void refreshDerivedStrings() {}
bool textToPreserveComments(const std::string& text) { return text.empty() || text[0] != 'N'; }
std::string preserveCommentsToText(bool preserve) { return preserve ? "Y" : "N"; }
std::string* settingForItem(int) { return nullptr; }
