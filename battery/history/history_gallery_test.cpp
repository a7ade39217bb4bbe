// Pictures of the history screens for people to look at, in Chinese and English on the 3.5- and
// 4-inch screens: a month with full cycles, normal charges and overcharges (today marked, a kind's
// tip showing), the day detail of a day with several kinds, and the usable-time list. They go to
// gallery/history_*.png under the folder the tests run in. The checks stay on a few pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "battery/history/history_screen_test_support.h"
#include "battery/history/history_view_controller.h"
#include "battery/ports/device_status_test_support.h"
#include "battery/history/static_list_view_controller.h"
#include "common/widgets/page_controls.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using history_testing::addCharge;
using history_testing::ChargeKind;
using history_testing::chinaTime;

// A language and a screen height.
using HistoryGalleryCase = std::tuple<std::string, int>;

class HistoryGallery : public ::testing::TestWithParam<HistoryGalleryCase> {
 protected:
  static const std::string& language() { return std::get<0>(GetParam()); }
  static platform::Size screen() { return {320, static_cast<double>(std::get<1>(GetParam()))}; }

  void SetUp() override {
    const bool english = language() == "en";
    platform::Languages::setPreferred({language()});
    platform::Locale::setCurrent(english ? "en_US" : "zh_CN");
    platform::dropLocalizedStringCache();
    platform::TimeZone::setDefault(history_testing::chinaZone());
    UINavigationBar_Additions::initImageDictionary();
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
    platform::testing::clock().set(chinaTime(2014, 6, 20, 21));
    const struct {
      int day, hour;
      ChargeKind kind;
    } charges[] = {{2, 22, ChargeKind::FullCycle},   {3, 8, ChargeKind::Normal},      {5, 9, ChargeKind::Overcharge},
                   {5, 13, ChargeKind::Normal},      {5, 22, ChargeKind::FullCycle},  {8, 23, ChargeKind::Overcharge},
                   {10, 7, ChargeKind::Normal},      {12, 21, ChargeKind::FullCycle}, {15, 8, ChargeKind::Normal},
                   {16, 22, ChargeKind::Overcharge}, {18, 12, ChargeKind::Normal},    {19, 23, ChargeKind::FullCycle}};
    for (const auto& charge : charges) addCharge(chinaTime(2014, 6, charge.day, charge.hour), charge.kind);
  }

  // The screen is set up before anything reads its size, which the helpers keep for the process.
  void showScreen(std::shared_ptr<platform::ViewController> page) {
    const platform::Size size = screen();
    ASSERT_TRUE(platform::Device::setProfile(size.height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds(size);
    window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, size.width, size.height));
    window_->setRootViewController(std::make_shared<platform::NavigationController>(std::move(page)));
    window_->makeKeyAndVisible();
    advance(1);
  }
  platform::Snapshot save(const std::string& name) {
    const platform::Size size = screen();
    const std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path =
        (folder / ("history_" + name + "_" + std::to_string(static_cast<int>(size.height)) + "_" + language() + ".png"))
            .string();
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<platform::Window> window_;
};

TEST_P(HistoryGallery, AMonthOfChargesAndADayDetail) {
  const platform::Size size = screen();
  auto history = std::make_shared<HistoryViewController>();
  showScreen(history);
  history->buttonOverCharging()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  advance(0.1);  // the overcharge rings grow from nothing, a twelfth of a turn a frame
  save("month_growing");
  advance(0.9);  // they have grown
  platform::Snapshot month = save("month");
  // Under the navigation bar, the title band and the week header: the grid's empty last row.
  const double lastRow = 64 + 42 + 30 + 5.5 * (size.height > 480 ? 40.5 : 33);
  EXPECT_GT(month.at({290, lastRow}).red, 200) << "the calendar page is white";
  EXPECT_LT(month.at({290, size.height - 20}).red, 80) << "the buttons lie on the dark ground";

  advance(3);  // the tip ends and the rings come back
  const HistoryCalendarForm& grid = *history->calendarForms()[0];
  platform::TouchDispatcher::shared().tap(*grid.arrayCalendarCells()[grid.firstDayIndex() + 4]);
  advance(1);
  save("detail");
  EXPECT_EQ(window_->subviews().size(), 2u) << "the detail lies over the page";
}

// A right swipe across the calendar, as the tip under it invites: the month before, on the page.
TEST_P(HistoryGallery, ARightSwipeOnTheCalendarShowsTheMonthBefore) {
  auto history = std::make_shared<HistoryViewController>();
  showScreen(history);
  const std::string june = history->labelCalendarFormTitle().text();
  platform::TouchDispatcher& finger = platform::TouchDispatcher::shared();
  finger.touch({40, 200}, platform::TouchPhase::Began);
  for (int step = 1; step <= 10; ++step) finger.touch({40 + 22.0 * step, 200}, platform::TouchPhase::Moved);
  finger.touch({260, 200}, platform::TouchPhase::Ended);
  advance(1);
  save("month_swiped");
  EXPECT_NE(history->labelCalendarFormTitle().text(), june);
}

TEST_P(HistoryGallery, TheUsableTimeList) {
  if (screen().height > 480) GTEST_SKIP() << "the list lays out alike on both screens";
  answerDeviceStatus([] {
    HistoryDeviceStatus status;
    status.wifi = true;
    status.location = true;
    status.brightness = 70;
    return status;
  });
  auto list = std::make_shared<StaticListViewController>();
  list->setBatteryLevel(0.64f);
  showScreen(list);
  list->reloadWithLevel(0.64f);
  advance(0.5);
  platform::Snapshot shot = save("timelist");
  EXPECT_EQ(shot.width(), 640);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, HistoryGallery,
                         ::testing::Combine(::testing::Values(std::string("zh-Hans"), std::string("en")), ::testing::Values(480, 568)),
                         [](const ::testing::TestParamInfo<HistoryGalleryCase>& info) {
                           const std::string language = std::get<0>(info.param);
                           return (language == "en" ? std::string("en") : std::string("zh_Hans")) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
