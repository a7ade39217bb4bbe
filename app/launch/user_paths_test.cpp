// Whole user paths, each as a person takes it in a Chinese and an English interface: through the
// windows with the user-path driver (platform/testing/user_path.h), over the fixture servers.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch/launched_app_test_support.h"
#include "battery/charging/charge_comment_view.h"
#include "battery/core/un_charge_state.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

// The new-medal banner that the first visits bring covers the top of the page for 15 s.
constexpr double kBannerSeconds = 16;
// The navigation bar's lower edge.
constexpr double kBarBottom = 64;
// A page's slide or a panel's entrance is over well within this.
constexpr double kTransitionSeconds = 1;
// A list's first page of answers arrives within this.
constexpr double kLoadSeconds = 3;
// The app detail page lies over the tab bar interface with this tag.
constexpr int kAppDetailTag = 401;

// A button of the market's header (or segment bar) and what it shows: the title in the bar above and
// the first row of its list (none for the wallpapers, whose tiles are pictures).
struct HeaderButton {
  const char* title;
  const char* pageTitle;
  const char* firstRow;
};

// What a person reads and taps on the way, in the interface's language.
struct Language {
  const char* code;
  const char* marketTab;
  const char* marketTitle;  // in the bar above the market; none where the bar holds the search field
  const char* tile;  // an app of the market's first screen
  // The newer (Chinese) market pushes a list for each header button, left by its back arrow; the
  // older one shows each list under its segment bar, left by tapping the first segment again.
  std::vector<HeaderButton> headerButtons;
  const char* firstSegment;  // none where the buttons push their lists
};

const Language kChinese{"zh-Hans", "应用推荐", nullptr, "相机大师",
                        {{"排行", "下载排行", "1.潮汐时钟"},
                         {"分类", "分类大全", "休闲益智"},
                         {"装机必备", "装机必备", "叶子笔记"},
                         {"壁纸", "壁纸", nullptr}},
                        nullptr};
const Language kEnglish{"en", "Apps", "Free now", "Leaf Notes",
                        {{"Popular", "Popular", "1.Rain Radio"}, {"Must-have", "Must-have", "Trail Maps"}},
                        "Free now"};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

// The view showing the text in the navigation bar (above 64 pt), or below it.
std::shared_ptr<platform::View> shownInBar(const platform::testing::UserPath& user, std::string_view text, bool inBar) {
  const auto found = user.findAll([&](const platform::View& view) {
    const auto place = platform::testing::visibleRectOnScreen(view);
    return platform::testing::shownText(view) == text && (place->origin.y < kBarBottom) == inBar;
  });
  return found.empty() ? nullptr : found.front();
}

class UserPaths : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<LaunchedApp>(GetParam().code, TabSwitches::Market);
    ASSERT_TRUE(app_->tabs());
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  }
  void TearDown() override { app_.reset(); }

  std::shared_ptr<platform::ViewController> topPage() const {
    return app_->tabs()->currentSelectedNavigationController()->topViewController();
  }
  std::size_t pagesPushed() const { return app_->tabs()->currentSelectedNavigationController()->viewControllers().size(); }

  std::shared_ptr<platform::View> appDetail() const {
    const auto found = user_.findAll([](const platform::View& view) { return view.tag() == kAppDetailTag; });
    return found.empty() ? nullptr : found.front();
  }

  // The back arrow of the page on top: a button at the top left of the bar.
  std::shared_ptr<platform::View> backArrow() const {
    const auto buttons = user_.findAll([](const platform::View& view) {
      const auto place = platform::testing::visibleRectOnScreen(view);
      return dynamic_cast<const platform::Button*>(&view) && place->origin.x < 40 && place->origin.y >= 20 &&
             place->origin.y < kBarBottom;
    });
    return buttons.empty() ? nullptr : buttons.front();
  }

  // The market tab, loaded, with the new-medal banner of its first visit gone.
  void openMarket() {
    ASSERT_TRUE(user_.tap(GetParam().marketTab));
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  }

  std::unique_ptr<LaunchedApp> app_;
  platform::testing::UserPath user_;
};

// The market tab, one of its apps, the app's detail over the whole interface, and its back arrow
// back to the market.
TEST_P(UserPaths, MarketTabATileItsDetailAndBack) {
  openMarket();
  ASSERT_TRUE(user_.tap(GetParam().tile));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  const std::shared_ptr<platform::View> detail = appDetail();
  ASSERT_TRUE(detail) << "the detail page is on screen";
  // Its name heads the page: a label inside the detail shows the app's name.
  EXPECT_FALSE(user_.findAll([&](const platform::View& view) {
                      return view.isDescendantOf(*detail) && platform::testing::shownText(view) == GetParam().tile;
                    }).empty());
  // The back arrow: the detail's button nearest the top left corner.
  const auto buttons = user_.findAll([&](const platform::View& view) {
    const auto place = platform::testing::visibleRectOnScreen(view);
    return dynamic_cast<const platform::Button*>(&view) && view.isDescendantOf(*detail) && place->origin.x < 40 &&
           place->origin.y < 80;
  });
  ASSERT_FALSE(buttons.empty()) << "a back arrow at the top left";
  ASSERT_TRUE(user_.tap(*buttons.front()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  EXPECT_FALSE(appDetail()) << "the detail slid away";
  EXPECT_TRUE(user_.shows(GetParam().tile)) << "the market is on screen again";
}

class MarketHeaderPaths : public UserPaths {};

// Each header button of the market opens its list, and the way back leads to the market again.
TEST_P(MarketHeaderPaths, EachHeaderButtonOpensItsList) {
  openMarket();
  const Language& language = GetParam();
  const std::size_t rootDepth = pagesPushed();
  for (const HeaderButton& button : language.headerButtons) {
    const auto header = shownInBar(user_, button.title, false);
    ASSERT_TRUE(header) << button.title;
    ASSERT_TRUE(user_.tap(*header)) << button.title;
    ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
    EXPECT_TRUE(shownInBar(user_, button.pageTitle, true)) << button.title << " titles the page " << button.pageTitle;
    if (button.firstRow) {
      EXPECT_TRUE(user_.shows(button.firstRow)) << button.title << " lists " << button.firstRow;
    }
    EXPECT_EQ(pagesPushed(), rootDepth + (language.firstSegment ? 0 : 1)) << button.title;
    if (language.firstSegment) {
      ASSERT_TRUE(user_.tap(*shownInBar(user_, language.firstSegment, false)));
    } else {
      ASSERT_TRUE(user_.tap(*backArrow()));
    }
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
    EXPECT_EQ(pagesPushed(), rootDepth) << "back on the market after " << button.title;
    ASSERT_TRUE(shownInBar(user_, button.title, false)) << "back on the market after " << button.title;
  }
}

// The program launched again in one process, in the other language and back: each launch lays its
// market out afresh, its title in the bar and its header buttons (or segments) under it. A pass
// of the update cycle left pending by a reset once kept every later launch from laying out, so the
// second market showed its list alone.
TEST(RelaunchPaths, EachLaunchInOneProcessShowsItsMarketsTitleAndHeader) {
  for (const Language* language : {&kChinese, &kEnglish, &kChinese}) {
    SCOPED_TRACE(language->code);
    platform::testing::startOver();
    const LaunchedApp app(language->code, TabSwitches::Market);
    ASSERT_TRUE(app.tabs());
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
    const platform::testing::UserPath user;
    ASSERT_TRUE(user.tap(language->marketTab));
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
    if (language->marketTitle) {
      EXPECT_TRUE(shownInBar(user, language->marketTitle, true)) << "the title " << language->marketTitle;
    }
    for (const HeaderButton& button : language->headerButtons) {
      EXPECT_TRUE(shownInBar(user, button.title, false)) << "the header's " << button.title;
    }
    if (language->firstSegment) {
      EXPECT_TRUE(shownInBar(user, language->firstSegment, false)) << "the first segment";
    }
  }
}

std::string languageName(const ::testing::TestParamInfo<Language>& info) {
  return info.param.code == std::string("en") ? "English" : "Chinese";
}

// The charging tab of a person who has not charged with the application yet.
struct ChargeTab {
  const char* code;
  const char* tab;
};

const ChargeTab kChargeTabs[] = {{"zh-Hans", "充电"}, {"en", "Charge"}};

class ChargeSharePaths : public ::testing::TestWithParam<ChargeTab> {};

// With no charge recorded the score card says so ("!"), and its share button still shares it: the
// card over its background, with the words for no record yet.
TEST_P(ChargeSharePaths, TheShareButtonWithoutARecordSharesTheCardThatSaysSo) {
  LaunchedApp app(GetParam().code, TabSwitches::Market);
  ASSERT_TRUE(app.tabs());
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  const platform::testing::UserPath user;
  ASSERT_TRUE(user.tap(GetParam().tab));
  ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  ASSERT_TRUE(UnChargeState::sharedInstance().bRetIsNull_ChargeRecord());
  const auto cards = user.findAll([](const platform::View& view) { return dynamic_cast<const ChargeCommentView*>(&view); });
  ASSERT_EQ(cards.size(), 1u) << "the score card is on screen";
  const auto& card = static_cast<const ChargeCommentView&>(*cards.front());
  EXPECT_TRUE(user.shows("!"));
  const std::vector<std::string> before = user.texts();
  ASSERT_TRUE(user.tap(card.shareButton()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  const std::string name = std::string("user_path_charge_share_") + GetParam().code + ".png";
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name)));
  EXPECT_NE(user.texts(), before) << "the share is on screen";
  EXPECT_TRUE(card.shareButton().isHidden()) << "until the share closes";
  LaunchedApp::cancelPanels();
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  EXPECT_FALSE(card.shareButton().isHidden()) << "back once the share closed";
}

std::string chargeTabName(const ::testing::TestParamInfo<ChargeTab>& info) {
  return info.param.code == std::string("en") ? "English" : "Chinese";
}

// One suite for each language, so that ctest runs them side by side; the header paths run both
// languages in one process, one launch after the other.
INSTANTIATE_TEST_SUITE_P(Chinese, UserPaths, ::testing::Values(kChinese), languageName);
INSTANTIATE_TEST_SUITE_P(English, UserPaths, ::testing::Values(kEnglish), languageName);
INSTANTIATE_TEST_SUITE_P(Languages, MarketHeaderPaths, ::testing::Values(kChinese, kEnglish), languageName);
INSTANTIATE_TEST_SUITE_P(Chinese, ChargeSharePaths, ::testing::Values(kChargeTabs[0]), chargeTabName);
INSTANTIATE_TEST_SUITE_P(English, ChargeSharePaths, ::testing::Values(kChargeTabs[1]), chargeTabName);

}  // namespace
