// The seam audit: the program launched as it launches itself (nothing installed by the test) has
// every port of every subsystem that exists installed. What may stay unlinked is the waiting list
// below: one line per port that waits for a subsystem not built yet. A subsystem that lands
// installs its ports from its module and takes its lines off the list. Each port is installed by a
// module's install, from the line of scripts/include-order.txt that declares it or one above, by
// one module only (a second module's install over it is a chain), and the modules run in the
// table's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/launch/corvane_application.h"
#include "app/launch/seam_audit_test_support.h"
#include "common/ports/ports.h"
#include "common/ports/usage_statistics_port.h"
#include "common/ports/usage_statistics_test_support.h"
#include "plans/night/night_messages_port.h"
#include "plans/night/night_weather_port.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/navigation_controller.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

// Ports waiting for subsystems not built yet, each with the subsystem it waits for.
const std::map<std::string, std::string> kWaitingPorts = {
};

// Every slot of the registry, the one list of the seam, by name, with whether it is installed now.
std::map<std::string, bool> slotItems() {
  std::map<std::string, bool> items;
  for (const ports::AnySlot* slot : ports::slots()) items[slot->name()] = slot->isInstalled();
  return items;
}

// Each slot is installed by a module on its header's line or above it.
std::vector<std::string> placementFindings() {
  const std::map<std::string, int> lines = includeOrderLines();
  std::vector<std::string> findings;
  for (const ports::AnySlot* slot : ports::slots()) {
    if (!slot->isInstalled()) continue;
    const std::string name = slot->name();
    const std::string declaredIn = declaringFolderOf(*slot, lines);
    const std::string installer = slot->installer();
    if (declaredIn.empty()) findings.push_back(name + " is made in " + slot->file() + ", in no folder of the table");
    else if (installer.empty()) findings.push_back(name + " is installed outside a module's install");
    else if (!lines.contains(installer)) findings.push_back(name + " is installed by " + installer + ", no folder of the table");
    else if (lines.at(installer) < lines.at(declaredIn)) {
      findings.push_back(name + " is installed by " + installer + ", below " + declaredIn + ", which declares it");
    }
  }
  return findings;
}

// The chains the program had when the audit came to see them, each to go with the port it wraps;
// take a line off once it is gone, and never add one.
const std::set<std::string> kKnownChains = {};

// A second module's install over a port another module installed wraps or replaces it.
std::vector<std::string> chainFindings() {
  std::vector<std::string> findings;
  for (const ports::AnySlot* slot : ports::slots()) {
    for (const std::string& chain : slot->chains()) {
      std::string finding = std::string(slot->name()) + " is installed by " + chain;
      if (!kKnownChains.contains(finding)) findings.push_back(std::move(finding));
    }
  }
  return findings;
}

// The modules run in the table's order, lowest line first.
std::vector<std::string> orderFindings(const std::vector<std::string>& modulesInTurn) {
  const std::map<std::string, int> lines = includeOrderLines();
  std::vector<std::string> findings;
  for (std::size_t turn = 0; turn < modulesInTurn.size(); ++turn) {
    const std::string& module = modulesInTurn[turn];
    if (!lines.contains(module)) {
      findings.push_back("the module of " + module + " runs, no folder of the table");
    } else if (turn > 0 && lines.contains(modulesInTurn[turn - 1]) && lines.at(module) < lines.at(modulesInTurn[turn - 1])) {
      findings.push_back("the module of " + module + " runs after that of " + modulesInTurn[turn - 1] + ", a later line");
    }
  }
  return findings;
}

// What the audit finds wrong: an item unlinked but not waiting, a waiting line whose port is
// installed or unknown, a port installed from below its header or over another module's
// installation, modules run out of the table's order.
std::vector<std::string> auditFindings() {
  std::vector<std::string> findings;
  const std::map<std::string, bool> items = slotItems();
  for (const auto& [name, installed] : items) {
    if (!installed && !kWaitingPorts.contains(name)) findings.push_back(name + " is not installed");
  }
  for (const auto& [name, subsystem] : kWaitingPorts) {
    auto item = items.find(name);
    if (item == items.end()) findings.push_back(name + " is on the waiting list but the program has no such port");
    else if (item->second) findings.push_back(name + " is installed: take it off the waiting list");
  }
  for (std::vector<std::string> more : {placementFindings(), chainFindings(), orderFindings(ports::modulesRun())}) {
    findings.insert(findings.end(), more.begin(), more.end());
  }
  return findings;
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

// A missing install is found and named: here the night screen's message store, taken out after the
// launch.
TEST(SeamAudit, AnInstallLeftOutIsReported) {
  auto application = launchTheProgram();
  ASSERT_EQ(auditFindings(), std::vector<std::string>{});
  nightMessagesPort().takeOut();
  EXPECT_EQ(auditFindings(), std::vector<std::string>{"NightMessagesPort is not installed"});
}

// A capability port left uninstalled is found and named; each registered slot is taken out in
// turn after the launch.
TEST(SeamAudit, ACapabilityPortLeftOutIsReported) {
  auto application = launchTheProgram();
  ASSERT_EQ(auditFindings(), std::vector<std::string>{});
  const std::vector<ports::AnySlot*> slots = ports::slots();
  ASSERT_GE(slots.size(), 5u) << "the ports register themselves";
  for (ports::AnySlot* slot : slots) {
    const ports::AnySlot::Installation installation = slot->takeOut();
    EXPECT_EQ(auditFindings(), std::vector<std::string>{std::string(slot->name()) + " is not installed"});
    slot->putBack(installation);
  }
  EXPECT_EQ(auditFindings(), std::vector<std::string>{});
}

class SeamAuditProbe {
 public:
  virtual ~SeamAuditProbe() = default;
};

// A port of the program's own line, installed by the message center's module, which sits below it.
TEST(SeamAudit, APortInstalledFromBelowItsHeaderIsReported) {
  ports::PortSlot<SeamAuditProbe> probeSlot("SeamAuditProbe", std::make_shared<SeamAuditProbe>());
  ports::runModuleInstall("messages", [&probeSlot] { probeSlot.install(std::make_shared<SeamAuditProbe>()); });
  EXPECT_EQ(placementFindings(), std::vector<std::string>{"SeamAuditProbe is installed by messages, below app, which declares it"});
}

// A port's file is found in its folder however the compiler named it: from the root, absolute in
// another checkout, or relative to a build folder inside the tree or beside it.
TEST(SeamAudit, APortsFileIsFoundWhateverPathTheCompilerWasGiven) {
  const std::string file = "app/launch/seam_audit_test.cpp";
  for (const std::string& recorded : {sourceRoot() + "/" + file, "/elsewhere/checkout/" + file, "../../" + file,
                                      "../src/" + file, "./" + file}) {
    EXPECT_EQ(pathFromTheRoot(recorded), file) << recorded;
    EXPECT_EQ(listedFolderOf(pathFromTheRoot(recorded), includeOrderLines()), "app") << recorded;
  }
  EXPECT_EQ(listedFolderOf(pathFromTheRoot("../src/nowhere/x.cpp"), includeOrderLines()), "");
}

// The networking layer's statistics port, wrapped by the message center's module.
TEST(SeamAudit, AModuleWrappingAnotherModulesPortIsReported) {
  ports::runModuleInstall("net", [] { forwardUsageStatistics([](std::string_view) {}); });
  EXPECT_EQ(chainFindings(), std::vector<std::string>{});
  ports::runModuleInstall("messages", [] {
    std::shared_ptr<UsageStatisticsPort> wrapped = usageStatisticsPort().get();
    forwardUsageStatistics([wrapped](std::string_view name) { wrapped->trackFuncUsingOnlyV5(name); });
  });
  EXPECT_EQ(chainFindings(), std::vector<std::string>{"UsageStatisticsPort is installed by net then messages"});
}

// The launch runs the modules in the table's order; the message center's module moved after the
// weather screens' is found.
TEST(SeamAudit, ModulesRunOutOfTheTablesOrderAreReported) {
  auto application = launchTheProgram();
  std::vector<std::string> modules = ports::modulesRun();
  ASSERT_EQ(orderFindings(modules), std::vector<std::string>{});
  auto messages = std::find(modules.begin(), modules.end(), "messages");
  auto weatherScreens = std::find(modules.begin(), modules.end(), "weather/screens");
  ASSERT_TRUE(messages != modules.end() && weatherScreens != modules.end());
  std::iter_swap(messages, weatherScreens);
  EXPECT_EQ(orderFindings(modules),
            (std::vector<std::string>{"the module of shell/home runs after that of weather/screens, a later line",
                                      "the module of messages runs after that of market/screens, a later line"}));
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

}  // namespace
