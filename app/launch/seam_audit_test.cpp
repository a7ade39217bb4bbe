// The seam audit: the program launched as it launches itself (nothing installed by the test) has
// every port of every subsystem that exists installed. What may stay unlinked is the waiting list
// below: one line per port that waits for a subsystem not built yet. A subsystem that lands
// installs its ports from its module and takes its lines off the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/launch/corvane_application.h"
#include "battery/core/battery_test_support.h"
#include "battery/ports/app_rank_port.h"
#include "battery/ports/medal_events_port.h"
#include "battery/ports/night_screen_port.h"
#include "common/ports/ports.h"
#include "common/ports/usage_statistics_port.h"
#include "plans/night/night_screen_links.h"
#include "plans/night/night_weather_port.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "tools/ports/installed_apps_port.h"

namespace {

namespace fs = std::filesystem;

// Ports waiting for subsystems not built yet, each with the subsystem it waits for.
const std::map<std::string, std::string> kWaitingPorts = {
};

std::shared_ptr<CorvaneApplication> launchTheProgram() {
  platform::UserDefaults::standard().setBool(true, IntroductionMaskLayer::kDecidedKey);
  platform::UserDefaults::standard().setBool(true, IntroductionEulaView::kAcceptedKey);
  battery_testing::useBatteryScript("0 0.40 unplugged\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  platform::RunLoop::main().advanceBy(10);
  return application;
}

// Every item the program declares, by name, with whether it is installed now.
std::map<std::string, bool> declaredItems() {
  std::map<std::string, bool> items;
  for (const ports::Declaration& declaration : ports::declared()) {
    for (const ports::Item& item : declaration.probe()) items[item.name] = item.installed;
  }
  return items;
}

// What the audit finds wrong: an item unlinked but not waiting, a waiting line whose port is
// installed or unknown.
std::vector<std::string> auditFindings() {
  std::vector<std::string> findings;
  const std::map<std::string, bool> items = declaredItems();
  for (const auto& [name, installed] : items) {
    if (!installed && !kWaitingPorts.contains(name)) findings.push_back(name + " is not installed");
  }
  for (const auto& [name, subsystem] : kWaitingPorts) {
    auto item = items.find(name);
    if (item == items.end()) findings.push_back(name + " is on the waiting list but the program has no such port");
    else if (item->second) findings.push_back(name + " is installed: take it off the waiting list");
  }
  return findings;
}

// Uninstalls the port; answers how to put its implementation back.
template <class Port>
std::function<void()> takeOut(ports::PortSlot<Port>& slot) {
  std::shared_ptr<Port> installed = slot.get();
  slot.install(nullptr);
  return [&slot, installed] { slot.install(installed); };
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(SeamAudit, TheLaunchedProgramInstallsEveryPortButTheWaitingOnes) {
  auto application = launchTheProgram();
  EXPECT_EQ(auditFindings(), std::vector<std::string>{}) << joined(auditFindings());
}

// A missing install is found and named: here the night screen's host, taken out after the launch.
TEST(SeamAudit, AnInstallLeftOutIsReported) {
  auto application = launchTheProgram();
  ASSERT_EQ(auditFindings(), std::vector<std::string>{});
  NightScreenLinks::install(nullptr);
  EXPECT_EQ(auditFindings(), std::vector<std::string>{"NightScreenLinks::install is not installed"});
}

// A capability port left uninstalled is found and named; each is taken out in turn after the launch.
TEST(SeamAudit, ACapabilityPortLeftOutIsReported) {
  auto application = launchTheProgram();
  ASSERT_EQ(auditFindings(), std::vector<std::string>{});
  const std::vector<std::pair<std::string, std::function<std::function<void()>()>>> takeOuts = {
      {"MedalEventsPort", [] { return takeOut(medalEventsPort()); }},
      {"AppRankPort", [] { return takeOut(appRankPort()); }},
      {"InstalledAppsPort", [] { return takeOut(installedAppsPort()); }},
      {"NightScreenPort", [] { return takeOut(nightScreenPort()); }},
      {"NightWeatherPort", [] { return takeOut(nightWeatherPort()); }},
      {"UsageStatisticsPort", [] { return takeOut(usageStatisticsPort()); }},
  };
  for (const auto& [port, takeOutPort] : takeOuts) {
    std::function<void()> putBack = takeOutPort();
    EXPECT_EQ(auditFindings(), std::vector<std::string>{port + " is not installed"});
    putBack();
  }
  EXPECT_EQ(auditFindings(), std::vector<std::string>{});
}

// The home tab's memory and storage rows bring their tab forward, whose page then slides in from
// the right over 0.3 s, as a push would. The cleaning tabs are there when the server's switch
// shows the cleaning module. (One row a launch: the memory page starts a scan once shown, and the
// tab bar stays on it while the scan runs.)
void expectTheRowSlidesItsTabIn(void (NewStateViewController::*row)(), const std::string& tab) {
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"i.s.c", 1}}),
                                          platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg"));
  auto application = launchTheProgram();
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  auto homeTab = std::dynamic_pointer_cast<platform::NavigationController>(tabBar->viewControllers().at(0));
  ASSERT_TRUE(homeTab);
  auto home = std::dynamic_pointer_cast<NewStateViewController>(CvnTabBarController::NavigationFindRootViewController(*homeTab));
  ASSERT_TRUE(home);
  ((*home).*row)();
  ASSERT_EQ(tabBar->tabName(tabBar->selectedIndex()), tab);
  const platform::View& slid = *tabBar->selectedViewController()->view();
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_GT(slid.layer().presentation().frame().origin.x, 0) << "still on its way in";
  platform::RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(slid.layer().presentation().frame().origin.x, 0);
  EXPECT_EQ(slid.frame().origin.x, 0);
}

TEST(SeamAudit, TheHomeTabsMemoryRowBringsTheMemoryTabForwardAndSlidesItsPageIn) {
  expectTheRowSlidesItsTabIn(&NewStateViewController::showPhoneOperationCondition, "clear");
}

TEST(SeamAudit, TheHomeTabsStorageRowBringsTheStorageTabForwardAndSlidesItsPageIn) {
  expectTheRowSlidesItsTabIn(&NewStateViewController::showStorage, "storage");
}

// --- Every link in the code is declared to the audit -------------------------------------------

// Comments out, so that prose naming a member is not taken for one.
std::string withoutComments(const std::string& text) {
  static const std::regex comment(R"(//[^\n]*)");
  return std::regex_replace(text, comment, "");
}

// The function members of a struct body: statements that start with std::function.
std::vector<std::string> functionMembers(const std::string& body) {
  std::vector<std::string> members;
  std::string statement;
  int depth = 0;
  for (char c : body) {
    if (c == '<' || c == '(' || c == '{') ++depth;
    if (c == '>' || c == ')' || c == '}') --depth;
    if (c != ';' || depth != 0) {
      statement += c;
      continue;
    }
    std::smatch name;
    static const std::regex lastName(R"(^\s*std::function<[\s\S]*?(\w+)\s*$)");
    if (std::regex_match(statement, name, lastName)) members.push_back(name[1]);
    statement.clear();
  }
  return members;
}

// "Holder.member" for the links structs of a header (a nested struct is named after its class),
// "Class::linkName" for its installers, "<Port>" for the delegate's ports of
// shell/delegate/corvane_app_services.h and for the capability ports (`ports::PortSlot<Port>&
// slotName();`).
std::vector<std::string> linkItemsOf(const std::string& header) {
  std::vector<std::string> found;
  const std::string text = withoutComments(header);
  static const std::regex topClass(R"(^(?:class|struct)\s+(\w+)[^;]*$)");
  static const std::regex linksStruct(R"(^(\s*)struct\s+(\w*Links)\s*\{)");
  // An installer of a whole links struct, or one the provider calls without arguments, is no port.
  static const std::regex installer(R"(^\s*static\s+void\s+(link\w+)\((?!\s*\)|\s*\w*Links\b))");
  static const std::regex servicesPort(R"(^class\s+(\w+Services)\s*\{)");
  static const std::regex capabilityPort(R"(^ports::PortSlot<(\w+)>&\s*\w+\(\);)");
  std::string owner;
  std::size_t offset = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
    std::smatch match;
    if (std::regex_search(line, match, topClass)) owner = match[1];
    if (std::regex_search(line, match, linksStruct)) {
      std::size_t open = text.find('{', offset);
      int depth = 0;
      std::size_t close = open;
      do {
        if (text[close] == '{') ++depth;
        if (text[close] == '}') --depth;
        ++close;
      } while (depth > 0 && close < text.size());
      const std::string holder = match[1].length() > 0 ? owner + "::" + match[2].str() : match[2].str();
      for (const std::string& member : functionMembers(text.substr(open + 1, close - open - 2))) {
        found.push_back(holder + "." + member);
      }
    } else if (std::regex_search(line, match, installer)) {
      found.push_back(owner + "::" + match[1].str());
    } else if (std::regex_search(line, match, servicesPort) || std::regex_search(line, match, capabilityPort)) {
      found.push_back(match[1].str());
    }
  }
  return found;
}

std::vector<std::string> linkItemsInTheSource() {
  const fs::path root = fs::path(platform::testing::resourcesPath()).parent_path();
  std::vector<std::string> found;
  for (const char* folder : {"appearance", "common", "shell", "net", "battery", "plans", "tools", "apps", "market",
                             "weather", "medals", "messages"}) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      if (entry.path().filename().string().find("test") != std::string::npos) continue;
      for (std::string& item : linkItemsOf(platform::files::readText(entry.path().string()).value_or(""))) {
        found.push_back(std::move(item));
      }
    }
  }
  return found;
}

// A link that no probe declares would escape the audit; so would one whose file the program does
// not link.
TEST(SeamAudit, EveryLinkInTheCodeIsDeclaredToTheAudit) {
  const std::map<std::string, bool> items = declaredItems();
  const std::vector<std::string> inSource = linkItemsInTheSource();
  ASSERT_GT(inSource.size(), 50u) << "the scan finds the links structs";
  std::vector<std::string> undeclared;
  for (const std::string& item : inSource) {
    if (!items.contains(item)) undeclared.push_back(item);
  }
  EXPECT_EQ(undeclared, std::vector<std::string>{}) << joined(undeclared);
}

}  // namespace
