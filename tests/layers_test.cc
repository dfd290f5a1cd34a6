// The include order of src/: a folder includes only folders below it in the
// README's table under "Where things live", and no files include each
// other, directly or round a circle (a .h and its .cc count as one, as they
// are one piece of the program), nor do folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// One #include "..." line: from a file to a file, both named as under src/.
struct Include {
  std::string from;
  std::string to;
  std::string text() const { return from + " -> " + to; }
};

using Graph = std::map<std::string, std::set<std::string>>;

std::string folderOf(const std::string& path) {
  return path.substr(0, path.find('/'));
}

// The path without its extension: a header and its source file are one.
std::string unitOf(const std::string& path) {
  return path.substr(0, path.rfind('.'));
}

// The folders of the table under "## Where things live", top first: the
// rows that begin "| `name/`".
std::vector<std::string> folderOrder(const std::string& readme) {
  std::vector<std::string> order;
  std::istringstream in(readme);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Where things live";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const size_t end = line.find("/`", 3);
    if (end != std::string::npos) order.push_back(line.substr(3, end - 3));
  }
  return order;
}

// The quoted includes of every .h and .cc file under src.
std::vector<Include> sourceIncludes(const fs::path& src) {
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
    const std::string from = fs::relative(entry.path(), src).generic_string();
    std::istringstream in(testutil::readFile(entry.path()));
    std::string line;
    while (std::getline(in, line)) {
      const size_t at = line.find_first_not_of(" \t");
      if (at == std::string::npos || line.compare(at, 10, "#include \"") != 0) continue;
      const size_t close = line.find('"', at + 10);
      if (close != std::string::npos)
        includes.push_back({from, line.substr(at + 10, close - at - 10)});
    }
  }
  return includes;
}

// A circle in graph as its nodes in order, the first repeated at the end;
// empty when there is none.
std::vector<std::string> findCircle(const Graph& graph) {
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    if (auto it = graph.find(node); it != graph.end()) {
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          circle.assign(std::find(path.begin(), path.end(), next), path.end());
          circle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [node, next] : graph) {
    if (state[node] == 0 && visit(node)) return circle;
  }
  return {};
}

std::string joined(const std::vector<std::string>& nodes) {
  std::string text;
  for (const std::string& node : nodes) text += (text.empty() ? "" : " -> ") + node;
  return text;
}

// What is wrong with the includes under root/src against the order in
// root/README.md, one line each; empty when nothing is. pending are
// includes let run up the order for now.
std::vector<std::string> layerFaults(const fs::path& root, const std::set<std::string>& pending) {
  std::vector<std::string> faults;
  const std::vector<std::string> order = folderOrder(testutil::readFile(root / "README.md"));
  if (order.empty()) return {"README.md has no table of folders under \"## Where things live\""};
  auto rank = [&](const std::string& folder) {
    return static_cast<int>(std::find(order.begin(), order.end(), folder) - order.begin());
  };
  Graph units, folders;
  for (const Include& inc : sourceIncludes(root / "src")) {
    const std::string from = folderOf(inc.from), to = folderOf(inc.to);
    if (pending.count(inc.text())) continue;
    if (rank(from) == static_cast<int>(order.size()))
      faults.push_back(inc.from + ": folder " + from + "/ is not in the README's table");
    else if (from != to && rank(to) <= rank(from))
      faults.push_back(inc.text() + " runs up the README's order (" + from + "/ stands below " +
                       to + "/)");
    if (fs::exists(root / "src" / inc.to) && unitOf(inc.from) != unitOf(inc.to))
      units[unitOf(inc.from)].insert(unitOf(inc.to));
    if (from != to) folders[from].insert(to);
  }
  if (auto circle = findCircle(units); !circle.empty())
    faults.push_back("a circle of files: " + joined(circle));
  if (auto circle = findCircle(folders); !circle.empty())
    faults.push_back("a circle of folders: " + joined(circle));
  return faults;
}

const fs::path kRoot = fs::path(TESK_TEST_DIR).parent_path();

}  // namespace

TEST(LayersTest, SourceIncludesRunDownTheReadmeOrderWithoutCircles) {
  for (const std::string& fault : layerFaults(kRoot, {})) ADD_FAILURE() << fault;
}

// The check itself on a small tree: it must see an upward include, a circle
// of files inside one folder and a folder missing from the table.
TEST(LayersTest, FindsUpwardIncludesAndCircles) {
  testutil::TempDir dir;
  const fs::path root = dir.path;
  fs::create_directories(root / "src/top");
  fs::create_directories(root / "src/low");
  fs::create_directories(root / "src/stray");
  dir.write("README.md",
            "## Where things live\n\n| Folder | Owns |\n|---|---|\n| `top/` | a |\n| `low/` | b |\n"
            "\n## Next\n\n| `stray/` | not in the table |\n");
  dir.write("src/top/a.h", "#pragma once\n#include \"low/b.h\"\n");
  dir.write("src/low/b.h", "#pragma once\n");
  EXPECT_TRUE(layerFaults(root, {}).empty()) << joined(layerFaults(root, {}));

  dir.write("src/low/b.cc", "#include \"low/b.h\"\n#include \"low/c.h\"\n");
  dir.write("src/low/c.cc", "  #include \"low/b.h\"\n");
  dir.write("src/low/c.h", "#pragma once\n");
  dir.write("src/low/d.cc", "#include \"top/a.h\"\n");
  dir.write("src/stray/e.cc", "#include \"low/b.h\"\n");
  const std::vector<std::string> faults = layerFaults(root, {});
  const std::vector<std::string> expected = {
      "low/d.cc -> top/a.h runs up the README's order (low/ stands below top/)",
      "stray/e.cc: folder stray/ is not in the README's table",
      "a circle of files: low/b -> low/c -> low/b",
      "a circle of folders: low -> top -> low",
  };
  for (const std::string& fault : expected) {
    EXPECT_NE(std::find(faults.begin(), faults.end(), fault), faults.end()) << fault << "\nfound:\n"
                                                                            << joined(faults);
  }
  // An include let run up for now is not reported, and closes no circle.
  const std::vector<std::string> pending = layerFaults(root, {"low/d.cc -> top/a.h"});
  EXPECT_EQ(std::count_if(pending.begin(), pending.end(),
                          [](const std::string& f) { return f.find("top") != std::string::npos; }),
            0)
      << joined(pending);
}
