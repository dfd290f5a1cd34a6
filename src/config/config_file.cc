#include "config/config_file.h"

#include <string>
#include <vector>

#include "config/run_state.h"
#include "config/settings.h"
#include "config/tables.h"
#include "console/prompts.h"
#include "textio/channels.h"

namespace {

constexpr int kConfigChannel = 1;

}  // namespace

ConfigFileRead readConfigFile() {
  const std::string& name = run.configFileName;
  if (int error = openInput(kConfigChannel, name); error != 0) {
    showMessage("Config file " + name + " missing/bad.  Using QuickBASIC defaults.");
    applyBuiltInDefaults();
    return {error, 0};
  }
  // An input of the run: no output may replace it.
  keepRunInput(name);
  const bool warningsNamed = !settings.warningsFileName.empty();
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kConfigLines && readLine(kConfigChannel, line))
    lines.push_back(line);
  closeChannel(kConfigChannel);

  // A short file keeps what it has; the rest comes from the built-in defaults.
  const int count = static_cast<int>(lines.size());
  if (count < kConfigLines) applyBuiltInDefaults();
  // File line i + 1 is configuration item i + 2; the last line is the flag.
  for (int i = 0; i < count && i < kConfigLines - 1; ++i) {
    const int item = i + kFirstSettingItem;
    if (item == kWarningsFileItem && warningsNamed) continue;  // the command line's name stays
    *settingForItem(item) = lines[static_cast<size_t>(i)];
  }
  if (count == kConfigLines)
    settings.preserveComments = textToPreserveComments(lines[kConfigLines - 1]);
  refreshDerivedStrings();
  if (count < kConfigLines) {
    showMessage("Config file " + name + " has " + std::to_string(count) +
                " of 12 lines.  Rest from QuickBASIC defaults.");
  }
  return {0, count};
}

bool saveConfigFile() {
  const std::string& name = run.configFileName;
  // The one output that may replace the file the settings came from; the
  // new one is protected as the old one was.
  forgetRunInput();
  if (int error = openOutput(kConfigChannel, name); error != 0) {
    keepRunInput(name);
    reportOpenError(error, name);
    return false;
  }
  for (int item = 1; item <= kConfigItems; ++item) {
    const ConfigItem& row = tables.configTable[item];
    if (row.type != "L") writeLine(kConfigChannel, row.value);
  }
  closeChannel(kConfigChannel);
  keepRunInput(name);
  return true;
}
