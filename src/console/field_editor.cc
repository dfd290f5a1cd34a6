// Placeholder until this part of the program is written.
#include "console/field_editor.h"

std::string readFieldLine(int, int) { return ""; }
