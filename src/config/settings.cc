/*
 * Holds the settings and their defaults; code that changes docChar or remarkStart must call
 * refreshDerivedStrings afterwards.
 */
#include "config/settings.h"

Settings settings;

void refreshDerivedStrings() {
  settings.metaPrefix = settings.docChar + "$";
  settings.commentMarker = settings.remarkStart + "<" + settings.docChar + ">";
}

void applyBuiltInDefaults() {
  settings.sourceExtension = "BAS";
  settings.mergeExtension = "MRG";
  settings.remarkStart = "'";
  settings.endBlockPhrase = "ENDBLOCK";
  settings.docChar = "*";
  settings.labelTerminator = ":";
  settings.commandPrefix = "";
  settings.ignoreLabelCase = "Y";
  settings.continuationChar = "_";
  // A name already set, such as one from the command line, survives the defaults.
  if (settings.warningsFileName.empty()) settings.warningsFileName = "WARNING";
  settings.maxPhysicalLines = "400";
  settings.preserveComments = false;
  refreshDerivedStrings();
}

// Only the first character counts: "NO" gives false, "n" and " N" true.
bool textToPreserveComments(const std::string& text) {
  return text.empty() || text[0] != 'N';
}

std::string preserveCommentsToText(bool preserve) {
  return preserve ? "Y" : "N";
}
