// docs/architecture.md's map against the program: the ports each folder provides and uses, as the
// launched program's registry has them, and the layer lines against the libraries CMake builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/launch/seam_audit_test_support.h"
#include "common/ports/ports.h"
#include "platform/foundation/file_manager.h"

namespace {

namespace fs = std::filesystem;

// The begin marker includes its newline, so the cut starts at the table's first character. The end
// marker has none before it, so the table's own last newline stays in the cut, as portsBlock
// writes it.
constexpr const char* kPortsBegin = "<!-- ports:begin -->\n";
constexpr const char* kPortsEnd = "<!-- ports:end -->";

std::string architectureDocument() {
  return platform::files::readText(sourceRoot() + "/docs/architecture.md").value_or("");
}

std::string namesCell(const std::set<std::string>& names) {
  std::string cell;
  for (const std::string& name : names) cell += (cell.empty() ? "`" : ", `") + name + "`";
  return cell;
}

// One row per folder of the table that installs or declares a port, lowest line first: the ports
// its modules install, the ports declared in it.
std::string portsBlock() {
  const std::map<std::string, int> lines = includeOrderLines();
  // Keyed by line and folder, so iteration gives the rows by line and, within a line, by name. In
  // each value the first set holds the installed ports, the second the declared ones.
  std::map<std::pair<int, std::string>, std::pair<std::set<std::string>, std::set<std::string>>> rows;
  for (const ports::AnySlot* slot : ports::slots()) {
    const std::string declaredIn = declaringFolderOf(*slot, lines);
    rows[{lines.contains(declaredIn) ? lines.at(declaredIn) : 0, declaredIn}].second.insert(slot->name());
    if (lines.contains(slot->installer())) rows[{lines.at(slot->installer()), slot->installer()}].first.insert(slot->name());
  }
  std::string block = "| Folder | Ports provided (its module installs them) | Ports used (declared in it) |\n|---|---|---|\n";
  for (const auto& [folder, provided] : rows) {
    block += "| " + folder.second + " | " + namesCell(provided.first) + " | " + namesCell(provided.second) + " |\n";
  }
  return block;
}

std::string documentedBlock(const std::string& document) {
  const std::size_t begin = document.find(kPortsBegin);
  const std::size_t end = document.find(kPortsEnd);
  // A missing or misplaced marker gives an empty string, which cannot equal a block that has at
  // least its header. With the begin marker of 21 characters at 100 and the end marker at 500, the
  // cut starts at 121 and is 379 long.
  if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
  return document.substr(begin + std::string(kPortsBegin).size(), end - begin - std::string(kPortsBegin).size());
}

TEST(ArchitectureMap, ThePortsBlockIsTheLaunchedProgramsRegistry) {
  auto application = launchTheProgram();
  const std::string block = portsBlock();
  // Stops the test when a known port is absent, before a nearly empty registry is offered as the
  // text to paste.
  ASSERT_NE(block.find("`UsageStatisticsPort`"), std::string::npos) << block;
  EXPECT_EQ(documentedBlock(architectureDocument()), block)
      << "docs/architecture.md's block between " << kPortsBegin << "and " << kPortsEnd << " should read:\n"
      << block;
}

// The names of the layer lines (the code block under "Dependencies point down"); a name on the
// platform's line is a folder of platform/.
std::set<std::string> layerLineNames(const std::string& document) {
  const std::size_t start = document.find("```\n", document.find("Dependencies point down"));
  const std::size_t end = document.find("```", start + 4);
  std::istringstream block(document.substr(start + 4, end - start - 4));
  // A label has to start in the first column. An indented line does not match, so it continues the
  // line above and keeps its prefix.
  static const std::regex labelled(R"(^(\S[^:]*):(.*)$)");
  static const std::regex name(R"([a-z_]+(?:/[a-z_]+)*)");
  std::set<std::string> names;
  std::string prefix;
  for (std::string line; std::getline(block, line);) {
    std::smatch label;
    if (std::regex_match(line, label, labelled)) {
      // "platform/: net ui" yields platform/net and platform/ui. The next labelled line clears the
      // prefix again, and label words themselves are not collected.
      prefix = label[1] == "platform/" ? "platform/" : "";
      line = label[2];
    }
    for (std::sregex_iterator it(line.begin(), line.end(), name), done; it != done; ++it) names.insert(prefix + it->str());
  }
  return names;
}

// The folders whose CMakeLists.txt makes a library.
std::set<std::string> libraryFolders() {
  std::set<std::string> folders;
  const fs::path root = sourceRoot();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string top = fs::relative(it->path(), root).begin()->string();
    if (top == "build" || top.starts_with(".")) {
      // Skipping the entry alone would still walk into it, so the descent is switched off as well.
      it.disable_recursion_pending();
      continue;
    }
    if (it->path().filename() != "CMakeLists.txt" || it->path().parent_path() == root) continue;
    const std::string text = platform::files::readText(it->path().string()).value_or("");
    if (text.find("bc_module(") != std::string::npos || text.find("add_library(") != std::string::npos) {
      folders.insert(fs::relative(it->path().parent_path(), root).string());
    }
  }
  return folders;
}

TEST(ArchitectureMap, TheLayerLinesNameEveryLibrary) {
  const std::set<std::string> named = layerLineNames(architectureDocument());
  std::vector<std::string> unnamed;
  for (const std::string& folder : libraryFolders()) {
    if (!named.contains(folder)) unnamed.push_back(folder);
  }
  // A floor against parsing the wrong block. The check runs one way: a name without a library does
  // not fail it.
  EXPECT_GT(named.size(), 20u);
  EXPECT_EQ(unnamed, std::vector<std::string>{});
}

}  // namespace
