/*
 * Drives a tab bar controller built by showTabs and checks what its strip displays, which tab is
 * selected and which notifications go out. The tests act through touches, selection calls, item
 * changes and settings, then find the icon, title or badge inside a button by its tag. Run loop
 * time is advanced by hand after pushes and back presses, and before the toast is read. Two small
 * classes supply a delegate that counts selections and a page that refuses the back button.
 */
#include "shell/tabs/cvn_tab_bar_controller.h"

#include <gtest/gtest.h>

#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "shell/base/ui_view_controller_base.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/ports/cleaning_progress_test_support.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using namespace tabs_testing;

// The count lets a test tell a refused tap from one that was announced.
class RecordingTabDelegate : public platform::TabBarControllerDelegate {
 public:
  void tabBarControllerDidSelectViewController(platform::TabBarController&, platform::ViewController&) override {
    ++calls;
  }
  int calls = 0;
};

// Returning false makes navigationBackButtonPressed stop before its pop, so this page stays on its
// stack.
class VetoingPage : public UIViewControllerBase {
 public:
  bool whenBackButtonPressed() override { return false; }
};

class CvnTabBarControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is fixed before the app is initialised and before a test makes tabs, so button
    // titles and the expected localizedString results are looked up under the same preference.
    platform::Languages::setPreferred({"en"});
    CvnApp::currentApp().initialize();
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }
  // Goes through the touch dispatcher rather than setSelectedIndex, so the button's own touch-up
  // handler runs.
  static void tapTab(const ShownTabs& shown, std::size_t index) {
    platform::TouchDispatcher::shared().tap(*shown.tabs->customIconArray()[index]);
  }
  // Tells three states apart: an empty string when no view carries kBadgeTag, the label's text
  // when the badge has a label as a direct subview, and a question mark when the badge has none. A
  // badge without a label therefore can't pass for a missing badge.
  static std::string badgeOf(const ShownTabs& shown, std::size_t index) {
    auto badge = shown.tabs->customIconArray()[index]->viewWithTag(CvnTabBarController::kBadgeTag);
    if (!badge) return "";
    for (const auto& subview : badge->subviews()) {
      if (auto text = std::dynamic_pointer_cast<platform::Label>(subview)) return text->text();
    }
    return "?";
  }
};

TEST_F(CvnTabBarControllerTest, ButtonsShareTheStripWidthWithTheRemainderSplitAtBothEnds) {
  struct Case {
    std::vector<std::string> pages;
    double width;
    double firstX;
  };
  // Five tabs fill the strip of 320 exactly at 64 each. Three tabs get floor(320 / 3) = 106 each,
  // which covers 318, and half of the 2 left over puts the first button at x = 1, the next at 107
  // and the last at 213.
  const Case cases[] = {
      {switchesOffTabs(), 64, 0},
      {{"NewStateViewController", "ChargingViewController", "HistoryViewController"}, 106, 1},
  };
  for (const Case& c : cases) {
    ShownTabs shown = showTabs(c.pages);
    const auto& buttons = shown.tabs->customIconArray();
    ASSERT_EQ(buttons.size(), c.pages.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->frame(), platform::Rect(c.firstX + c.width * static_cast<double>(i), 0.5, c.width, 49));
    }
  }
}

TEST_F(CvnTabBarControllerTest, EachButtonShowsItsPageTitleAndSwapsIconsWhenSelected) {
  ShownTabs shown = showTabs(switchesOffTabs());
  // These are string table keys in tab order, compared after localisation.
  const char* titles[] = {"status", "charge", "more", "maintenance", "Remind"};
  for (std::size_t i = 0; i < 5; ++i) {
    auto title = std::dynamic_pointer_cast<platform::Label>(
        shown.tabs->customIconArray()[i]->viewWithTag(CvnTabBarController::kTitleTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), platform::localizedString(titles[i]));
  }
  auto icon = [&](std::size_t i) {
    return std::dynamic_pointer_cast<platform::ImageView>(
               shown.tabs->customIconArray()[i]->viewWithTag(CvnTabBarController::kIconTag))
        ->image();
  };
  // Each tab holds a navigation controller, so the page's item is reached through that
  // controller's root. The cast to a reference throws if the root isn't a KViewControllerProtocol.
  auto item = [&](std::size_t i) {
    return dynamic_cast<KViewControllerProtocol&>(
               *CvnTabBarController::NavigationFindRootViewController(
                   *std::dynamic_pointer_cast<platform::NavigationController>(shown.tabs->viewControllers()[i])))
        .customTabBarItem();
  };
  // Tab 0 starts out selected and is the one showing its selected image.
  EXPECT_EQ(icon(0), item(0)->selectedImage());
  EXPECT_EQ(icon(1), item(1)->image());
  // Without this check, the comparison above would also pass if both images were null.
  ASSERT_TRUE(icon(1));
  tapTab(shown, 1);
  EXPECT_EQ(shown.tabs->selectedIndex(), 1u);
  EXPECT_EQ(icon(0), item(0)->image());
  EXPECT_EQ(icon(1), item(1)->selectedImage());

  // Only the item is changed here; the button follows because the strip observes it.
  item(2)->setTitle("Grid");
  item(2)->setBadgeValue("3");
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(
                shown.tabs->customIconArray()[2]->viewWithTag(CvnTabBarController::kTitleTag))
                ->text(),
            "Grid");
  EXPECT_EQ(badgeOf(shown, 2), "3");
}

TEST_F(CvnTabBarControllerTest, SwitchingTabsPopsTheOtherTabsToTheirRoots) {
  ShownTabs shown = showTabs(switchesOffTabs());
  auto home = shown.tabs->currentSelectedNavigationController();
  // The page is pushed on the home tab, which is still the selected one, so the later pop happens
  // on a stack that the switch leaves behind.
  home->pushViewController(KPageDirectory::shared().makePage("HistoryViewController"), false);
  advance(1);
  ASSERT_EQ(home->viewControllers().size(), 2u);
  shown.tabs->setSelectedIndex(2);
  EXPECT_EQ(home->viewControllers().size(), 1u);
}

TEST_F(CvnTabBarControllerTest, ATapDuringABoostShowsTheToastAndChangesNothing) {
  ShownTabs shown = showTabs(switchesOffTabs());
  auto delegate = std::make_shared<RecordingTabDelegate>();
  shown.tabs->setDelegate(delegate);
  bool boosting = true;
  // The first callback reads boosting by reference, so changing the variable below changes the
  // answer without forwarding again.
  forwardCleaningProgress([&] { return boosting; }, [] { return false; });
  tapTab(shown, 3);
  EXPECT_EQ(shown.tabs->selectedIndex(), 0u);
  EXPECT_EQ(delegate->calls, 0);
  EXPECT_FALSE(shown.tabs->canJumpToViewController("charge"));
  // The toast is read only after half a second of run loop time.
  advance(0.5);
  ASSERT_TRUE(kAppToastView::sharedeInstance().view());
  EXPECT_EQ(kAppToastView::sharedeInstance().view()->textView().text(),
            platform::localizedString("boostSimultaneously"));

  // The same tap on the same tab now succeeds, which shows that the boost alone blocked it.
  boosting = false;
  tapTab(shown, 3);
  EXPECT_EQ(shown.tabs->selectedIndex(), 3u);
  EXPECT_EQ(delegate->calls, 1);
}

TEST_F(CvnTabBarControllerTest, TheMoreTabShowsNewForAnUnseenVersionUntilTheFifthTabIsSelected) {
  ShownTabs shown = showTabs(switchesOffTabs());
  EXPECT_EQ(badgeOf(shown, 2), "");
  // A version this high counts as newer than the running one, and the badge changes without a tab
  // being selected.
  CAppSetting::sharedInstance().setNewestAppVersion("999.0");
  EXPECT_EQ(badgeOf(shown, 2), "new");
  EXPECT_TRUE(shown.tabs->isShowBadgeForController("more"));
  shown.tabs->setSelectedIndex(4);
  EXPECT_EQ(badgeOf(shown, 2), "");

  CAppSetting::sharedInstance().setIsShowRedBadgeOnMore(true);
  // Index 4 is already selected, so this also checks that selecting a tab again refreshes the
  // badge on the more tab.
  shown.tabs->setSelectedIndex(4);
  EXPECT_EQ(badgeOf(shown, 2), "1");
  // No tab is selected between this reset and the last badge check; the notification below is the
  // only other step.
  CAppSetting::sharedInstance().setIsShowRedBadgeOnMore(false);

  // The new-module mark always reads as seen, so a new-modules update brings no badge back.
  platform::NotificationCenter::defaultCenter().post("onAppModuleDataSourceUpdate.notification", nullptr,
                                                     {{"type", platform::Value(4)}});
  EXPECT_EQ(badgeOf(shown, 2), "");
  EXPECT_FALSE(shown.tabs->isShowBadgeForController("history")) << "no tab has that name";
}

TEST_F(CvnTabBarControllerTest, JumpingToATabPostsWillJumpThenDidSelect) {
  ShownTabs shown = showTabs(switchesOffTabs());
  // Created after showTabs, so the selections announced while the tabs are set up stay out of the
  // recorded events.
  TabNotificationRecorder recorder;
  shown.tabs->jumpToViewController("charge");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will:charge", "did:charge"}));
  bool isRoot = false;
  EXPECT_TRUE(shown.tabs->isViewControllerVisible("charge", &isRoot));
  EXPECT_TRUE(isRoot);
  EXPECT_FALSE(shown.tabs->isViewControllerVisible("state"));
}

TEST_F(CvnTabBarControllerTest, TheStripsFirstLayoutSelectsTheCurrentTabAgain) {
  // Created before showTabs, unlike in the jump test, because the events of the set-up are the
  // subject here.
  TabNotificationRecorder recorder;
  ShownTabs shown = showTabs(switchesOffTabs());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"did:state", "did:state"})) << "given the tabs, then laid out";
  EXPECT_EQ(shown.tabs->selectedIndex(), 0u);
}

TEST_F(CvnTabBarControllerTest, PushedPagesGetTheBackButtonWhichAPageMayVeto) {
  ShownTabs shown = showTabs(switchesOffTabs());
  auto home = shown.tabs->currentSelectedNavigationController();
  auto root = home->viewControllers().front();
  EXPECT_FALSE(root->navigationItem().leftBarButtonItem());
  auto title = std::dynamic_pointer_cast<platform::Label>(root->navigationItem().titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), platform::localizedString("status"));

  auto page = UIViewControllerBase::create<VetoingPage>();
  home->pushViewController(page, false);
  advance(1);
  ASSERT_TRUE(page->navigationItem().leftBarButtonItem());
  // The page is asked first and refuses, so it's still on top after the run loop has advanced.
  shown.tabs->navigationBackButtonPressed();
  advance(1);
  EXPECT_EQ(home->topViewController(), page);

  // Only the visible page is asked. With an ordinary page above the refusing one, the back button
  // pops that page and uncovers the refusing one again.
  auto plain = KPageDirectory::shared().makePage("HistoryViewController");
  home->pushViewController(plain, false);
  advance(1);
  shown.tabs->navigationBackButtonPressed();
  advance(1);
  EXPECT_EQ(home->topViewController(), page);
}

}  // namespace

namespace {

// Colours the leftmost opaqueColumns of each row and leaves the others as make returned them.
// opaqueColumns mustn't exceed width, since the loop doesn't clamp it.
platform::PixelBuffer filled(int width, int height, platform::Rgba8 colour, int opaqueColumns) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < opaqueColumns; ++x) pixels.set(x, y, colour);
  }
  return pixels;
}

TEST_F(CvnTabBarControllerTest, AMaskCutsTheBaseImageToItsShapeAtItsSizeAndScale) {
  const platform::Rgba8 red{255, 0, 0, 255};
  // The mask covers pixel columns 0 and 1 of 4. At scale 2 its 4 by 2 pixels make 2 by 1 points,
  // the size expected of the result, so pixel (0, 0) lies inside the shape and (3, 1) outside.
  auto mask = platform::Image::fromPixels(filled(4, 2, {0, 0, 0, 255}, 2), 2);
  auto base = platform::Image::fromPixels(filled(4, 2, red, 4), 2);
  auto cut = CvnTabBarController::imageFromMask(mask.get(), base.get());
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), platform::Size(2, 1));
  EXPECT_EQ(cut->scale(), 2);
  const platform::PixelBuffer pixels = cut->pixels();
  EXPECT_EQ(pixels.at(0, 0), red);
  EXPECT_EQ(pixels.at(3, 1).alpha, 0) << "outside the mask nothing of the base shows";
  EXPECT_FALSE(CvnTabBarController::imageFromMask(nullptr, base.get()));
  EXPECT_FALSE(CvnTabBarController::imageFromMask(mask.get(), nullptr));
}

TEST_F(CvnTabBarControllerTest, AFittedPageLeavesTheStatusBarAndTheStripFree) {
  auto page = std::make_shared<UIViewControllerBase>();
  CvnTabBarController::_fitViewController(*page);
  const platform::Rect application = platform::Screen::main().applicationFrame();
  EXPECT_EQ(page->view()->frame(), platform::Rect(application.origin.x, application.origin.y, application.size.width,
                                                  application.size.height - CvnTabBarController::kStripHeight));
}

TEST_F(CvnTabBarControllerTest, TheStripKeepsTheMoreIconsFromItsLayout) {
  // This controller is never shown, so its strip isn't laid out and the dictionary is still empty.
  auto tabs = std::make_shared<CvnTabBarController>();
  EXPECT_TRUE(tabs->moreImageDict().empty());
  ShownTabs shown = showTabs(switchesOffTabs());
  const auto& more = shown.tabs->moreImageDict();
  ASSERT_EQ(more.size(), 2u);
  EXPECT_TRUE(more.at("key_icon_unselected_image"));
  EXPECT_TRUE(more.at("key_icon_selected_image"));
}

}  // namespace
