// The settings page's tab-order editing mode.

#include "shell/setting_screens/setting_tab_order_list.h"

#include <gtest/gtest.h>

#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/table_view_cell.h"
#include "shell/setting_screens/settings_screens_test_support.h"

namespace {

class SettingTabOrderTest : public settings_testing::SettingsScreenFixture {
 protected:
  void SetUp() override {
    SettingsScreenFixture::SetUp();
    for (const char* title : {"Home", "Charging", "Plans", "Tools", "Settings", "Market"}) {
      auto page = std::make_shared<platform::ViewController>();
      page->tabBarItem().setTitle(title);
      pages.push_back(page);
    }
    list = std::make_shared<SettingTabOrderList>(pages);
    table = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 400));
    window->addSubview(table);
    window->makeKeyAndVisible();
    list->attach(*table, list);
    table->layoutIfNeeded();
  }

  std::vector<std::string> order() const {
    std::vector<std::string> titles;
    for (const auto& page : list->controllers()) titles.push_back(page->tabBarItem().title());
    return titles;
  }

  std::vector<std::shared_ptr<platform::ViewController>> pages;
  std::shared_ptr<SettingTabOrderList> list;
  std::shared_ptr<platform::TableView> table;
};

TEST_F(SettingTabOrderTest, TheFirstPageKeepsItsPlaceAndMovesReorderThePages) {
  EXPECT_TRUE(table->isEditing());
  EXPECT_FALSE(list->canMoveRowAtIndexPath(*table, {0, 0}));
  EXPECT_TRUE(list->canMoveRowAtIndexPath(*table, {0, 3}));
  auto first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->textLabel()->text(), "Home");
  EXPECT_TRUE(first->accessoryView()) << "the lock picture";

  const struct {
    int from, to;
    std::vector<std::string> after;
  } moves[] = {
      {4, 1, {"Home", "Settings", "Charging", "Plans", "Tools", "Market"}},
      {2, 0, {"Home", "Charging", "Settings", "Plans", "Tools", "Market"}},  // onto the locked place: the second
      {1, 5, {"Home", "Settings", "Plans", "Tools", "Market", "Charging"}},
      {0, 3, {"Home", "Settings", "Plans", "Tools", "Market", "Charging"}},  // the locked page does not move
  };
  for (const auto& move : moves) {
    list->moveRowAtIndexPath(*table, {0, move.from}, {0, move.to});
    EXPECT_EQ(order(), move.after) << move.from << " to " << move.to;
  }
  table->layoutIfNeeded();
  auto last = table->cellForRowAtIndexPath({0, 5});
  ASSERT_TRUE(last);
  EXPECT_EQ(last->textLabel()->text(), "Charging") << "the table shows the new order";
}

TEST_F(SettingTabOrderTest, Picture) {
  platform::testing::settleFor(1);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath("settings_tab_order.png")));
}

}  // namespace
