// Whole user paths through the application's own pages, each as a person takes it in a Chinese and
// an English interface: the medals and their sharing, the message center, every settings row, the
// skin list and its preview, a charge plan from the list to its editor, and the titles in the bars.
// Through the windows with the user-path driver (platform/testing/user_path.h), over the fixture
// servers.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/launch/launched_app_test_support.h"
#include "apps/modules/app_module_data_source.h"
#include "apps/screens/app_rank_view_controller.h"
#include "common/widgets/k_switch.h"
#include "medals/screens/medal_item_view.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/medal_ungot_view.h"
#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_opener.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

// The new-medal banner that the first visits bring covers the top of the page for 15 s.
constexpr double kBannerSeconds = 16;
// A page's slide or a panel's entrance is over well within this.
constexpr double kTransitionSeconds = 1;
// A list's first answers arrive within this.
constexpr double kLoadSeconds = 3;

// What a settings row does when tapped.
enum class RowDoes {
  Opens,         // a page showing `shows`; back leads to the settings
  Switches,      // its switch turns to the other side (and is turned back)
  ShowsOverlay,  // pages laid over the settings, closed by tapping `shows`
  OpensUrl,      // hands a link starting with `shows` to the system (the store, the mail program)
};

struct SettingRow {
  const char* title;
  RowDoes does;
  const char* shows = "";
};

// What a person reads and taps on the way, in the interface's language.
struct Language {
  const char* code;
  const char* moreTab;
  const char* medalsModule;
  const char* medalsTitle;
  const char* shareTitle;    // the share panel's
  const char* shareTarget;
  const char* messagesTitle;
  const char* messageToOpen;  // opens a page titled with its own title
  const char* messageToDelete;
  const char* deleteButton;
  const char* settingsOnly;  // a row only the settings page shows
  std::vector<SettingRow> settingRows;
  const char* remindTab;
  const char* remindersModule;
  const char* remindersTitle;
  const char* planTime;      // a plan's time in the fixture's plan list
  const char* planEditorTime;
  const char* planEditorRow;
  const char* historyTitle;
};

const Language kLanguages[] = {
    {"zh-Hans", "更多", "成就", "成就", "分享给好友", "新浪微博", "消息中心", "电池保养手册", "冬季充电小贴士", "删除",
     "当前版本",
     {{"充电完成", RowDoes::Opens, "充电完成响铃"},
      {"接收但不提示消息", RowDoes::Switches},
      {"充电时自动打开", RowDoes::Switches},
      {"自动关闭屏幕", RowDoes::Opens, "5分钟"},
      {"天气", RowDoes::Opens, "天气设置"},
      {"新版本介绍", RowDoes::ShowsOverlay, "立即体验"},
      {"通过邮件反馈", RowDoes::OpensUrl, "mailto:"},
      {"给电池保养打分", RowDoes::OpensUrl, "itms-apps://"},
      {"分享设置", RowDoes::Opens, "绑定"},
      {"用户使用许可协议", RowDoes::Opens, "用户使用许可协议"},
      // The fixture's servers know a newer version: the row leads to the store.
      {"当前版本", RowDoes::OpensUrl, "itms-apps://"}},
     "定时提醒", "定时提醒", "定时提醒", "22:00", "22:00", "提醒类型", "充电记录"},
    {"en", "More", "Medal", "Medal", "Share to", "Weibo", "Messages", "Battery handbook", "Winter charging tips",
     "Delete", "Version",
     {{"Charge Complete", RowDoes::Opens, "Ring When Charged"},
      {"Receive Messages Quietly", RowDoes::Switches},
      {"Open while charging", RowDoes::Switches},
      {"Dim and lock after", RowDoes::Opens, "5 min"},
      {"Weather", RowDoes::Opens, "Weather Settings"},
      {"What's New", RowDoes::ShowsOverlay, "Start Now"},
      // The mail's subject names the program as the English texts do.
      {"Send Feedback by Mail", RowDoes::OpensUrl, "mailto:feedback@corvane.com?subject=Feedback%20on%20Battery%20Care%20"},
      {"Rate Battery Care", RowDoes::OpensUrl, "itms-apps://"},
      {"Version", RowDoes::OpensUrl, "itms-apps://"}},
     "Reminder", "Reminder", "Reminder", "10:00", "10:00 PM", "Type", "Charging History"},
};

// The texts on screen, for the message of a failed step.
std::string screenTexts(const platform::testing::UserPath& user) {
  std::string joined;
  for (const std::string& text : user.texts()) joined += "[" + text + "] ";
  return joined;
}

bool insideNavigationBar(const platform::View& view) {
  for (auto up = view.superview(); up; up = up->superview()) {
    if (dynamic_cast<const platform::NavigationBar*>(up.get())) return true;
  }
  return false;
}

class OwnPagePaths : public ::testing::TestWithParam<Language> {
 protected:
  void launch(TabSwitches switches) {
    app_ = std::make_unique<LaunchedApp>(GetParam().code, switches);
    ASSERT_TRUE(app_->tabs());
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  }
  void TearDown() override { app_.reset(); }

  // The front-most button of a navigation bar at the given side of the screen.
  std::shared_ptr<platform::View> barButton(bool left) const {
    const auto found = user_.findAll([left](const platform::View& view) {
      const auto place = platform::testing::visibleRectOnScreen(view);
      return dynamic_cast<const platform::Button*>(&view) && view.isUserInteractionEnabled() && place &&
             place->origin.y < 64 && (left ? place->origin.x < 60 : place->origin.x > 240) && insideNavigationBar(view);
    });
    return found.empty() ? nullptr : found.front();
  }

  // The person goes back by the bar's back arrow.
  void tapBack() {
    const auto back = barButton(true);
    ASSERT_TRUE(back) << "a back arrow on screen; shown: " << screenTexts(user_);
    ASSERT_TRUE(user_.tap(*back));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }

  // The icon a label names: the button just above the label (the label itself takes no touch).
  void tapIconAbove(const std::string& text) {
    const auto label = user_.find(text);
    ASSERT_TRUE(label) << text << " on screen; shown: " << screenTexts(user_);
    const platform::Rect under = *platform::testing::visibleRectOnScreen(*label);
    const double middle = under.origin.x + under.size.width / 2;
    const auto icons = user_.findAll([&](const platform::View& view) {
      const auto place = platform::testing::visibleRectOnScreen(view);
      return dynamic_cast<const platform::Button*>(&view) && place && place->origin.x < middle &&
             place->origin.x + place->size.width > middle && place->origin.y < under.origin.y &&
             place->origin.y + place->size.height > under.origin.y - 20;
    });
    ASSERT_FALSE(icons.empty()) << "an icon above " << text;
    ASSERT_TRUE(user_.tap(*icons.front()));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }

  // The on/off switch on the row whose title is the text.
  std::shared_ptr<platform::View> switchOfRow(const std::string& title) const {
    const auto label = user_.find(title);
    if (!label) return nullptr;
    const platform::Rect row = *platform::testing::visibleRectOnScreen(*label);
    const double middle = row.origin.y + row.size.height / 2;
    const auto found = user_.findAll([&](const platform::View& view) {
      const auto place = platform::testing::visibleRectOnScreen(view);
      return dynamic_cast<const kSwitch*>(&view) && place && place->origin.y < middle &&
             place->origin.y + place->size.height > middle;
    });
    return found.empty() ? nullptr : found.front();
  }

  // Whether the switch shows its "ON" side: its "ON" text lies inside what the switch shows.
  bool switchShowsOn(const platform::View& shown) const {
    const auto& onLabel = *static_cast<const kSwitch&>(shown).onLabel();
    const auto place = platform::testing::visibleRectOnScreen(onLabel);
    return place && place->size.width > onLabel.bounds().size.width / 2;
  }

  // Whether the page's navigation bar shows the text.
  bool barShows(const std::string& text) const {
    return !user_.findAll([&](const platform::View& view) {
                   return insideNavigationBar(view) && platform::testing::visibleRectOnScreen(view) &&
                          platform::testing::shownText(view) == text;
                 }).empty();
  }

  // Whether the tab strip at the foot of the screen shows the text (a page may bear its tab's name).
  bool tabStripShows(const std::string& text) const {
    const double strip = platform::Screen::main().bounds().size.height - 49;
    return !user_.findAll([&](const platform::View& view) {
                   const auto place = platform::testing::visibleRectOnScreen(view);
                   return place && place->origin.y >= strip && platform::testing::shownText(view) == text;
                 }).empty();
  }

  // Whether a view inside the given one shows the text.
  bool shownInside(const platform::View& outer, const std::string& text) const {
    return !user_.findAll([&](const platform::View& view) {
                   return view.isDescendantOf(outer) && platform::testing::shownText(view) == text;
                 }).empty();
  }

  // The person taps a settings row (a switch row on its switch) and sees what it does.
  void tapRow(const SettingRow& row) {
    switch (row.does) {
      case RowDoes::Opens:
        tapText(row.title);
        ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
        EXPECT_TRUE(user_.shows(row.shows)) << screenTexts(user_);
        EXPECT_FALSE(user_.shows(GetParam().settingsOnly)) << screenTexts(user_);
        tapBack();
        return;
      case RowDoes::Switches:
        return flipSwitchTwice(row.title);
      case RowDoes::ShowsOverlay:
        tapText(row.title);
        ASSERT_TRUE(user_.shows(row.shows)) << screenTexts(user_);
        tapText(row.shows);
        EXPECT_FALSE(user_.shows(row.shows)) << screenTexts(user_);
        return;
      case RowDoes::OpensUrl: {
        const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
        tapText(row.title);
        const std::vector<std::string> urls = platform::UrlOpener::shared().openedURLs();
        ASSERT_EQ(urls.size(), opened + 1);
        EXPECT_EQ(urls.back().rfind(row.shows, 0), 0u) << urls.back();
        if (urls.back().rfind("itms", 0) == 0) {
          // A store link shows the store's page over the settings; Done closes it.
          ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
          const std::string done = platform::localizedString("store_sheet_done");
          ASSERT_TRUE(user_.shows(done)) << screenTexts(user_);
          tapText(done);
          ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
          EXPECT_FALSE(user_.shows(done)) << screenTexts(user_);
        }
        return;
      }
    }
  }

  // The row's switch turns to its other side, and back.
  void flipSwitchTwice(const std::string& title) {
    const auto rowSwitch = switchOfRow(title);
    ASSERT_TRUE(rowSwitch) << screenTexts(user_);
    const bool wasOn = switchShowsOn(*rowSwitch);
    ASSERT_TRUE(user_.tap(*rowSwitch));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
    EXPECT_NE(switchShowsOn(*rowSwitch), wasOn);
    ASSERT_TRUE(user_.tap(*rowSwitch));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
    EXPECT_EQ(switchShowsOn(*rowSwitch), wasOn);
  }

  void tapText(const std::string& text) {
    ASSERT_TRUE(user_.find(text)) << text << " on screen; shown: " << screenTexts(user_);
    ASSERT_TRUE(user_.tap(text)) << text;
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }

  std::shared_ptr<platform::ViewController> topPage() const {
    return app_->tabs()->currentSelectedNavigationController()->topViewController();
  }

  std::unique_ptr<LaunchedApp> app_;
  platform::testing::UserPath user_;
};

// The medals from the more tab: a medal still to earn opens its pop-up, an earned one its share
// panel, a share target its composer, and back leads to the medals again.
class MedalPaths : public OwnPagePaths {};

TEST_P(MedalPaths, AMedalToEarnAnEarnedOneItsSharePanelATargetAndTheComposer) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  tapText(language.moreTab);
  tapIconAbove(language.medalsModule);
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  ASSERT_TRUE(user_.shows(language.medalsTitle)) << screenTexts(user_);
  const auto page = std::dynamic_pointer_cast<MedalTableListViewController>(topPage());
  ASSERT_TRUE(page && !page->ungotTiles().empty() && !page->gotTiles().empty()) << screenTexts(user_);

  // A medal still to earn: its pop-up over the page names it and what it still needs; a tap on
  // the pop-up's mask closes it.
  const std::string toEarn = platform::testing::shownText(page->ungotTiles().front()->titleLabel());
  const std::size_t textsBefore = user_.texts().size();
  ASSERT_TRUE(user_.tap(*page->ungotTiles().front()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  const auto popUps = user_.findAll([](const platform::View& view) { return view.tag() == MedalUngotView::kTag; });
  ASSERT_EQ(popUps.size(), 1u) << screenTexts(user_);
  EXPECT_TRUE(shownInside(*popUps.front(), toEarn)) << screenTexts(user_);
  EXPECT_GT(user_.texts().size(), textsBefore + 1) << "the pop-up says what the medal still needs";
  ASSERT_TRUE(user_.tap(*popUps.front()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  EXPECT_TRUE(user_.findAll([](const platform::View& view) { return view.tag() == MedalUngotView::kTag; }).empty());
  EXPECT_EQ(user_.texts().size(), textsBefore) << screenTexts(user_);

  // An earned medal: its share panel, with the medal's name and the share targets.
  ASSERT_TRUE(user_.tap(*page->gotTiles().front()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  ASSERT_TRUE(user_.shows(language.shareTitle)) << screenTexts(user_);
  ASSERT_TRUE(user_.shows(language.shareTarget)) << screenTexts(user_);
  tapText(language.shareTarget);
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  EXPECT_FALSE(user_.shows(language.shareTitle)) << "the panel went; shown: " << screenTexts(user_);

  // The target's composer (the share kit's pages speak Chinese in every language), left by its
  // back arrow at the top left for the medals again.
  for (const char* shown : {"发送", "新浪微博分享"}) {
    EXPECT_TRUE(user_.shows(shown)) << shown << "; shown: " << screenTexts(user_);
  }
  const auto back = user_.findAll([](const platform::View& view) {
    const auto place = platform::testing::visibleRectOnScreen(view);
    return dynamic_cast<const platform::Button*>(&view) && view.isUserInteractionEnabled() && place &&
           place->origin.x < 20 && place->origin.y < 70;
  });
  ASSERT_FALSE(back.empty()) << "the composer's back arrow";
  ASSERT_TRUE(user_.tap(*back.front()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  EXPECT_FALSE(user_.shows("发送")) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(language.medalsTitle)) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(toEarn)) << screenTexts(user_);
}

// The message center from the home tab's mail icon: a message opens its page and leaves the list,
// another is swiped away with its delete button, and back leads home.
class MessageCenterPaths : public OwnPagePaths {};

TEST_P(MessageCenterPaths, TheMailIconAMessageDeleteAndBack) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  // A message's page is a real page of the servers', titled as the message is.
  app_->showRealWebPages();
  const auto mail = barButton(true);
  ASSERT_TRUE(mail) << "the mail icon; shown: " << screenTexts(user_);
  ASSERT_TRUE(user_.tap(*mail));
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  ASSERT_TRUE(user_.shows(language.messagesTitle)) << screenTexts(user_);
  ASSERT_TRUE(user_.shows(language.messageToOpen)) << screenTexts(user_);

  tapText(language.messageToOpen);
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  EXPECT_TRUE(user_.shows(language.messageToOpen)) << "its page, under its title: " << screenTexts(user_);
  EXPECT_FALSE(user_.shows(language.messagesTitle)) << screenTexts(user_);
  tapBack();
  // The list's entrance runs again at each appearance, and the list takes touches when it ends.
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  ASSERT_TRUE(user_.shows(language.messagesTitle)) << screenTexts(user_);
  EXPECT_FALSE(user_.shows(language.messageToOpen)) << "an opened message leaves the list";

  const auto toDelete = user_.find(language.messageToDelete);
  ASSERT_TRUE(toDelete) << screenTexts(user_);
  ASSERT_TRUE(user_.drag(*toDelete, {-120, 0}));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  tapText(language.deleteButton);
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  EXPECT_FALSE(user_.shows(language.messageToDelete)) << screenTexts(user_);
  EXPECT_FALSE(user_.shows(language.deleteButton));

  tapBack();
  EXPECT_FALSE(user_.shows(language.messagesTitle)) << screenTexts(user_);
  EXPECT_TRUE(barButton(true)) << "home, with its mail icon";
}

// The settings from the more tab's settings button: each row tapped, what it opens or changes
// seen, and back to the settings.
class SettingsPaths : public OwnPagePaths {};

TEST_P(SettingsPaths, EveryRowOpensOrChangesWhatItNamesAndBackLeadsToTheSettings) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  tapText(language.moreTab);
  const auto settings = barButton(false);
  ASSERT_TRUE(settings) << "the settings button; shown: " << screenTexts(user_);
  ASSERT_TRUE(user_.tap(*settings));
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  ASSERT_TRUE(user_.shows(language.settingsOnly)) << screenTexts(user_);
  for (const SettingRow& row : language.settingRows) {
    SCOPED_TRACE(row.title);
    tapRow(row);
    EXPECT_TRUE(user_.shows(language.settingsOnly)) << "back on the settings; shown: " << screenTexts(user_);
  }
}

// The skin list as the settings page opens it (no row of the settings offers it; the page's
// change-skin operation is its only way in), a downloadable skin's preview, back to the list, and
// the list's back item to the settings.
class SkinPaths : public OwnPagePaths {};

TEST_P(SkinPaths, TheSkinListAPreviewAndBack) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  tapText(language.moreTab);
  const auto settings = barButton(false);
  ASSERT_TRUE(settings);
  ASSERT_TRUE(user_.tap(*settings));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  const auto page = std::dynamic_pointer_cast<SettingViewController>(topPage());
  ASSERT_TRUE(page);
  page->onAction_ChangeSkin();
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  // The skin screens speak Chinese in every language.
  for (const char* shown : {"换肤", "   我的主题", "   更多主题", "Sky", "免费下载"}) {
    EXPECT_TRUE(user_.shows(shown)) << shown << "; shown: " << screenTexts(user_);
  }
  tapText("Sky");
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  for (const char* shown : {"皮肤预览", "Sky", "大小:", "日期:", "免费下载"}) {
    EXPECT_TRUE(user_.shows(shown)) << shown << "; shown: " << screenTexts(user_);
  }
  EXPECT_FALSE(user_.shows("   我的主题"));
  tapBack();
  EXPECT_TRUE(user_.shows("换肤")) << screenTexts(user_);
  EXPECT_FALSE(user_.shows("皮肤预览"));
  tapBack();
  EXPECT_FALSE(user_.shows("换肤")) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(language.settingsOnly)) << screenTexts(user_);
}

// A charge plan from the list to its editor and back. With the cleaning tabs the list is the
// fifth tab's root: it has no back arrow there.
class ChargePlanPaths : public OwnPagePaths {};

TEST_P(ChargePlanPaths, APlanFromTheTabsListToItsEditorAndBack) {
  const Language& language = GetParam();
  launch(TabSwitches::Cleaning);
  tapText(language.remindTab);
  ASSERT_TRUE(barShows(language.remindersTitle)) << screenTexts(user_);
  EXPECT_FALSE(barButton(true)) << "no back arrow at the tab's root";
  ASSERT_TRUE(barButton(false)) << "the add button";

  tapText(language.planTime);
  ASSERT_TRUE(user_.shows(language.planEditorRow)) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(language.planEditorTime)) << "the editor shows the plan's time";
  EXPECT_FALSE(tabStripShows(language.remindTab)) << "the editor hides the tab bar";
  tapBack();
  EXPECT_FALSE(user_.shows(language.planEditorRow)) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(language.planTime)) << screenTexts(user_);
  EXPECT_TRUE(tabStripShows(language.remindTab)) << "the tab bar again";
  EXPECT_FALSE(barButton(true)) << "still no back arrow at the tab's root";
}

// Pushed from the more tab's grid, the list keeps its back arrow, and it leads back to the grid.
class ChargePlanPushedPaths : public OwnPagePaths {};

TEST_P(ChargePlanPushedPaths, TheListPushedFromTheGridGoesBackByItsArrow) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  tapText(language.moreTab);
  tapIconAbove(language.remindersModule);
  ASSERT_TRUE(user_.shows(language.planTime)) << screenTexts(user_);
  EXPECT_FALSE(user_.shows(language.medalsModule)) << "the grid is covered; shown: " << screenTexts(user_);
  tapBack();
  EXPECT_FALSE(user_.shows(language.planTime)) << screenTexts(user_);
  EXPECT_TRUE(user_.shows(language.medalsModule)) << "the grid again; shown: " << screenTexts(user_);
}

// A page that titles only its navigation item keeps that title in the bar: the history page, opened
// by its name, and the home page under it.
class PageTitlePaths : public OwnPagePaths {};

TEST_P(PageTitlePaths, TheHistoryPageAndTheHomeShowTheirTitlesInTheBar) {
  const Language& language = GetParam();
  launch(TabSwitches::Market);
  EXPECT_TRUE(barShows(platform::localizedString("battery_status"))) << screenTexts(user_);
  app_->tabs()->jumpToViewController("history");
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds, 1));
  EXPECT_TRUE(barShows(language.historyTitle)) << screenTexts(user_);
}

// One page, one name: the module grid's names for the charge reminders and the handbook are the
// texts of those pages' tabs and titles, and the must-have list is titled as its button, in every
// interface language.
TEST(PageNames, TheGridsAndTheButtonsNamesAreThoseOfThePagesTabsAndTitles) {
  const struct {
    int moduleId;
    std::vector<const char*> keys;  // the tab label, then the page titles
  } modules[] = {{7, {"Remind", "charge_plan_title"}}, {2, {"maintenance", "maintaince_title", "battery_maintain"}}};
  const std::pair<const char*, const char*> languages[] = {
      {"en", "default"}, {"ja", "ja"}, {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"}};
  for (const auto& [language, nameKey] : languages) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    for (const auto& module : modules) {
      const std::string gridName =
          appModuleDataSource::getAppModuleItemDefaultIconNames(module.moduleId)[nameKey].stringValue();
      ASSERT_FALSE(gridName.empty()) << language << " " << module.moduleId;
      for (const char* key : module.keys) EXPECT_EQ(platform::localizedString(key), gridName) << language << " " << key;
    }
    EXPECT_EQ(platform::localizedString("nessary"), platform::localizedString("market_necessary")) << language;
  }
}

// Each flow in each language is a suite of its own, so a process of its own: a launch in one
// language after one in another lost the home page's bar buttons and rows (something outlives a
// test's reset).
INSTANTIATE_TEST_SUITE_P(Chinese, MedalPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, MedalPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, MessageCenterPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, MessageCenterPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, SettingsPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, SettingsPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, SkinPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, SkinPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, ChargePlanPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, ChargePlanPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, ChargePlanPushedPaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, ChargePlanPushedPaths, ::testing::Values(kLanguages[1]));
INSTANTIATE_TEST_SUITE_P(Chinese, PageTitlePaths, ::testing::Values(kLanguages[0]));
INSTANTIATE_TEST_SUITE_P(English, PageTitlePaths, ::testing::Values(kLanguages[1]));

}  // namespace

// The simulated phone as a person starts it, with no process table or installed apps named for
// it: the power-drain rank lists every app that phone runs or has installed, each in its
// section.
TEST(SimulatedPhoneRank, ListsEveryAppThePhoneRunsOrHasInstalled) {
  LaunchedApp app("en", TabSwitches::Market);
  ASSERT_TRUE(app.tabs());
  // The launch reads the fixture phone's /proc files; the default phone reads its profile's table.
  platform::SystemReaders::setProcRoot("");
  ASSERT_TRUE(platform::Device::setProfile(platform::DeviceProfile::kDefaultModelIdentifier));
  // The first look asks for the records of the apps installed but not running; the second finds
  // them, as a person's second look does.
  for (int look = 0; look < 2; ++look) {
    if (auto shown = app.tabs()->currentSelectedNavigationController()) shown->popToRootViewControllerAnimated(false);
    app.tabs()->jumpToViewController("dischargerank");
    ASSERT_TRUE(platform::testing::settleFor(2 * AppRankViewController::kPollSeconds, 1));
  }
  auto navigation = app.tabs()->currentSelectedNavigationController();
  auto page = std::dynamic_pointer_cast<AppRankViewController>(navigation ? navigation->topViewController() : nullptr);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->sectionManager());
  std::map<std::string, std::set<std::string>> listed;
  for (const auto& section : page->sectionManager()->sections()) {
    for (const AppRankItemPtr& item : section->appRankItems()) listed[section->title()].insert(item->info()["en"].text());
  }
  const struct {
    const char* sectionKey;
    std::set<std::string> apps;
  } expected[] = {
      {"usage_left_title_history", {"WeChat", "QQ", "Baidu Maps", "Youku", "iQiyi"}},
      {"usage_not_running_left_title_history", {"App Store", "Kugou Music"}},
      {"usage_sys_left_title_history", {"Home Screen", "Messages", "Phone", "Mail", "Camera", "Maps"}},
  };
  for (const auto& section : expected) {
    EXPECT_EQ(listed[platform::localizedString(section.sectionKey)], section.apps) << section.sectionKey;
  }
}
