// Placeholder until this part of the program is written.
#include "console/program_end.h"

void endProgram(int status) { throw ProgramEnd{status}; }
