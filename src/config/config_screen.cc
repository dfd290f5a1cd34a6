// Job C: the configuration table as a form, with its E)dit, S)ave, Q)uit
// loop. Edited values are in force for the rest of the run; S also writes
// them to the configuration file.
#include "config/config_screen.h"

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/forms.h"
#include "console/prompts.h"
#include "textio/channels.h"

namespace {

void loadValues(ConfigItem* items) {
  for (int i = kFirstSettingItem; i <= kLastTextItem; ++i) items[i].value = *settingForItem(i);
  items[kPreserveCommentsItem].value = preserveCommentsToText(settings.preserveComments);
}

void takeValues(const ConfigItem* items) {
  for (int i = kFirstSettingItem; i <= kLastTextItem; ++i) *settingForItem(i) = items[i].value;
  settings.preserveComments = textToPreserveComments(items[kPreserveCommentsItem].value);
  refreshDerivedStrings();
}

// Moves channel 4 to the new warnings file name. On failure the old name and
// its open file stay, and the form shows the old name again.
void reopenWarnings(ConfigItem* items, std::string& currentName) {
  const std::string newName = settings.warningsFileName;
  // The old warnings file stays open until the new name is known to open.
  int error = probeOutput(newName);
  if (error == 0) {
    closeChannel(kWarningsChannel);
    error = openOutput(kWarningsChannel, newName);
    if (error == 0) {
      currentName = newName;
      return;
    }
  }
  reportOpenError(error, newName);
  if (!channelOpen(kWarningsChannel)) {
    // Closed above but the new name failed after all: the old file is the
    // only place left for warnings. It is emptied by the reopening.
    openOutput(kWarningsChannel, currentName);
  }
  settings.warningsFileName = currentName;
  ConfigItem& item = items[kWarningsFileItem];
  item.value = currentName;
  showField(item.value, item.row, item.column + static_cast<int>(item.prompt.size()) + 1,
            item.width);
}

}  // namespace

void runConfigureScreen() {
  ConfigItem* items = tables.configTable;
  loadValues(items);
  std::string warningsName = settings.warningsFileName;
  drawForm(kConfigItems, items);

  for (;;) {
    std::string choice;
    runFormMenu(kConfigItems, items, tables.configMenu, choice);
    takeValues(items);
    // Compared with the name channel 4 has now, so a second pass does not
    // empty the new file again.
    if (settings.warningsFileName != warningsName) reopenWarnings(items, warningsName);
    if (choice != "S") return;  // Q, and the Q of end of input
    saveConfigFile();
  }
}
