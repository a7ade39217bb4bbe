// The air-quality dial and screen, the bad-weather screen with its share picture, and the night
// screen's weather widget, over a real engine filled from the loopback weather server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "common/widgets/k_app_toast_view.h"
#include "messages/share/share_composer_page.h"
#include "platform/device/reachability.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/image_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/testing/settle.h"
#include "weather/core/weather_utility.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_animation_view.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_view.h"

namespace {

using namespace weathertest;
using platform::Rect;

constexpr double kPi = std::numbers::pi;

// The alert runs from a fixed start to a fixed end 86400 seconds later, one day, so it counts as
// current only against a clock that is set to match. The level and the text are written over what
// alertObject put there.
Value alertWith(int type, int level, const std::string& content) {
  Value alert = alertObject(type, "1765591200", "1765677600");
  alert.set("al", level);
  alert.set("desc", content);
  return alert;
}

// Fixture for the dial, the air-quality screen and the bad-weather screen. A test shapes the
// server's answers and the stored figure first and pushes a screen last, since the screen takes
// its weather from the engine when it opens.
class WeatherWarningsTest : public WeatherScreenTest {
 protected:
  // The base SetUp runs first. The clock is then pinned because the alerts carry fixed times, and
  // the zone is pinned so that times written as text do not depend on the machine running the
  // test. Tests that are about zones set their own default afterwards.
  void SetUp() override {
    WeatherScreenTest::SetUp();
    platform::testing::clock().set(kAlertsInForce);
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  }

  // Replaces the answer of the alert route with the given list, filed under Beijing. It has to
  // come before fillWeather, which does the loading; a route changed later would not touch the
  // alerts the engine already holds. The order of the array matters, as the tests expect the first
  // alert on the first page and in the widget.
  void serveAlerts(platform::Array alerts) {
    server.route("/api/alert", jsonReply(Value::dictionary({{"rc", 1}, {"data", Value::dictionary({{kBeijing, Value(alerts)}})}})));
  }

  // Puts a figure of the test's choosing on the first day. The list handed back holds pointers to
  // the days, so writing through the first one changes the day the screens read later. Call it
  // after fillWeather, or there is no day to change. A failed ASSERT here leaves only this helper,
  // not the test that called it.
  void setFigure(int figure) {
    const std::optional<WeatherDays> days = engine().getWeatherInfoForCity(kBeijing);
    ASSERT_TRUE(days && !days->empty());
    days->front()->pollutionDegree = figure;
  }

  // Pushes without animation and settles, so the caller gets a screen already laid out. Settling
  // does not use up the air-quality screen's touch pause: tests that need the dial finished still
  // advance the clock by kTouchPause.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation->pushViewController(screen, false);
    settle();
    return screen;
  }
};

// --- The dial ----------------------------------------------------------------------------------

TEST_F(WeatherWarningsTest, TheDialsEndAngleAndStepsFollowTheFigure) {
  // The dial starts at π/4 and ends at 7π/4, a sweep of 270° in 250 steps, and the steps are cut
  // to a whole number. For 100 the sweep is 90°, and 90 / 270 × 250 = 83.3 gives 83. The scale is
  // uneven: 0 to 200 covers 180°, 200 to 300 covers 45°, and 300 to 500 the last 45°. So 499 ends
  // 199/200 of the way through the last part, at 249 steps. Above 500 the dial stays at its end,
  // and -1 stays at its start with no steps.
  const struct {
    int figure;
    double angle;
    int steps;
  } cases[] = {{100, 3 * kPi / 4, 83}, {200, 5 * kPi / 4, 166}, {300, 3 * kPi / 2, 208},
               {499, 3 * kPi / 2 + kPi / 4 * 199 / 200, 249}, {500, 7 * kPi / 4, 250}, {750, 7 * kPi / 4, 250},
               {-1, kPi / 4, 0}};
  for (const auto& c : cases) {
    PMAnimationView dial(Rect(0, -3, 320, 260), c.figure);
    EXPECT_NEAR(dial.endAngle(), c.angle, 1e-5) << c.figure;
    EXPECT_EQ(dial.totalTimes(), c.steps) << c.figure;
  }
}

TEST_F(WeatherWarningsTest, TheNumberCountsUpOnTheTimerAndTheTimerStopsAtTheLastStep) {
  PMAnimationView dial(Rect(0, -3, 320, 260), 100);
  dial.startAnimation();
  std::vector<std::string> shown;
  for (int step = 0; step < 5; ++step) {
    // The run loop is moved one timer interval at a time, so each reading of the label is the
    // result of a single step.
    platform::RunLoop::main().advanceBy(PMAnimationView::kStepInterval);
    shown.push_back(dial.numberLabel().text());
  }
  // Each of the 83 steps adds 100 / 83, about 1.205, and the label shows the whole part: 1.2, 2.4,
  // 3.6, 4.8 and 6.02 read 1, 2, 3, 4 and 6. Rounding to the nearest number would show 4 and 5 at
  // the third and fourth steps.
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "6"}));
  // One second is more than the remaining 78 steps take, so this also proves that the timer stops
  // by itself: times() stays at 83 however much longer the loop runs.
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_EQ(dial.numberLabel().text(), "100");
  EXPECT_EQ(dial.times(), 83);
  EXPECT_FALSE(dial.isAnimating());
  const platform::Point end = dial.slideImage().center();
  // The angle is measured from straight down and grows clockwise, on a circle of radius 78.5 about
  // the dial's centre. At 3π/4 the sine is 0.707 and the cosine -0.707, so the slide image ends
  // about 55.5 points left of the centre and 55.5 above it.
  EXPECT_NEAR(end.x, dial.center().x - 78.5 * std::sin(3 * kPi / 4), 1e-3);
  EXPECT_NEAR(end.y, dial.center().y + 78.5 * std::cos(3 * kPi / 4), 1e-3);

  // A figure of -1 has no steps to count, yet the first tick must still write the figure and stop
  // the timer. Dividing the figure by the steps would not work here.
  PMAnimationView below(Rect(0, -3, 320, 260), -1);
  below.startAnimation();
  platform::RunLoop::main().advanceBy(PMAnimationView::kStepInterval);
  EXPECT_EQ(below.numberLabel().text(), "-1");
  EXPECT_FALSE(below.isAnimating());
}

TEST_F(WeatherWarningsTest, WithoutAFigureTheDialRestsAtItsStartWithoutTexts) {
  // No figure is a different case from -1: the dial does not animate and both labels stay empty,
  // where -1 is shown as a number.
  PMAnimationView dial(Rect(0, -3, 320, 260), std::nullopt);
  dial.startAnimation();
  platform::RunLoop::main().advanceBy(3);
  EXPECT_FALSE(dial.isAnimating());
  EXPECT_EQ(dial.numberLabel().text(), "");
  EXPECT_EQ(dial.desLabel().text(), "");
  EXPECT_NEAR(dial.currentAngle(), kPi / 4, 1e-6);
}

TEST_F(WeatherWarningsTest, EnglishHidesTheLevelTextAndLowersTheNumber) {
  PMAnimationView chinese(Rect(0, -3, 320, 260), 120);
  EXPECT_FALSE(chinese.desLabel().isHidden());
  EXPECT_FALSE(chinese.desLabel().text().empty());
  // The language is switched between the two dials because a dial settles its labels when it is
  // built. The Chinese one keeps its layout after the switch, which lets the last line compare the
  // two.
  useLanguage("en");
  PMAnimationView english(Rect(0, -3, 320, 260), 120);
  EXPECT_TRUE(english.desLabel().isHidden());
  // y grows downwards, so a larger centre means the number sits lower, in the room the hidden
  // level text leaves.
  EXPECT_GT(english.numberLabel().center().y, chinese.numberLabel().center().y);
}

// --- The air-quality screen -------------------------------------------------------------------

TEST_F(WeatherWarningsTest, TheAirQualityScreenSharesTheFigureAndBlocksTouchesForThreeSeconds) {
  fillWeather(5);
  // The figure has to be in place before the push, because the screen builds its dials and its
  // share texts from it.
  setFigure(120);
  auto screen = push(PMWarningViewController::create());
  const auto targets = sharer_testing::shareTargets(*screen->view());
  ASSERT_FALSE(targets.empty()) << "the panel inside the screen's view";
  const CvnShareData& shared = screen->shareData();
  EXPECT_NE(shared.title.find("120"), std::string::npos) << shared.title;
  EXPECT_NE(shared.body.find("https://itunes.apple.com/app/id"), std::string::npos);
  EXPECT_TRUE(shared.image && shared.thumbImage);
  // What a finger put on the first target reaches, lifted again without acting.
  auto reaches = [&] {
    const platform::View& target = *targets.front();
    const platform::Point middle = target.convertPointToView(
        platform::Point(target.bounds().size.width / 2, target.bounds().size.height / 2), nullptr);
    // The touch goes through the dispatcher at a window point, so the hit test decides what
    // receives it, including the screen's block on touches. Cancelling at once keeps the target
    // from acting, so the check can be made twice without starting a share.
    std::shared_ptr<platform::View> hit = platform::TouchDispatcher::shared().touch(middle, platform::TouchPhase::Began);
    platform::TouchDispatcher::shared().cancelAll();
    // The view hit may be a picture or label inside the target, so a descendant counts as reaching
    // it.
    return hit && (hit.get() == &target || hit->isDescendantOf(target));
  };
  EXPECT_FALSE(reaches()) << "the screen takes no touches while the dial counts";
  // The same wait outlasts the count of both dials, the one on the screen and the one drawn into
  // the share picture, which is why both read 120 just below.
  platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause);
  EXPECT_TRUE(reaches());
  EXPECT_EQ(screen->pmView()->numberLabel().text(), "120");
  EXPECT_EQ(screen->sharePMView()->numberLabel().text(), "120");
}

// The composer laid over the window by a share, found from any view under it.
std::shared_ptr<kDailyAppSharePageViewController> openComposer(const platform::View& view) {
  // Searches depth first. A controller is found through its root view, whose next responder is the
  // controller itself. The view passed in is not tested, only those under it, and the result is
  // null when no composer is open.
  for (const auto& subview : view.subviews()) {
    if (auto page = std::dynamic_pointer_cast<kDailyAppSharePageViewController>(subview->nextResponder())) return page;
    if (auto page = openComposer(*subview)) return page;
  }
  return nullptr;
}

// The share picture is drawn anew once the dials have counted, and the panel sends that picture: a
// target chosen then gets the dial at the figure, not at "0". The picture is opaque, its strip
// below the dial black.
TEST_F(WeatherWarningsTest, TheAirQualityScreenSharesThePictureOfTheDialAtItsFigure) {
  fillWeather(5);
  setFigure(120);
  auto screen = push(PMWarningViewController::create());
  // Holding the pointer keeps the first picture alive after the screen has drawn its second, so
  // the two can be compared.
  const std::shared_ptr<const platform::Image> atStart = screen->shareData().image;
  ASSERT_TRUE(atStart);
  platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause);
  const std::shared_ptr<const platform::Image> counted = screen->shareData().image;
  ASSERT_TRUE(counted);
  ASSERT_TRUE(atStart->pngData() != counted->pngData()) << "the dial has moved on";
  const platform::PixelBuffer pixels = counted->pixels();
  // Two rows up from the bottom edge and halfway across lies inside the strip below the dial. The
  // alpha of 255 is part of the check: a strip left undrawn would be transparent, not black.
  const platform::Rgba8 strip = pixels.at(pixels.width / 2, pixels.height - 2);
  EXPECT_EQ(strip, (platform::Rgba8{0, 0, 0, 255})) << "below the dial";

  const std::vector<CvnShareItem> items = CvnShareItem::itemsFromList(platform::localizedString("share_items", ""));
  // The panel's targets follow the order of the share list, so an item's place in the list is also
  // its target's index. If the item is not found the index equals the list's size, and the bound
  // check below stops the test before it taps.
  const auto sina = static_cast<std::size_t>(
      std::find_if(items.begin(), items.end(), [](const CvnShareItem& item) { return item.opName == share_target::kSinaWeibo; }) -
      items.begin());
  const auto targets = sharer_testing::shareTargets(*screen->view());
  ASSERT_LT(sina, targets.size());
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*targets[sina]));
  ASSERT_TRUE(platform::testing::settleFor(1));
  std::shared_ptr<kDailyAppSharePageViewController> composer = openComposer(*screen->view()->window());
  ASSERT_TRUE(composer);
  // This compares pointers, so the composer must hold the very picture the screen keeps, not
  // merely one that looks alike.
  EXPECT_EQ(composer->previewImage(), counted);
  composer->backwordButtonAction();
  ASSERT_TRUE(platform::testing::settleFor(1));
}

// The dial's whole ring shows below the navigation bar on both screens: the screen's top row is
// bare background and the ring's top comes just under it, above the inner track.
TEST_F(WeatherWarningsTest, TheDialsRingShowsWholeBelowTheBarOnBothScreens) {
  fillWeather(5);
  const platform::Rgba8 background{48, 50, 58, 255};
  // Each colour channel may be off by up to 6, so a red of 42 to 54 passes for 48, which allows
  // for blending in the drawing. Alpha must be exactly 255.
  auto isBackground = [&](platform::Rgba8 pixel) {
    return std::abs(pixel.red - background.red) <= 6 && std::abs(pixel.green - background.green) <= 6 &&
           std::abs(pixel.blue - background.blue) <= 6 && pixel.alpha == 255;
  };
  for (double height : {480.0, 568.0}) {
    // The screen height is set before the page is made, and the page is left at the end of each
    // pass, so each height gets a page laid out for it.
    useScreen(height);
    auto screen = push(PMWarningViewController::create());
    const platform::Snapshot picture = platform::snapshot(*screen->view());
    for (double x = 20; x <= 300; x += 2) {
      EXPECT_TRUE(isBackground(picture.at({x, 0.25}))) << height << " x " << x;
    }
    bool ringSeen = false;
    // Walks down the column at x = 170 in half points until something other than background
    // appears. The stop at 28 matters: further down the inner track would answer too, and a ring
    // cut off by the bar could go unnoticed.
    for (double y = 0; y < 28 && !ringSeen; y += 0.5) ringSeen = !isBackground(picture.at({170, y}));
    EXPECT_TRUE(ringSeen) << height;
    leaveWeatherScreens();
    ASSERT_TRUE(platform::testing::settleFor(5));
  }
}

// Only the screen pauses: the bar's back arrow takes a tap while the dial counts, and the rest of
// the application keeps its touches.
TEST_F(WeatherWarningsTest, TheBackArrowLeavesTheAirQualityScreenWhileItsDialCounts) {
  fillWeather(5);
  auto screen = push(PMWarningViewController::create());
  // Nothing advances the clock between the push and the tap, so the tap falls inside the touch
  // pause. The arrow hangs on the bar, outside the screen's own view.
  ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*screen->navigationItem().leftBarButtonItem()->customView()));
  ASSERT_TRUE(platform::testing::settleFor(1, 0.25));
  EXPECT_NE(navigation->topViewController(), screen);
  EXPECT_FALSE(platform::TouchDispatcher::shared().isIgnoringInteractionEvents());
  // Runs the rest of the pause out after the page has been left, so that work timed for its end
  // happens within this test, with the page gone.
  platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause);
}

TEST_F(WeatherWarningsTest, APushClosesThePanelAndKeepsTheScreenAndASharedOneReopensIt) {
  fillWeather(5);
  auto screen = push(PMWarningViewController::create());
  int dismissals = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, PMWarningViewController::kWillDismissNotification, nullptr, [&](const platform::Notification&) { ++dismissals; });
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*screen->view()));
  EXPECT_FALSE(sharer_testing::lastChatMessage().empty());
  // The panel has to be open again here, or the check after the push would find it closed for the
  // wrong reason.
  EXPECT_FALSE(sharer_testing::shareTargets(*screen->view()).empty()) << "a share that went out reopens the panel";
  platform::NotificationCenter::defaultCenter().post(PMWarningViewController::kRemotePushNotification);
  EXPECT_EQ(dismissals, 1);
  EXPECT_FALSE(screen->displaySharePanel());
  EXPECT_EQ(navigation->topViewController(), screen);
  // The settling gives a late reopening time to happen. Without it the next check could pass just
  // because the panel had not come back yet.
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_TRUE(sharer_testing::shareTargets(*screen->view()).empty()) << "closed by the push and not reopened";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(WeatherWarningsTest, WithTheMissingMarkerTheShareCarriesNoFigure) {
  fillWeather(5);
  setFigure(WeatherUtility::kMissingValue);
  auto screen = push(PMWarningViewController::create());
  // The marker is stored as an ordinary integer, so the screen must turn it into no figure at all.
  // The dial then behaves as it does for nullopt, with an empty number label, and the share gets
  // no title.
  EXPECT_FALSE(screen->figure());
  EXPECT_EQ(screen->pmView()->numberLabel().text(), "");
  EXPECT_TRUE(screen->shareData().title.empty());
  EXPECT_EQ(screen->shareData().body.find("99999999"), std::string::npos);
}

// --- The back arrow ------------------------------------------------------------------------------

// A finger anywhere in the back arrow's place on the bar, not only on its small picture, goes back:
// tapped through the window at points of the arrow's button (24 × 24 points, the arrow drawn in
// its left two thirds).
TEST_F(WeatherWarningsTest, TheBackArrowOfEachWarningPageTakesTapsAcrossItsPlaceOnTheBar) {
  fillWeather(5);
  // The pages are kept as functions that make them, because each tap needs a fresh page: one that
  // goes back leaves the stack.
  const std::vector<std::function<std::shared_ptr<platform::ViewController>()>> pages = {
      [] { return PMWarningViewController::create(); }, [] { return BadWeatherViewController::create(); }};
  struct Tap {
    platform::Point inButton;
    bool goesBack;
    const char* where;
  };
  // Points are in the button's own coordinates, where the button covers 0 to 24 both ways. Five of
  // the six lie outside it, and four of those must still go back. At x = 30 the point is 6 past
  // the button and 14 past the arrow, which ends at 16.
  const Tap taps[] = {
      {{12, 12}, true, "on the arrow"},
      {{30, 12}, true, "14 points right of the arrow"},
      {{33, 12}, true, "at the right end of its place"},
      {{12, -9}, true, "at the top of the bar"},
      {{12, 33}, true, "at the bottom of the bar"},
      {{70, 12}, false, "well past its place, in the title"},
  };
  for (std::size_t page = 0; page < pages.size(); ++page) {
    for (const Tap& tap : taps) {
      auto screen = push(pages[page]());
      // Waiting out the pause first means a tap that does nothing was refused for its place and
      // not because the page was still blocking touches.
      platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause);
      ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
      auto arrow = screen->navigationItem().leftBarButtonItem()->customView();
      ASSERT_TRUE(arrow && arrow->window());
      const platform::Point point = arrow->convertPointToView(tap.inButton, nullptr);
      // The touch is sent to a window point and not to the arrow's view, so the bar has to find
      // the arrow by itself, which is what is being tested.
      platform::TouchDispatcher::shared().touch(point, platform::TouchPhase::Began);
      platform::TouchDispatcher::shared().touch(point, platform::TouchPhase::Ended);
      ASSERT_TRUE(platform::testing::settleFor(1, 0.25));
      // One comparison serves both kinds of tap: the page must have gone exactly when the row says
      // so. For the tap in the title it must still be on top.
      EXPECT_EQ(navigation->topViewController() != screen, tap.goesBack) << "page " << page << ", " << tap.where;
      leaveWeatherScreens();
      ASSERT_TRUE(platform::testing::settle());
    }
  }
}

// A share the kit refuses for want of network says so on both warning pages, and their panel opens
// again as after any share.
TEST_F(WeatherWarningsTest, AShareWithoutNetworkSaysSoAndThePanelOpensAgain) {
  fillWeather(5);
  const std::vector<std::function<std::shared_ptr<platform::ViewController>()>> pages = {
      [] { return PMWarningViewController::create(); }, [] { return BadWeatherViewController::create(); }};
  for (std::size_t page = 0; page < pages.size(); ++page) {
    auto screen = push(pages[page]());
    platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause);
    // The network is taken away only after the page is open, and is put back before the next page
    // is pushed, so both pages open under the same conditions.
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    // The toast is one shared object. If the first page's toast were still up, the second page
    // would pass without showing its own; the five seconds at the end of each pass let it go.
    ASSERT_FALSE(kAppToastView::sharedeInstance().isDisplayRunning()) << page;
    const auto targets = sharer_testing::shareTargets(*screen->view());
    ASSERT_GT(targets.size(), sharer_testing::chatTargetIndex()) << page;
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*targets[sharer_testing::chatTargetIndex()])) << page;
    ASSERT_TRUE(platform::testing::settleFor(0.5, 0.1));
    ASSERT_TRUE(kAppToastView::sharedeInstance().isDisplayRunning()) << page;
    EXPECT_EQ(kAppToastView::sharedeInstance().view()->textView().text(), platform::localizedString("share_net_work_tip"))
        << page;
    EXPECT_FALSE(sharer_testing::shareTargets(*screen->view()).empty()) << page << ": the panel opens again";
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    leaveWeatherScreens();
    ASSERT_TRUE(platform::testing::settleFor(5));
  }
}

// --- The bad-weather screen -------------------------------------------------------------------

TEST_F(WeatherWarningsTest, OneAlertHasNoPageControlAndAPictureOfOneSection) {
  fillWeather(5);
  auto screen = push(BadWeatherViewController::create());
  ASSERT_EQ(screen->weatherAlertArray().size(), 1u);
  EXPECT_EQ(screen->pageControl(), nullptr);
  auto picture = screen->createAlertShareView();
  ASSERT_TRUE(picture);
  // The header takes 44 points, the section its text height plus 85, and the foot 20, which
  // together make 44 + height + 105.
  EXPECT_DOUBLE_EQ(picture->frame().size.height, 44 + screen->heightArray()[0] + 105);
  EXPECT_FALSE(sharer_testing::shareTargets(*screen->view()).empty()) << "the panel inside the screen's view";
  EXPECT_FALSE(screen->shareData().title.empty());
  EXPECT_TRUE(screen->shareData().image);
}

// The panel inside the page opens again after every share and holds the page while it is open:
// the back arrow closes it, so the page left is let go.
TEST_F(WeatherWarningsTest, TheBadWeatherPageLeftByItsArrowClosesItsPanelAndIsLetGo) {
  fillWeather(5);
  std::weak_ptr<BadWeatherViewController> left;
  {
    // The strong pointers to the page and its arrow live only inside this block. After it, a page
    // that is still alive is held by something other than the test.
    auto screen = push(BadWeatherViewController::create());
    left = screen;
    // Proves the panel was open before the arrow was tapped; without this, finding no targets
    // afterwards would say nothing.
    ASSERT_FALSE(sharer_testing::shareTargets(*screen->view()).empty());
    auto arrow = screen->navigationItem().leftBarButtonItem()->customView();
    ASSERT_TRUE(arrow && arrow->window());
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*arrow));
    ASSERT_TRUE(platform::testing::settleFor(1));
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_TRUE(sharer_testing::shareTargets(*screen->view()).empty()) << "closed and not opened again";
  }
  // Work still queued may hold the page a little longer, so it is run before the weak pointer is
  // read.
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(left.expired()) << "nothing holds the page it left";
}

TEST_F(WeatherWarningsTest, ShareSectionsStackUnderEachOtherWhateverTheirHeights) {
  serveAlerts({alertWith(3, 1, "一"), alertWith(5, 2, "二"), alertWith(7, 3, "三")});
  fillWeather(5);
  auto screen = push(BadWeatherViewController::create());
  ASSERT_EQ(screen->weatherAlertArray().size(), 3u);
  // Each section starts below the one before it by that one's text height plus 85: 44 + 40 + 85 =
  // 169, then 169 + 60 + 85 = 314. The picture ends 20 below the last section: 314 + 20 = 334 for
  // two, and 314 + 20 + 85 + 20 = 439 for three. The first case gives two heights for three alerts
  // and gets two sections, so the heights limit how many are drawn.
  const struct {
    std::vector<double> heights;
    std::vector<double> tops;
    double pictureHeight;
  } cases[] = {{{40, 60}, {44, 169}, 334}, {{40, 60, 20}, {44, 169, 314}, 439}};
  for (const auto& c : cases) {
    // heightArray() hands out the screen's own array, so assigning to it changes what the next
    // createAlertShareView lays out.
    screen->heightArray() = c.heights;
    auto picture = screen->createAlertShareView();
    ASSERT_TRUE(picture);
    std::vector<double> tops;
    // The header comes first, then one section an alert.
    for (std::size_t index = 1; index < picture->subviews().size(); ++index) tops.push_back(picture->subviews()[index]->frame().origin.y);
    EXPECT_EQ(tops, c.tops);
    EXPECT_DOUBLE_EQ(picture->frame().size.height, c.pictureHeight);
  }
}

TEST_F(WeatherWarningsTest, ScrollingToAPageChangesTheSharesTextsButNotItsPicture) {
  serveAlerts({alertWith(3, 1, "一"), alertWith(5, 2, "二")});
  fillWeather(5);
  auto screen = push(BadWeatherViewController::create());
  ASSERT_NE(screen->pageControl(), nullptr);
  // Taken as a copy, so it keeps the first page's texts and pictures while the screen moves on to
  // the second.
  const CvnShareData first = screen->shareData();
  screen->scrollView()->setContentOffset({320, 0});
  // Setting the offset does not report the end of a scroll, so the test makes that call itself. A
  // page is 320 points wide, which makes an offset of 320 page 1.
  screen->scrollViewDidEndDecelerating(*screen->scrollView());
  EXPECT_EQ(screen->touchedPosition(), 1);
  EXPECT_EQ(screen->pageControl()->currentPage(), 1);
  EXPECT_NE(screen->shareData().title, first.title);
  EXPECT_NE(screen->shareData().body, first.body);
  EXPECT_NE(screen->shareData().thumbImage, first.thumbImage);
  // The picture holds a section for each alert and so does not depend on the page. The same
  // pointer shows that it was not even drawn again.
  EXPECT_EQ(screen->shareData().image, first.image);
  // Past the last page nothing changes.
  screen->scrollView()->setContentOffset({700, 0});
  // 700 / 320 is a little over 2, but two alerts have only pages 0 and 1, so the position must
  // stay at 1 and not run past the end of the alerts.
  screen->scrollViewDidEndDecelerating(*screen->scrollView());
  EXPECT_EQ(screen->touchedPosition(), 1);
}

// What the open panel sends follows the page shown: the first share after a flick to the second
// alert sends that alert's title, text and thumbnail.
TEST_F(WeatherWarningsTest, TheFirstShareAfterAFlickToTheSecondAlertSendsThatAlert) {
  serveAlerts({alertWith(3, 1, "一"), alertWith(5, 2, "二")});
  fillWeather(5);
  auto screen = push(BadWeatherViewController::create());
  ASSERT_EQ(screen->weatherAlertArray().size(), 2u);
  // Kept from before the flick, to show at the end that the thumbnail sent is not this one.
  const std::shared_ptr<const platform::Image> firstThumbnail = screen->shareData().thumbImage;
  ASSERT_TRUE(firstThumbnail);
  // A flick hard enough to coast to the last page's edge: the page is worked out where it stops.
  ASSERT_TRUE(platform::testing::UserPath().drag(*screen->scrollView(), {-300, 0}, 0.1));
  ASSERT_TRUE(platform::testing::settleFor(2));
  ASSERT_EQ(screen->touchedPosition(), 1);

  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*screen->view()));
  const platform::Dictionary sent = sharer_testing::lastChatMessage();
  ASSERT_FALSE(sent.empty());
  const WeatherAlertInfo& second = *screen->weatherAlertArray()[1];
  const std::string city = screen->city()->getDisplayName().value_or("");
  EXPECT_EQ(sent.at("title").stringValue(), WeatherUtility::getBadWeatherShareTitle(second, city));
  // rfind with position 0 tests only the beginning, so the description may go on after the alert's
  // text.
  EXPECT_EQ(sent.at("description").stringValue().rfind(WeatherUtility::getBadWeatherShareContent(second, city), 0), 0u)
      << sent.at("description").stringValue();
  ASSERT_TRUE(screen->shareData().thumbImage);
  const platform::Data& thumbnail = sent.at("thumbnail").data();
  // The message carries encoded bytes, so the thumbnail is compared as PNG data. The check after
  // it matters as well: if both alerts had the same icon, this one would pass with the wrong
  // alert.
  EXPECT_TRUE(thumbnail == screen->shareData().thumbImage->pngData()) << "the second alert's icon";
  EXPECT_FALSE(thumbnail == firstThumbnail->pngData()) << "not the first alert's";
}

// The page control takes no touches; its value, set by code, still brings its page into view.
TEST_F(WeatherWarningsTest, ThePageControlsValueScrollsToItsPage) {
  serveAlerts({alertWith(3, 1, "一"), alertWith(5, 2, "二"), alertWith(7, 3, "三")});
  fillWeather(5);
  auto screen = push(BadWeatherViewController::create());
  ASSERT_NE(screen->pageControl(), nullptr);
  // Starting at 2 makes the first step a real move away from page 0, and the order then goes both
  // back and forward. The offsets expected are 640, 0 and 320.
  for (int page : {2, 0, 1}) {
    screen->pageControl()->setCurrentPage(page);
    // Setting the page by code does not send the value-changed event, so the handler is called by
    // hand.
    screen->onPageControlEventValueChanged(*screen->pageControl());
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, page * 320) << page;
  }
}

TEST_F(WeatherWarningsTest, WithoutAlertsThereAreNoPagesButThePanelShows) {
  // With no alerts there is nothing to draw, so the picture is null and the share goes without
  // one, while the panel still has its targets.
  fillWeather(5, false);
  auto screen = push(BadWeatherViewController::create());
  EXPECT_TRUE(screen->weatherAlertArray().empty());
  EXPECT_EQ(screen->pageControl(), nullptr);
  EXPECT_FALSE(screen->createAlertShareView());
  EXPECT_FALSE(sharer_testing::shareTargets(*screen->view()).empty());
  EXPECT_FALSE(screen->shareData().image);
}

TEST_F(WeatherWarningsTest, AnAlertStartingAtZeroReadsTheFirstDayOf1970) {
  // With no city zone given, the text falls back to the device's zone. The fixture's Shanghai
  // default would make it 08:00. A start of zero must be read as a real time and not as a missing
  // one.
  platform::TimeZone::setDefault(*platform::TimeZone::named("UTC"));
  WeatherAlertInfo alert(3, 1, "0", "10", "", "", "");
  EXPECT_EQ(BadWeatherViewController::alertDateText(alert, std::nullopt), "1970/01/01 00:00发布");
}

// The alert's text gives its time on the city's clock, so its publish line does too, wherever the
// device is.
TEST_F(WeatherWarningsTest, ThePublishTimeIsOnTheCitysClock) {
  platform::TimeZone::setDefault(*platform::TimeZone::named("Europe/Paris"));
  WeatherAlertInfo alert(3, 1, "1797109200", "1831680000", "", "", "");  // 2026-12-13 05:00 in Beijing
  // In winter Paris is seven hours behind Shanghai, so the same instant falls on the previous day
  // there. With a zone passed the device's zone plays no part; without one it decides, as the
  // second check shows.
  EXPECT_EQ(BadWeatherViewController::alertDateText(alert, platform::TimeZone::named("Asia/Shanghai")),
            "2026/12/13 05:00发布");
  EXPECT_EQ(BadWeatherViewController::alertDateText(alert, std::nullopt), "2026/12/12 22:00发布");
}

// --- The night screen's widget ----------------------------------------------------------------

class WeatherWidgetTest : public WeatherWarningsTest {
 protected:
  void SetUp() override {
    WeatherWarningsTest::SetUp();
    // Called for its effect alone: it brings the shared adapter into being before a test loads or
    // switches anything, so that the status the tests read reflects what the engine did during the
    // test.
    weather::WeatherSyncAdapter::sharedInstance();
  }
  // Built with the fixture, before SetUp runs. That does no harm to the results, because the
  // widget keeps no weather and reads it anew at each refresh.
  std::shared_ptr<WeatherView> widget = std::make_shared<WeatherView>(Rect(29, 221, 260, 36));
};

TEST_F(WeatherWidgetTest, TheWeatherIconNumbersOfTheWidget) {
  // Several codes can share an icon, as 1 and 8 do. 1 and 71 are valid while 0 and 72, just
  // outside them, get 100, the answer for a code that has no icon.
  const std::pair<const char*, int> cases[] = {{"1", 1}, {"8", 1}, {"11", 3}, {"13", 2}, {"71", 13},
                                               {"0", 100}, {"72", 100}, {"-5", 100}, {"", 100}};
  for (const auto& [code, icon] : cases) EXPECT_EQ(WeatherView::intGetImageNameWeatherCode(code), icon) << code;
  EXPECT_EQ(WeatherView::strGetImageNameWeatherCode("24"), "weather_icon_5");
}

TEST_F(WeatherWidgetTest, WeatherOffLeavesABareTintedIcon) {
  engine().setEnabled(false);
  widget->refreshImageAndColor();
  // With both texts empty there is only the icon to make room for, so the widget shrinks to 40
  // from the 260 it was built with.
  EXPECT_DOUBLE_EQ(widget->frame().size.width, 40);
  EXPECT_EQ(widget->strIconName(), "weather_disable");
  EXPECT_TRUE(widget->imgWeatherIcon().image());
  EXPECT_EQ(widget->labelNumber().text(), "");
  EXPECT_EQ(widget->labelTip().text(), "");
}

TEST_F(WeatherWidgetTest, WhileARefreshIsUnderWayTheTipSaysSo) {
  engine().setEnabled(true);  // status 0
  EXPECT_EQ(weather::WeatherSyncAdapter::sharedInstance().weatherStatus(), 0);
  widget->refreshImageAndColor();
  EXPECT_EQ(widget->labelTip().text(), platform::localizedString("weather_update"));
  // The width is the text's plus 50, so a tip 100 wide gives a widget of 150. The font here has to
  // match the label's, or the measure differs.
  EXPECT_DOUBLE_EQ(widget->frame().size.width,
                   platform::measureText(widget->labelTip().text(), platform::Font::systemFont(16)).width + 50);
  EXPECT_EQ(widget->strIconName(), "weather_normal");
}

TEST_F(WeatherWidgetTest, TheWeatherLineShowsTheFirstAlertAndTheTickerAlternates) {
  serveAlerts({alertWith(3, 1, "一"), alertWith(5, 2, "二")});
  fillWeather(5);
  EXPECT_EQ(weather::WeatherSyncAdapter::sharedInstance().weatherStatus(), 4);
  widget->refreshImageAndColor();
  EXPECT_EQ(widget->labelNumber().text(), "北京 3/11℃  PM2.5: 57");
  EXPECT_EQ(widget->strIconName(), "weather_icon_1");  // the first day's code 1
  ASSERT_FALSE(widget->warningView().isHidden());
  // Two alerts are served, of types 3 and 5, and the icon is that of the first.
  EXPECT_EQ(widget->strAlertIconName(), WeatherUtility::getAlertTypeIconWithAlertType(3));
  EXPECT_EQ(widget->warningDetail().text().rfind("北京 ", 0), 0u);

  EXPECT_TRUE(widget->showWeatherAnimation());
  platform::RunLoop::main().advanceBy(WeatherView::kTickerSlide + 0.1);
  // The window is 36 high, so a row at 0 fills it and a row at 36 lies just below it, out of
  // sight. The second step swaps the two back. The extra 0.1 second lets the slide's end be
  // handled before the frames are read.
  EXPECT_DOUBLE_EQ(widget->warningView().frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(widget->weatherRow().frame().origin.y, 36);
  EXPECT_TRUE(widget->showWeatherAnimation());
  platform::RunLoop::main().advanceBy(WeatherView::kTickerSlide + 0.1);
  EXPECT_DOUBLE_EQ(widget->weatherRow().frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(widget->warningView().frame().origin.y, 36);
}

// The night screen refreshes the widget on every weather report, also in the middle of a step: the
// refresh puts the weather line on top, and the step's end leaves it there rather than parking it
// below the window beside the alert line, which would leave the widget empty until the next step.
TEST_F(WeatherWidgetTest, ARefreshDuringATickerStepLeavesTheWeatherLineOnTop) {
  serveAlerts({alertWith(3, 1, "一")});
  fillWeather(5);
  widget->refreshImageAndColor();
  ASSERT_TRUE(widget->showWeatherAnimation());
  platform::RunLoop::main().advanceBy(WeatherView::kTickerSlide / 2);
  widget->refreshImageAndColor();
  // A quarter second of the slide has passed before the refresh, and another half second takes the
  // clock beyond its planned end. Anything the step does on finishing has therefore happened by
  // the time the rows are checked.
  platform::RunLoop::main().advanceBy(WeatherView::kTickerSlide);
  EXPECT_DOUBLE_EQ(widget->weatherRow().frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(widget->warningView().frame().origin.y, 36);
}

TEST_F(WeatherWidgetTest, WithoutAnAlertTheTickerStandsStill) {
  fillWeather(5, false);
  widget->refreshImageAndColor();
  EXPECT_TRUE(widget->warningView().isHidden());
  // The alert row stays hidden without an alert, and that is what makes the step report false and
  // leave the weather row at 0.
  EXPECT_FALSE(widget->showWeatherAnimation());
  EXPECT_DOUBLE_EQ(widget->weatherRow().frame().origin.y, 0);
}

TEST_F(WeatherWidgetTest, AfterAFailedForecastTheTipSaysNothingWasFound) {
  server.route("/api/forecasts", platform::testing::Reply{500});
  // The engine skips a refresh when the last one is less than 14400 seconds, four hours, old.
  // Clearing that time makes the request go out and meet the 500.
  engine().clearLastRefreshTime();
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(waitFor("error 13"));
  settle();
  EXPECT_EQ(weather::WeatherSyncAdapter::sharedInstance().weatherStatus(), 5);
  widget->refreshImageAndColor();
  EXPECT_EQ(widget->labelNumber().text(), "");
  EXPECT_EQ(widget->labelTip().text(), platform::localizedString("state_tip_notfound"));
  // Location off and no network: the tip names the network.
  engine().setLocationEnabled(false);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  // No new request is made: the tip is chosen at each refresh from the location setting and the
  // network as they stand, so the same failed state now gives another text.
  widget->refreshImageAndColor();
  EXPECT_EQ(widget->labelTip().text(), platform::localizedString("state_tip_notfound_net"));
}

}  // namespace
