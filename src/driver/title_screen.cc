// Placeholder until this part of the program is written.
#include "driver/title_screen.h"

void showTitleScreen() {}
void pauseSeconds(int) {}
