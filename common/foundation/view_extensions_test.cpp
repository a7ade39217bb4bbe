/*
 * Drives the view helpers through a platform layer whose device profile, run loop and touches the
 * tests control directly. The fixture sets up a screen and a key window; a test then shows a panel
 * or builds a view tree, advances the run loop, sends a tap and advances again before checking
 * callbacks and the remaining views. The waits matter because showing and closing take run-loop
 * time. Later tests cover subview removal, the lock and 24-hour probes, the kept screen rectangles
 * and scroll-to-top.
 */
#include "common/foundation/view_extensions.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::Value;
namespace viewext = UIView_CvnExtension;

// Advances the main run loop by hand, so animations and the callbacks behind them finish inside
// the test.
void advanceViews(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

// A failed ASSERT_TRUE leaves only this helper, ahead of the dereference below it; the calling
// test carries on with the failure recorded.
void tapPanelButton(platform::ModalPanel& panel, int index) {
  ASSERT_TRUE(panel.buttonAtIndex(index));
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*panel.buttonAtIndex(index)));
}

class ViewExtensionsTest : public ::testing::Test {
 protected:
  // The device's profile sets the screen, so the profile is chosen first.
  void show(platform::Size screen) {
    // The limit is strict: a height of 480 selects iPhone3,1, and 568 selects iPhone5,2.
    ASSERT_TRUE(platform::Device::setProfile(screen.height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds(screen);
    // A fresh window for each call, so a test that calls show again starts with no subviews left
    // over from the previous case.
    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
  }
  void SetUp() override { show({320, 480}); }

  std::shared_ptr<platform::Window> window_;
};

TEST_F(ViewExtensionsTest, DatePickerSheetRestsBySizeOfScreenAndAMaskTapConfirmsOnlyOnceShown) {
  struct Case {
    platform::Size screen;
    // The top edge that puts a sheet 320 points high on the bottom of the screen: 480 - 320 = 160
    // and 568 - 320 = 248.
    double restsAt;
  } cases[] = {{{320, 480}, 160}, {{320, 568}, 248}};
  for (const Case& c : cases) {
    show(c.screen);
    ASSERT_EQ(platform::Screen::main().bounds().size, c.screen);
    int calls = 0;
    platform::Date chosen;
    const platform::Date start = platform::Date::fromSince1970(1500000000);
    std::shared_ptr<ActionSheetWithDateOicker> sheet = viewext::showDatePickerWithInitDate(
        start, nullptr, platform::DatePickerMode::Date,
        [&](platform::DatePicker&, platform::Date date, const Value& tag) {
          ++calls;
          chosen = date;
          EXPECT_EQ(tag, Value("tag"));
        },
        "tag");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->frame(), platform::Rect(0, c.restsAt, 320, 320)) << c.restsAt;
    EXPECT_EQ(platform::Screen::main().bounds().size, c.screen);
    // Before the show animation has finished the dimmed area takes no tap.
    platform::TouchDispatcher::shared().touch({160, 40}, platform::TouchPhase::Began);
    // The point has y = 40, above the sheet's top edge at 160 or 248, so it falls on the mask and
    // not on the picker.
    platform::TouchDispatcher::shared().touch({160, 40}, platform::TouchPhase::Ended);
    // One second outlasts the show animation. The early tap must be dropped, not held back: there
    // is still no call and the sheet is still attached.
    advanceViews(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sheet->superview());
    // The same tap now confirms. Nobody has moved the picker, so the date handed back is the
    // initial one.
    platform::TouchDispatcher::shared().touch({160, 40}, platform::TouchPhase::Began);
    platform::TouchDispatcher::shared().touch({160, 40}, platform::TouchPhase::Ended);
    advanceViews(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosen, start);
    EXPECT_FALSE(sheet->superview());
    EXPECT_EQ(window_->subviews().size(), 0u) << "the mask went too";
  }
}

TEST_F(ViewExtensionsTest, DatePickerCancelClosesWithoutTheCallback) {
  int calls = 0;
  // No initial date is given here, and the window is passed as the host view.
  std::shared_ptr<ActionSheetWithDateOicker> sheet = viewext::showDatePickerWithInitDate(
      std::nullopt, window_, platform::DatePickerMode::Time,
      [&](platform::DatePicker&, platform::Date, const Value&) { ++calls; }, {});
  advanceViews(1);
  platform::TouchDispatcher::shared().tap(sheet->cancelButton());
  advanceViews(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(sheet->superview());
  // The test still holds the sheet, so an empty delegate here comes from closing it and not from
  // its destruction.
  EXPECT_FALSE(sheet->delegate()) << "the delegate ended";
}

TEST_F(ViewExtensionsTest, AlertItemsComeBackWithTheirIndexesAndTheCancelItemLast) {
  std::vector<std::pair<std::string, int>> pressed;
  auto record = [&](platform::AlertView&, const Value& item, int index, const Value&) {
    pressed.emplace_back(item.stringValue(), index);
  };
  // The items keep their order and the cancel title follows them: "a" is 0, "b" is 1 and "c" is 2.
  std::shared_ptr<platform::AlertView> alert = viewext::showAlertWithTitle("t", "m", "c", {"a", "b"}, record, {});
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "a");
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "c");
  advanceViews(1);
  tapPanelButton(*alert, 1);
  advanceViews(1);
  alert = viewext::showAlertWithTitle("t", "m", "c", {"a", "b"}, record, {});
  advanceViews(1);
  tapPanelButton(*alert, 2);
  advanceViews(1);
  // The cancel button reports its own title and index, {"c", 2}; on an action sheet, cancelling
  // reports nil instead.
  EXPECT_EQ(pressed, (std::vector<std::pair<std::string, int>>{{"b", 1}, {"c", 2}}));

  std::vector<bool> confirmed;
  for (int button : {1, 0}) {  // OK stands before the cancel button
    alert = viewext::showConfirmAlertWithTitle("t", "m", "no", "yes",
                                           [&](platform::AlertView&, bool yes, const Value&) { confirmed.push_back(yes); },
                                           {});
    advanceViews(1);
    tapPanelButton(*alert, button);
    advanceViews(1);
  }
  // Button 1 is "no" and gives false, button 0 is "yes" and gives true, so pressing 1 and then 0
  // records {false, true}.
  EXPECT_EQ(confirmed, (std::vector<bool>{false, true}));
  alert = viewext::showSimpleAlertWithMessage("m");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  advanceViews(1);
  tapPanelButton(*alert, 0);
  advanceViews(1);
}

TEST_F(ViewExtensionsTest, ActionSheetCancelAndSystemCancelPassNil) {
  std::vector<Value> items;
  auto record = [&](platform::ActionSheet&, const Value& item, const Value&) { items.push_back(item); };
  // The first round presses the cancel button, the second has the system cancel the sheet; both
  // must reach the callback once.
  for (bool bySystem : {false, true}) {
    std::shared_ptr<platform::ActionSheet> sheet =
        viewext::showActionSheetWithTitle("t", {"one", "two"}, "cancel", nullptr, record, {});
    advanceViews(1);
    if (bySystem) {
      sheet->cancelBySystem();
    } else {
      // The sheet is asked for its cancel index, so the test does not depend on where that button
      // stands.
      tapPanelButton(*sheet, sheet->cancelButtonIndex());
    }
    advanceViews(1);
  }
  std::shared_ptr<platform::ActionSheet> sheet = viewext::showActionSheetWithTitle("t", {"one", "two"}, "cancel", nullptr,
                                                                               record, {});
  advanceViews(1);
  tapPanelButton(*sheet, 1);
  advanceViews(1);
  // One nil for each way of cancelling, then the title at index 1.
  EXPECT_EQ(items, (std::vector<Value>{Value(), Value(), Value("two")}));
}

TEST_F(ViewExtensionsTest, RemovalsTakeOnlyDirectSubviewsOfTheType) {
  auto parent = std::make_shared<platform::View>();
  parent->addSubview(std::make_shared<platform::Label>());
  parent->addSubview(std::make_shared<platform::Button>());
  parent->addSubview(std::make_shared<platform::Label>());
  auto holder = std::make_shared<platform::View>();
  holder->addSubview(std::make_shared<platform::Label>());
  parent->addSubview(holder);
  // Both labels directly under the parent go. The button and the holder stay, which makes 2, and
  // the holder keeps its own label because the removal does not descend.
  EXPECT_EQ(viewext::removeViewsWithType<platform::Label>(*parent), 2u);
  EXPECT_EQ(parent->subviews().size(), 2u);
  EXPECT_EQ(holder->subviews().size(), 1u);
  // A null second argument selects nothing, in contrast to removeAllSubviews below.
  EXPECT_EQ(viewext::removeViews(*parent, nullptr), 0u);
  viewext::removeAllSubviews(*parent);
  EXPECT_TRUE(parent->subviews().empty());
}

// A stand-in for the phone's private clock view of the status bar.
class StatusBarClockView : public platform::View, public InstanceFieldDeclaring {
 public:
  explicit StatusBarClockView(std::string text) : text_(std::move(text)) {}
  // This test and instanceFieldValue must accept the same name, or a field would be declared and
  // then read as nil.
  bool declaresInstanceField(std::string_view name) const override { return name == "_timeString"; }
  Value instanceFieldValue(std::string_view name) const override {
    return name == "_timeString" ? Value(text_) : Value();
  }

 private:
  std::string text_;
};

TEST_F(ViewExtensionsTest, LockProbeReadsTheClockViewAndFallsBackToNoWithoutOne) {
  EXPECT_FALSE(viewext::checkIsLockScreenOrHomeButton()) << "the status bar has no clock view";
  std::shared_ptr<platform::View> statusBar = viewext::getStatusBar();
  ASSERT_TRUE(statusBar);
  struct Case {
    const char* text;
    // Blank or empty clock text counts as locked; a visible time does not.
    bool locked;
  } cases[] = {{"   ", true}, {"", true}, {"9:41", false}};
  for (const Case& c : cases) {
    auto clock = std::make_shared<StatusBarClockView>(c.text);
    statusBar->addSubview(clock);
    EXPECT_EQ(viewext::checkIsLockScreenOrHomeButton(), c.locked) << c.text;
    // Without this, the blank clock of the first case would still be in the status bar when "9:41"
    // is probed.
    clock->removeFromSuperview();
  }
}

TEST_F(ViewExtensionsTest, TwentyFourHourProbeFollowsTheLocale) {
  platform::Locale::setCurrent("en_US");
  EXPECT_FALSE(viewext::fetchIs24HDisplay());
  platform::Locale::setCurrent("de_DE");
  EXPECT_TRUE(viewext::fetchIs24HDisplay());
  EXPECT_TRUE(viewext::fetchIs24HDisplayFromStatusBar());
}

TEST_F(ViewExtensionsTest, ScreenRectanglesKeepTheirFirstValues) {
  // This reading has to come before the bounds change, because the first values are the ones kept.
  const platform::Rect first = UIScreen_CvnExtension::screenRect();
  platform::Screen::setMainBounds({480, 320});
  EXPECT_EQ(UIScreen_CvnExtension::screenRect(), first);
  EXPECT_EQ(UIScreen_CvnExtension::frameTop(), 20);
}

TEST_F(ViewExtensionsTest, OnlyTheChosenScrollViewScrollsToTop) {
  auto outer = std::make_shared<platform::ScrollView>();
  auto inner = std::make_shared<platform::ScrollView>();
  auto chosen = std::make_shared<platform::ScrollView>();
  outer->addSubview(inner);
  window_->addSubview(outer);
  window_->addSubview(chosen);
  // Only the chosen view is passed, so the others must be found from it; the inner one shows that
  // nested scroll views are reached too.
  UIScrollView_CvnExtension::resignScrollToTopView(*chosen);
  EXPECT_FALSE(outer->scrollsToTop());
  EXPECT_FALSE(inner->scrollsToTop());
  EXPECT_TRUE(chosen->scrollsToTop());
}

}  // namespace
