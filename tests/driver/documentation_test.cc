// The documentation against the program: the options --help lists (made
// from the option table) are the options of the manual page and of the
// README, with their short forms, and the DOS error numbers the trouble
// lines keep are those the manual page explains.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"
#include "textio/channel_errors.h"

namespace {

struct HelpOption {
  std::string longName;
  char shortName = 0;
  bool job = false;
};

// The jobs and options of --help, in its order.
std::vector<HelpOption> helpOptions() {
  testutil::TempDir dir;
  const testutil::RunResult help = testutil::runTesk({"--help"}, dir.path);
  EXPECT_EQ(help.status, 0);
  const std::regex job(R"(^  tesk --([a-z0-9-]+) )");
  const std::regex option(R"(^  (-([A-Za-z]), |    )--([a-z0-9-]+))");
  std::vector<HelpOption> options;
  std::istringstream lines(help.out);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, m, job)) {
      options.push_back({m[1], 0, true});
    } else if (std::regex_search(line, m, option)) {
      options.push_back({m[3], m[2].length() > 0 ? m[2].str()[0] : '\0', false});
    }
  }
  return options;
}

std::string sourceFile(const std::string& name) {
  return testutil::readFile(std::string(TESK_TEST_DIR) + "/../" + name);
}

// The manual page's roff as plain text: "\-" a hyphen, no font changes.
std::string plainRoff(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return text;
}

// The tag lines of the manual page's items (the line after each .TP).
std::vector<std::string> manualItems() {
  std::istringstream lines(sourceFile("doc/tesk.1"));
  std::vector<std::string> items;
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (tag) items.push_back(plainRoff(line));
    tag = line == ".TP";
  }
  return items;
}

// The first cell of each README table row that begins with an option.
std::vector<std::string> readmeOptionCells() {
  std::istringstream lines(sourceFile("README.md"));
  std::vector<std::string> cells;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `-", 0) != 0) continue;
    cells.push_back(line.substr(0, line.find(" | ", 2)));
  }
  return cells;
}

// Whether text names the option: "--name" not followed by a letter of a
// longer name, and "-x" when it has a short form.
bool names(const std::string& text, const HelpOption& option) {
  const std::regex longForm("--" + option.longName + "([^a-z0-9-]|$)");
  if (!std::regex_search(text, longForm)) return false;
  if (option.shortName == 0) return true;
  return std::regex_search(
      text, std::regex(std::string("(^|[^-A-Za-z])-") + option.shortName + "([^A-Za-z]|$)"));
}

// Every long option that a text names.
std::set<std::string> longOptionsIn(const std::vector<std::string>& texts) {
  std::set<std::string> found;
  const std::regex longForm("--([a-z0-9][a-z0-9-]*[a-z0-9])");
  for (const std::string& text : texts) {
    for (std::sregex_iterator it(text.begin(), text.end(), longForm), end; it != end; ++it)
      found.insert((*it)[1]);
  }
  return found;
}

TEST(Documentation, HelpManualPageAndReadmeListTheSameOptions) {
  const std::vector<HelpOption> options = helpOptions();
  ASSERT_FALSE(options.empty());
  const std::vector<std::string> items = manualItems();
  const std::vector<std::string> cells = readmeOptionCells();
  const std::string manual = plainRoff(sourceFile("doc/tesk.1"));
  const std::string readme = sourceFile("README.md");
  std::set<std::string> helpNames;
  for (const HelpOption& option : options) {
    SCOPED_TRACE("--" + option.longName);
    helpNames.insert(option.longName);
    if (option.job) {
      // A job: in the manual's synopsis and in the README's option table.
      EXPECT_NE(manual.find("tesk --" + option.longName), std::string::npos);
      EXPECT_NE(readme.find("`--" + option.longName + "`"), std::string::npos);
      continue;
    }
    bool inManual = false;
    for (const std::string& item : items) inManual = inManual || names(item, option);
    EXPECT_TRUE(inManual) << "no item of the manual page names it (with its short form)";
    bool inReadme = false;
    for (const std::string& cell : cells) inReadme = inReadme || names(cell, option);
    EXPECT_TRUE(inReadme) << "no row of the README's option table names it";
  }
  // And nothing more: every option that an item or a row names is the
  // program's.
  for (const std::string& name : longOptionsIn(items))
    EXPECT_TRUE(helpNames.count(name)) << "the manual page has an item for --" << name;
  for (const std::string& name : longOptionsIn(cells))
    EXPECT_TRUE(helpNames.count(name)) << "the README's table has a row for --" << name;
}

TEST(Documentation, LabelIsInAllThree) {
  testutil::TempDir dir;
  EXPECT_NE(testutil::runTesk({"--help"}, dir.path).out.find("  -L, --label NAME"),
            std::string::npos);
  bool inManual = false;
  for (const std::string& item : manualItems())
    inManual = inManual || (item.find("-L ") != std::string::npos &&
                            item.find("--label=") != std::string::npos);
  EXPECT_TRUE(inManual);
  EXPECT_NE(sourceFile("README.md").find("| `-L NAME`, `--label=NAME` |"), std::string::npos);
}

// The Unix form ends a trouble line with a DOS error number only where the
// manual page explains it: in its list of the numbers.
TEST(Documentation, TheDosNumbersOfTroubleLinesAreExplained) {
  const std::string manual = plainRoff(sourceFile("doc/tesk.1"));
  const size_t start = manual.find("The DOS error numbers:");
  ASSERT_NE(start, std::string::npos);
  std::string list = manual.substr(start, manual.find('.', start) - start);
  for (char& ch : list) {
    if (ch == '\n') ch = ' ';
  }
  for (int n = 0; n < 100; ++n) {
    const bool listed = std::regex_search(list, std::regex("[ :,]" + std::to_string(n) + " "));
    EXPECT_EQ(dosNumberExplained(n), listed) << "DOS number " << n;
  }
}

}  // namespace
