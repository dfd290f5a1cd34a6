// Placeholder until this part of the program is written.
#include "textio/file_selection.h"

FileSelection fileSelection;
void setFileFormTexts(bool) {}
void selectFiles() { fileSelection.fileMenuChoice = "Q"; }
void addDefaultExtensions() {}
void drawStatusLabels() {}
void openJobFiles() {}
