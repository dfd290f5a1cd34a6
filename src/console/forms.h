// Forms: a screen of labelled value fields described by ConfigItem rows
// (indices 1..count of items).
#pragma once

#include <string>

#include "config/settings.h"

void drawForm(int count, ConfigItem* items);
void editForm(int count, ConfigItem* items);
// editField until the value is one run of the digits 0 to 9; beeps on refusal.
void editNumberField(int row, int column, const std::string& prompt, int width, std::string& value);
