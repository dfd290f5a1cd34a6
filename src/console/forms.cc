// Placeholder until this part of the program is written.
#include "console/forms.h"

void drawForm(int, ConfigItem*) {}
void editForm(int, ConfigItem*) {}
void editNumberField(int, int, const std::string&, int, std::string&) {}
