// The twelve settings and their built-in defaults. The configuration
// table that shows and saves them is in tables.h.
#pragma once

#include <string>

struct Settings {
  std::string sourceExtension;
  std::string mergeExtension;
  std::string remarkStart;
  std::string endBlockPhrase;
  std::string docChar;
  std::string labelTerminator;
  std::string commandPrefix;    // kept, edited and saved; no job consults it
  std::string ignoreLabelCase;  // kept, edited and saved; no job consults it
  std::string continuationChar;
  std::string warningsFileName;
  std::string maxPhysicalLines;
  bool preserveComments = false;
  // Derived: always docChar + "$" and remarkStart + "<" + docChar + ">".
  std::string metaPrefix;
  std::string commentMarker;
};

extern Settings settings;

// Built-in defaults for every setting; warningsFileName only when empty.
void applyBuiltInDefaults();
// metaPrefix and commentMarker from docChar and remarkStart.
void refreshDerivedStrings();
// "N" (capital) gives false; anything else, empty included, true.
bool textToPreserveComments(const std::string& text);
std::string preserveCommentsToText(bool preserve);
