#include "shell/setting_screens/alert_sound_select.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battery/core/time_limit_list.h"
#include "platform/device/device.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "shell/setting_screens/settings_screens_test_support.h"
#include "shell/setting_screens/static_list_edit_view_controller.h"

namespace {

using platform::Value;

class AlertSoundDelegateProbe : public AlertSoundSelectDelegate {
 public:
  void userSelectedAlarmName(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

class AlertSoundSelectTest : public settings_testing::SettingsScreenFixture {
 protected:
  void useSystemVersion(const char* version) {
    platform::DeviceProfile profile = platform::Device::current().profile();
    profile.systemVersion = version;
    platform::Device::setProfile(profile);
  }
  static std::vector<std::string> files(const platform::Array& list) {
    std::vector<std::string> names;
    for (const Value& entry : list) names.push_back(entry["file"].text());
    return names;
  }
  static std::shared_ptr<const platform::Image> markOf(platform::TableView& table, int row) {
    auto cell = table.cellForRowAtIndexPath({0, row});
    auto mark = cell ? std::dynamic_pointer_cast<platform::ImageView>(cell->accessoryView()) : nullptr;
    return mark ? mark->image() : nullptr;
  }
  static std::size_t plays() { return platform::ServiceJournal::shared().calls("sound", "playSystemSound").size(); }
};

TEST_F(AlertSoundSelectTest, SystemVersionsDropTheSoundsTheyCannotPlay) {
  const platform::Array all = AlertSoundSelect::soundList();
  ASSERT_FALSE(all.empty());
  struct Case {
    const char* version;
    std::vector<std::string> dropped;
  };
  const Case cases[] = {
      {"4.2.1", {"1016", "1020", "1021", "1022", "1036"}}, {"4.3.5", {"1016"}}, {"5.1", {}}, {"7.0.4", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    useSystemVersion(c.version);
    auto page = AlertSoundSelect::create();
    page->setArrayAudioList(all);
    page->filterAudioWithIosVersion();
    std::vector<std::string> expected;
    for (const std::string& file : files(all)) {
      if (std::find(c.dropped.begin(), c.dropped.end(), file) == c.dropped.end()) expected.push_back(file);
    }
    EXPECT_EQ(files(page->arrayAudioList()), expected);
  }
}

TEST_F(AlertSoundSelectTest, TouchingAnotherSoundMovesTheMarkButTheStoredSoundStays) {
  auto probe = std::make_shared<AlertSoundDelegateProbe>();
  auto page = AlertSoundSelect::create();
  page->setDelegate(probe);
  show(page);
  platform::TableView& table = *page->tableView();
  ASSERT_EQ(page->arrayAudioList()[0]["file"], Value("alarm_default4.caf"));
  const auto checked = UIImage_Skin::imageForName("checkbox_yes.png");
  EXPECT_EQ(markOf(table, 0), checked);

  const std::size_t before = plays();
  page->didSelectRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(markOf(table, 0), checked) << "the checked row keeps its mark";
  EXPECT_TRUE(probe->names.empty());
  EXPECT_EQ(plays(), before + 1) << "the stored sound plays";

  page->didSelectRowAtIndexPath(table, {0, 2});
  EXPECT_EQ(markOf(table, 2), UIImage_Skin::imageForName("screensafe_color_cell_selected.png"));
  EXPECT_EQ(markOf(table, 0), UIImage_Skin::imageForName("screensafe_color_cell_unselected.png"));
  EXPECT_EQ(probe->names, (std::vector<std::string>{page->arrayAudioList()[2]["name"].text()}));
  EXPECT_EQ(plays(), before + 2) << "the stored sound, not the touched one";

  table.reloadData();
  EXPECT_EQ(markOf(table, 0), checked) << "remade cells mark the stored sound again";
  EXPECT_EQ(page->title(), platform::localizedString("choose_alert_sound"));
}

class StaticListEditTest : public settings_testing::SettingsScreenFixture {};

TEST_F(StaticListEditTest, TouchesToggleVisibilityAndTheOrderIsStoredWhenLeaving) {
  auto page = StaticListEditViewController::create();
  show(page);
  platform::TableView& table = *page->tableView();
  platform::Array items = page->arraySetting();
  ASSERT_GE(items.size(), 3u);
  items[0].mutableDictionary()["Visible"] = Value(2);
  page->setArraySetting(items);
  table.reloadData();
  auto markOf = [&table](int row) {
    auto mark = std::dynamic_pointer_cast<platform::ImageView>(table.cellForRowAtIndexPath({0, row})->accessoryView());
    return mark->image();
  };
  EXPECT_EQ(markOf(0), UIImage_Skin::imageForName("checkbox_yes.png"));
  page->didSelectRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(page->arraySetting()[0]["Visible"], Value(false));
  EXPECT_EQ(markOf(0), UIImage_Skin::imageForName("checkbox_no.png"));
  page->didSelectRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(page->arraySetting()[0]["Visible"], Value(true));

  const int last = static_cast<int>(items.size()) - 1;
  const Value lastId = page->arraySetting()[last]["Id"];
  page->moveRowAtIndexPath(table, {0, last}, {0, 0});
  navigation->popViewControllerAnimated(false);
  platform::testing::settleFor(1);
  const platform::Array stored = TimeLimitList::sharedInstance().getListForSetting();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0]["Id"], lastId);
}

TEST_F(StaticListEditTest, TheOrderButtonSwitchesReorderingOnAndOff) {
  auto page = StaticListEditViewController::create();
  show(page);
  ASSERT_TRUE(page->orderButton());
  EXPECT_EQ(page->orderButton()->titleForState(platform::ControlState::kNormal).value_or(""),
            platform::localizedString("set_order"));
  page->toggleMove();
  EXPECT_TRUE(page->tableView()->isEditing());
  EXPECT_EQ(page->orderButton()->titleForState(platform::ControlState::kNormal).value_or(""),
            platform::localizedString("complete"));
  page->toggleMove();
  EXPECT_FALSE(page->tableView()->isEditing());
  EXPECT_EQ(page->orderButton()->titleForState(platform::ControlState::kNormal).value_or(""),
            platform::localizedString("set_order"));
}

}  // namespace
