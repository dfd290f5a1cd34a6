// Placeholder until this part of the program is written.
#include "console/screen.h"

Screen screen;
void resetScreen() { screen = Screen{}; }
void takeOverScreen() {}
void clearScreen() {}
void locate(int, int) {}
void setColours(int, int) {}
int printAttribute() { return 7; }
void showCursor(bool) {}
void printText(std::string_view) {}
void printLine(std::string_view) {}
void beep() {}
void videoWrite(std::string_view, int, int) {}
void videoWriteAttr(std::string_view, int, int, int, int) {}
std::string screenRowText(int) { return std::string(80, ' '); }
const Cell& screenCell(int, int) { return screen.cells[0][0][0]; }
