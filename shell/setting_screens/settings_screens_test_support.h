/*
 * Gives a settings screen test its starting state and its ways to look at the result. SetUp fixes
 * the language and starts the tracker before the test body runs; the test then hands its page to
 * show, which puts it on screen inside the fixture's window. After that the static readers look at
 * the table's rows and switches and at the events kept in the service journal.
 */
#pragma once
// Shared by the settings screens' tests: the interface language, a window with a navigation stack
// to push a screen on, the analytics labels reported so far and the switch of a row. Included by
// tests only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/k_switch.h"
#include "net/stats/ga_tracker.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window.h"

namespace settings_testing {

inline std::string text(const char* key) { return platform::localizedString(key); }

// The cache has to go after the change of language, or strings looked up earlier could still come
// back in the former one.
inline void useLanguage(const char* language) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
}

class SettingsScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    useLanguage("en");
    kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  }

  // The page is pushed over a blank root controller, not made the root itself, so it has a screen
  // below it to go back to.
  void show(std::shared_ptr<platform::ViewController> page) {
    navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    navigation->pushViewController(std::move(page), false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    platform::testing::settleFor(1);
  }

  static std::vector<std::string> eventLabels() {
    std::vector<std::string> labels;
    for (const auto& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
      labels.push_back(platform::valueFor(call.arguments, "label").stringValue());
    }
    return labels;
  }

  // Asks the data source for each cell instead of the table, so rows that are scrolled out of
  // sight are listed too.
  static std::vector<std::string> rowTitles(platform::TableView& table, int section) {
    std::vector<std::string> titles;
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      auto cell = table.dataSource()->cellForRowAtIndexPath(table, {section, row});
      titles.push_back(cell->textLabel()->text());
    }
    return titles;
  }

  // Asks the table for the cell it holds; the result is null when there is no such cell or when
  // its accessory view is not a ListUI_Switch.
  static std::shared_ptr<ListUI_Switch> switchAt(platform::TableView& table, int section, int row) {
    std::shared_ptr<platform::TableViewCell> cell = table.cellForRowAtIndexPath({section, row});
    return cell ? std::dynamic_pointer_cast<ListUI_Switch>(cell->accessoryView()) : nullptr;
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace settings_testing
