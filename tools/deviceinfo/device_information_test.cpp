// The device information screen: its gauges, the refresh schedule, the first animation's floor and
// figures, the rows it builds and what it shows when a reading fails.

#include <gtest/gtest.h>

#include <numbers>

#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/tabs_test_support.h"
#include "tools/deviceinfo/device_gauges.h"
#include "tools/deviceinfo/device_info_process_state.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/deviceinfo/my_device_table_view_cell.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"

namespace {

using Screen = DeviceInformationViewController;

void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

TEST(DeviceGaugesTest, TheRingAnimatesFromZeroWithItsFloorOrJumpsAtTheEnds) {
  struct Case {
    float target;
    float shown;
    bool animated;
  };
  for (Case c : {Case{0.05f, 0.1f, true}, Case{0.5f, 0.5f, true}, Case{1.2f, 1, false}, Case{-0.1f, 0, false}}) {
    DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_green_round.png");
    ring.setProgress(c.target);
    EXPECT_EQ(ring.progress(), 0) << "setting the target draws nothing";
    ring.beginAnimationOnce();
    EXPECT_FLOAT_EQ(ring.progress(), c.shown) << c.target;
    EXPECT_EQ(ring.progressView().layer().animationForKey("progress") != nullptr, c.animated) << c.target;
  }
  DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_blue_round.png");
  ring.progressView().setProgress(0.5f);
  ring.setProgress(0.3f);
  ring.beginAnimationNotFromZeroOnce();
  auto running = ring.progressView().layer().animationForKey("progress");
  ASSERT_NE(running, nullptr);
  EXPECT_NEAR(running->duration, 0.6, 1e-6) << "back from 0.5 to 0.3 in twice the target";
}

// The bright ring shows through the value's sector from the ring's foot, turning towards the left:
// a quarter lights the lower left and nothing else.
TEST(DeviceGaugesTest, TheSweepStartsAtTheFootAndRunsTheWayOfAClocksHands) {
  DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_green_round.png");
  OrbixCircularProgressView& sweep = ring.progressView();
  sweep.setProgress(0.25f);
  const platform::Rect area = sweep.bounds();
  const double centre = area.width() / 2;
  const double radius = centre * 0.76;  // within the bright ring's band
  auto lit = [&](double xSign, double ySign) {
    const platform::Rgba8 pixel = platform::snapshot(sweep).at(
        {centre + xSign * radius * std::numbers::sqrt2 / 2, centre + ySign * radius * std::numbers::sqrt2 / 2});
    return pixel.alpha > 128 && pixel.green > 150;
  };
  EXPECT_TRUE(lit(-1, 1)) << "lower left";
  EXPECT_FALSE(lit(1, 1)) << "lower right";
  EXPECT_FALSE(lit(1, -1)) << "upper right";
  EXPECT_FALSE(lit(-1, -1)) << "upper left";
}

// Shown at an end at once, the ring also ends a replay that was running.
TEST(DeviceGaugesTest, ShowingATargetAtAnEndStopsTheReplay) {
  for (float end : {1.2f, -0.1f}) {
    DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_blue_round.png");
    ring.setProgress(0.4f);
    ring.beginAnimation();
    ASSERT_TRUE(ring.isReplaying());
    ring.setProgress(end);
    ring.beginAnimationOnce();
    EXPECT_FALSE(ring.isReplaying()) << end;
    EXPECT_FLOAT_EQ(ring.progress(), end > 0 ? 1 : 0);
    ring.progressView().layer().removeAllAnimations();
    advance(4);
    EXPECT_EQ(ring.progressView().layer().animationForKey("progress"), nullptr) << end;
  }
}

TEST(DeviceGaugesTest, TheReplayRestartsTheRingFromZeroEveryTwoSecondsUntilStopped) {
  DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_green_round.png");
  ring.setProgress(0.6f);
  ring.beginAnimation();
  EXPECT_TRUE(ring.isReplaying());
  EXPECT_EQ(ring.progressView().layer().animationForKey("progress"), nullptr) << "the first run waits for the beat";
  ring.beginAnimation();  // a running replay is left as it is
  advance(2.0);
  for (int beat = 0; beat < 2; ++beat) {
    auto running = ring.progressView().layer().animationForKey("progress");
    ASSERT_NE(running, nullptr) << beat;
    EXPECT_NEAR(running->duration, 1.2, 1e-6);
    advance(1.5);  // the run ends before the next beat
    EXPECT_FLOAT_EQ(ring.progress(), 0.6f);
    ring.progressView().layer().removeAllAnimations();
    advance(0.5);
  }
  ring.stopAnimation();
  EXPECT_FALSE(ring.isReplaying());
  ring.progressView().layer().removeAllAnimations();
  advance(4);
  EXPECT_EQ(ring.progressView().layer().animationForKey("progress"), nullptr);

  // A target at an end is set at once and nothing replays.
  ring.setProgress(1.3f);
  ring.beginAnimation();
  EXPECT_FALSE(ring.isReplaying());
  EXPECT_FLOAT_EQ(ring.progress(), 1);
}

TEST(DeviceGaugesTest, AnimatedProgressFollowsTheDistanceAndTheSpinKeepsItsBeat) {
  DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_green_round.png");
  ring.progressView().setProgress(0.2f);
  ring.setProgress(0.7f, true);
  auto running = ring.progressView().layer().animationForKey("progress");
  ASSERT_NE(running, nullptr);
  EXPECT_NEAR(running->duration, 0.5, 1e-6) << "twice the distance, which the ring scales by the distance again";

  EXPECT_EQ(ring.subProgressView().alpha(), 0);
  ring.beginSubProgressAnimation();
  ring.beginSubProgressAnimation();
  EXPECT_EQ(ring.subProgressView().alpha(), 1);
  EXPECT_EQ(ring.subProgressTurns(), 1);
  advance(10);
  EXPECT_EQ(ring.subProgressTurns(), 3);
  ring.stopSubProgressAnimation();
  advance(10);
  EXPECT_EQ(ring.subProgressTurns(), 3);
  EXPECT_FALSE(ring.isSubProgressAnimation());
  EXPECT_EQ(ring.subProgressView().alpha(), 0);
}

TEST(DeviceGaugesTest, TheBarOvershootsUndershootsAndSettles) {
  struct Case {
    double share;
    double over;
    double under;
  };
  for (Case c : {Case{0.97, 1.0, 0.92}, Case{0.03, 0.08, 0}, Case{0.5, 0.55, 0.45}}) {
    DeviceHDiskBarView bar(platform::Rect(0, 0, 200, 16));
    bar.showAnimated(true, c.share, 1.0, 0.5, 0.5);
    EXPECT_NEAR(bar.barView().frame().size.width, 200 * c.over, 1e-9) << c.share;
    advance(1.0);
    EXPECT_NEAR(bar.barView().frame().size.width, 200 * c.under, 1e-9) << c.share;
    advance(0.5);
    EXPECT_NEAR(bar.barView().frame().size.width, 200 * c.share, 1e-9) << c.share;
    EXPECT_EQ(bar.barView().frame().size.height, 16);
  }
  DeviceHDiskBarView bar(platform::Rect(0, 0, 200, 16));
  bar.showAnimated1(true, 0.35, 1.0, 0.5, 0.5);
  bar.showAnimated1(true, 0.4, 1.0, 0.5, 0.5);
  advance(1.0);
  EXPECT_NEAR(bar.barView().frame().size.width, 80, 1e-9);
  // A bar that goes while it settles takes its strip with it.
  std::weak_ptr<platform::View> strip;
  {
    auto going = std::make_shared<DeviceHDiskBarView>(platform::Rect(0, 0, 200, 16));
    going->showAnimated(true, 0.5, 1.0, 0.5, 0.5);
    strip = going->barView().weak_from_this();
  }
  EXPECT_TRUE(strip.expired());
  EXPECT_EQ(DeviceHDiskBarView::getBarViewColor(0.19), platform::Color::fromRGB255(123, 193, 60));
  EXPECT_EQ(DeviceHDiskBarView::getBarViewColor(0.2), platform::Color::fromRGB255(244, 146, 68));
  EXPECT_EQ(DeviceHDiskBarView::getBarViewColor(0.6), platform::Color::fromRGB255(249, 83, 83));
}

// The ring's title label is none unless given, and one given is not placed: the ring shows no
// title. The bar's label maker gives a white label of that size on a clear background.
TEST(DeviceGaugesTest, TheRingCarriesNoTitleAndTheBarMakesItsLabels) {
  DeviceProgressControl ring(platform::Rect(0, 0, 102, 102), "device_info_green_round.png");
  EXPECT_FALSE(ring.progressTitleLabel());
  ring.setProgress(0.4f);
  ring.beginAnimationOnce();
  EXPECT_FALSE(ring.progressTitleLabel()) << "no animation makes one";
  auto title = std::make_shared<platform::Label>(platform::Rect(0, 0, 50, 20));
  ring.setProgressTitleLabel(title);
  EXPECT_EQ(ring.progressTitleLabel(), title);
  EXPECT_FALSE(title->isDescendantOf(ring));

  std::shared_ptr<platform::Label> label = DeviceHDiskBarView::getFontLabel(platform::Rect(5, 6, 70, 18), 13);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frame(), platform::Rect(5, 6, 70, 18));
  EXPECT_EQ(label->textColor(), platform::Color::whiteColor());
  EXPECT_EQ(label->backgroundColor(), platform::Color::clearColor());
  EXPECT_EQ(label->font(), platform::Font::systemFont(13));
  EXPECT_NE(DeviceHDiskBarView::getFontLabel(platform::Rect(), 13), label) << "a new label each time";
}

TEST(DeviceInformationScheduleTest, RefreshTicksFollowTheCounter) {
  int counter = 0;
  std::vector<int> memoryTicks;
  std::vector<int> cpuTicks;
  for (int tick = 1; tick <= 20; ++tick) {
    const Screen::RefreshTick actions = Screen::advanceRefreshCounter(counter);
    if (actions.memoryAndDisk) memoryTicks.push_back(tick);
    if (actions.cpu) cpuTicks.push_back(tick);
  }
  EXPECT_EQ(memoryTicks, (std::vector<int>{4, 13}));
  EXPECT_EQ(cpuTicks, (std::vector<int>{5, 10, 14, 19}));
}

TEST(DeviceInformationScheduleTest, TheFirstShowsFloorAndTheVisibleChange) {
  EXPECT_FLOAT_EQ(Screen::firstCpuRingTarget(0.05), 0.15f);
  EXPECT_EQ(Screen::firstCpuFigure(0.05), "5%");
  EXPECT_FLOAT_EQ(Screen::firstCpuRingTarget(0), 0.15f);
  EXPECT_EQ(Screen::firstCpuFigure(0), "15%");
  EXPECT_FLOAT_EQ(Screen::firstCpuRingTarget(0.6), 0.6f);
  EXPECT_FALSE(Screen::cpuChangeIsVisible(0.30f, 0.38));
  EXPECT_TRUE(Screen::cpuChangeIsVisible(0.30f, 0.45));
  EXPECT_TRUE(Screen::cpuChangeIsVisible(-1, 0.02)) << "the first refresh always moves the ring";
}

class DeviceInformationScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    platform::SystemReaders::setProcRoot(platform::testing::homePath() + "/proc");
    platform::files::createDirectories(platform::testing::homePath() + "/proc");
    writeProc("stat", "cpu  100 0 100 800 0 0 0 0 0 0\nbtime 1500000000\n");
    writeProc("meminfo", "MemTotal: 1048576 kB\nMemFree: 262144 kB\nActive: 524288 kB\nInactive: 131072 kB\n");
    DeviceReadings::getCPUInfo();  // the load is measured from here
  }
  void TearDown() override { platform::SystemReaders::setProcRoot(""); }
  static void writeProc(const std::string& name, const std::string& text) {
    ASSERT_TRUE(platform::files::writeFile(platform::testing::homePath() + "/proc/" + name, text));
  }
  static std::shared_ptr<Screen> openScreen() {
    auto screen = std::make_shared<Screen>();
    screen->view();
    screen->viewWillAppear(false);
    return screen;
  }
};

TEST_F(DeviceInformationScreenTest, TheFirstAnimationRunsOnceAndFailedReadingsShowUnknown) {
  auto screen = openScreen();
  writeProc("stat", "cpu  150 0 100 850 0 0 0 0 0 0\nbtime 1500000000\n");  // half the ticks in user
  advance(0.5);
  EXPECT_EQ(screen->cpuFigure()->text(), "50%");
  EXPECT_FLOAT_EQ(screen->cpuRing()->targetProgress(), 0.5f);
  EXPECT_EQ(screen->memoryFigure()->text(), "768M") << "a quarter of the 1024 MB free";
  // The storage line's caption shows with its words; its figures wait for the bar.
  EXPECT_EQ(screen->usedStorageCaption()->text(), platform::localizedString("device_info_disk_used"));
  EXPECT_EQ(screen->usedStorageCaption()->alpha(), 1);
  EXPECT_EQ(screen->usedStorageFigure()->alpha(), 0);
  advance(0.3);
  EXPECT_FLOAT_EQ(screen->memoryRing()->progress(), 0.75f);
  EXPECT_TRUE(DeviceInfoProcessState::shared().firstLoadDone);
  EXPECT_EQ(screen->usedStorageFigure()->alpha(), 0);
  advance(2.0);  // the bar starts 1.1 s after the first animation and its figures fade in over 1 s
  EXPECT_EQ(screen->usedStorageFigure()->alpha(), 1);

  // Another load on the same screen does not animate again, and a reading that fails shows unknown.
  platform::files::remove(platform::testing::homePath() + "/proc/meminfo");
  screen->viewWillAppear(false);
  advance(5);
  EXPECT_EQ(screen->cpuFigure()->text(), "50%");
  DeviceInfoProcessState::shared().tickCounter = 3;
  screen->refreshState();
  EXPECT_EQ(screen->memoryFigure()->text(), platform::localizedString("device_info_unknown_figure"));
}

// Loading the page reads the processor, so the first figure is the load since the page's load, not
// since whoever read it last.
TEST_F(DeviceInformationScreenTest, TheFirstProcessorFigureMeasuresFromThePagesLoad) {
  writeProc("stat", "cpu  300 0 100 900 0 0 0 0 0 0\nbtime 1500000000\n");  // busy before the page
  auto screen = openScreen();
  writeProc("stat", "cpu  310 0 100 990 0 0 0 0 0 0\nbtime 1500000000\n");  // a tenth in user since
  advance(0.5);
  EXPECT_EQ(screen->cpuFigure()->text(), "10%");
}

// The ring figures stand in their rings' boxes at their one size, the used caption on the free
// caption's line, and a row's separator at the foot of the cell as it was made.
TEST_F(DeviceInformationScreenTest, TheHeaderFiguresAndTheRowLineStandWhereTheLayoutPutsThem) {
  auto screen = openScreen();
  advance(4);
  const platform::Rect ring = screen->memoryRing()->frame();
  EXPECT_EQ(screen->memoryFigure()->frame(), platform::Rect(ring.minX() + 15, ring.minY() + 42, 75, 25));
  EXPECT_EQ(screen->memoryFigure()->font().pointSize(), 20);
  EXPECT_FALSE(screen->memoryFigure()->adjustsFontSizeToFitWidth());
  EXPECT_EQ(screen->usedStorageCaption()->frame().minY(), 259);
  EXPECT_EQ(screen->freeStorageCaption()->frame().minY(), 259);
  EXPECT_EQ(screen->usedStorageFigure()->frame().minY(), 260);
  MyDeviceTableViewCell cell(MyDeviceTableViewCell::kValueKind, "row");
  std::vector<platform::ImageView*> lines;
  for (const auto& sub : cell.subviews()) {
    if (auto line = std::dynamic_pointer_cast<platform::ImageView>(sub)) lines.push_back(line.get());
    for (const auto& inner : sub->subviews()) {
      if (auto line = std::dynamic_pointer_cast<platform::ImageView>(inner); line && line->frame().width() == 320) {
        lines.push_back(line.get());
      }
    }
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->frame(), platform::Rect(0, 44, 320, 1));
}

// The memory in use is the total less the kernel's free pages, read afresh on every refresh: the
// inactive pages the boost counts as usable are in use here, and a boost's held figures play no part.
TEST_F(DeviceInformationScreenTest, TheMemoryInUseIsTheTotalLessTheFreePagesReadOnEveryRefresh) {
  writeProc("meminfo",
            "MemTotal: 1048576 kB\nMemFree: 131072 kB\nMemAvailable: 393216 kB\nActive: 524288 kB\n"
            "Inactive: 131072 kB\n");
  auto screen = openScreen();
  advance(0.8);
  EXPECT_EQ(screen->memoryFigure()->text(), "896M") << "1024 MB × (1 − 1/8 free)";
  EXPECT_FLOAT_EQ(screen->memoryRing()->targetProgress(), 0.875f);
  EXPECT_EQ(MemBooster::sharedInstance().getUsedMem().free, std::int64_t{384} << 20) << "the boost's own usable memory";

  MemBooster::configIsBoosted(true);
  writeProc("meminfo", "MemTotal: 1048576 kB\nMemFree: 524288 kB\nActive: 262144 kB\nInactive: 131072 kB\n");
  advance(5);  // the refresh gate opens 5 s after the first animation
  DeviceInfoProcessState::shared().tickCounter = 3;
  screen->refreshState();
  EXPECT_EQ(screen->memoryFigure()->text(), "512M") << "half free now";
  EXPECT_FLOAT_EQ(screen->memoryRing()->targetProgress(), 0.5f);
}

// Coming back to the screen, the rows rebuilt for the appearance show at once: the running time
// is the one of this visit, not of the first.
TEST_F(DeviceInformationScreenTest, AReturnShowsTheRowsRebuiltForIt) {
  auto screen = openScreen();
  auto table = std::static_pointer_cast<platform::TableView>(screen->view());
  auto runningTime = [&table] {
    table->scrollToRowAtIndexPath({3, 1}, platform::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    std::shared_ptr<platform::TableViewCell> cell = table->cellForRowAtIndexPath({3, 1});
    auto value = cell ? std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MyDeviceTableViewCell::kValueTag)) : nullptr;
    return value ? value->text() : std::string("no row");
  };
  const double bootTime = 1500000000;
  const double firstVisit = platform::testing::clock().now();
  EXPECT_EQ(runningTime(), DeviceReadings::runningTimeText(static_cast<std::int64_t>(bootTime), firstVisit));
  platform::testing::clock().set(firstVisit + 3 * 3600 + 120);
  screen->viewWillDisappear(false);
  screen->viewDidDisappear(false);
  screen->viewWillAppear(false);
  EXPECT_EQ(runningTime(), DeviceReadings::runningTimeText(static_cast<std::int64_t>(bootTime), firstVisit + 3 * 3600 + 120));
}

TEST_F(DeviceInformationScreenTest, RowsForAKnownModelAndTheJumpsThroughTheTabBar) {
  auto screen = openScreen();
  const auto& sections = screen->currentDeviceInfo();
  ASSERT_EQ(sections.size(), 5u);
  EXPECT_EQ(sections[0][0].value, "iPhone 5") << "the default profile's model name";
  EXPECT_EQ(sections[1].size(), 1u) << "a 7.x system leaves the MAC row out";
  ASSERT_EQ(sections[4].size(), 6u);
  EXPECT_EQ(sections[4][0].title, "Processor");

  KPageDirectory::shared().registerPage("NewMemoryCleaningViewController", [] { return NewMemoryCleaningViewController::create(); });
  KPageDirectory::shared().registerPage("StorageCleanViewController", [] { return StorageCleanViewController::create(); });
  tabs_testing::ShownTabs shown = tabs_testing::showTabs(
      {"NewStateViewController", "NewMemoryCleaningViewController", "StorageCleanViewController"});
  screen->switchToClearTab();
  EXPECT_EQ(shown.tabs->tabName(shown.tabs->selectedIndex()), "clear");
  screen->switchToStorageTab();
  EXPECT_EQ(shown.tabs->tabName(shown.tabs->selectedIndex()), "storage");
  // Each page opened from a gauge offers the way back to the status tab.
  EXPECT_TRUE(NewMemoryCleaningViewController::currentClearViewController()->navigationItem().leftBarButtonItem());
  EXPECT_TRUE(StorageCleanViewController::currentStorageViewController()->navigationItem().leftBarButtonItem());
}

TEST(DeviceInformationShareRows, PercentTextsAndTheSystemShareBeforeVersion5) {
  const struct {
    double share;
    const char* text;
  } texts[] = {{1, "100%"}, {0, "0.0%"}, {0.123, "12.3%"}, {0.5, "50.0%"}};
  for (const auto& t : texts) EXPECT_EQ(Screen::processorShareText(t.share), t.text) << t.share;

  platform::Languages::setPreferred({"en"});
  const CpuReading reading{0.2, 0.3, 0.5};
  const DeviceInfoSection rows = Screen::processorRows(reading, true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].title, "System");
  EXPECT_EQ(rows[2].barImage, "blue.png");
  EXPECT_EQ(rows[2].value, "30.0%");
  EXPECT_EQ(Screen::processorRows(reading, false).size(), 2u);
}

// Read from /proc: a quarter of the ticks in user and half idle since the last reading; a gigabyte
// with a quarter free and half active. The rows take sections 1 and 2 and reach the table's cells.
TEST_F(DeviceInformationScreenTest, TheShareRowsReadTheProcessorAndMemoryIntoSectionsOneAndTwo) {
  auto screen = openScreen();
  auto table = std::dynamic_pointer_cast<platform::TableView>(screen->view());
  ASSERT_TRUE(table);
  writeProc("stat", "cpu  150 0 150 900 0 0 0 0 0 0\nbtime 1500000000\n");
  screen->refreshCPUInfo();
  screen->refreshMemoryInfo();
  const std::vector<DeviceInfoSection>& sections = screen->allDeviceInfo();
  ASSERT_GE(sections.size(), 3u);
  ASSERT_EQ(sections[1].size(), 2u) << "a 7.x system has no system share row";
  EXPECT_EQ(sections[1][0].title, "User");
  EXPECT_EQ(sections[1][0].value, "25.0%");
  EXPECT_EQ(sections[1][0].barImage, "orange.png");
  EXPECT_EQ(sections[1][1].title, "Idle");
  EXPECT_EQ(sections[1][1].value, "50.0%");
  ASSERT_EQ(sections[2].size(), 5u);
  const char* images[] = {"purple.png", "orange.png", "green.png", "blue.png", "gray.png"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(sections[2][i].barImage, images[i]) << i;
  EXPECT_EQ(sections[2][1].title, "Active");
  EXPECT_EQ(sections[2][1].percentText, "50%");
  EXPECT_EQ(sections[2][1].value, "512MB");
  EXPECT_EQ(sections[2][4].percentText, "25%");
  EXPECT_EQ(sections[2][4].value, "256MB");

  ASSERT_EQ(screen->numberOfSectionsInTableView(*table), 5);
  auto processor = screen->cellForRowAtIndexPath(*table, platform::IndexPath::forRow(0, 1));
  auto bar = std::dynamic_pointer_cast<platform::ImageView>(processor->contentView()->viewWithTag(MyDeviceTableViewCell::kBarTag));
  ASSERT_TRUE(bar);
  EXPECT_DOUBLE_EQ(bar->frame().size.width, 0.25 * 199);
  auto memory = screen->cellForRowAtIndexPath(*table, platform::IndexPath::forRow(1, 2));
  auto percent = std::dynamic_pointer_cast<platform::Label>(memory->contentView()->viewWithTag(MyDeviceTableViewCell::kPercentTag));
  ASSERT_TRUE(percent);
  EXPECT_EQ(percent->text(), "50%");
  auto size = std::dynamic_pointer_cast<platform::Label>(memory->contentView()->viewWithTag(MyDeviceTableViewCell::kValueTag));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->text(), "512MB");
}

// A desktop's memory and a long caption: in every language the storage line's used and free groups
// keep apart (the Japanese captions made them touch); nothing in the header is cut or overlaps.
TEST_F(DeviceInformationScreenTest, TheHeaderFiguresFitTheirRingAndLineInEveryLanguage) {
  writeProc("meminfo", "MemTotal: 33554432 kB\nMemFree: 1048576 kB\nActive: 524288 kB\nInactive: 131072 kB\n");
  // Reading the profile first loads it, which sets the screen to its size: keep the test's screen.
  const platform::Size screen = platform::Screen::main().bounds().size;
  platform::DeviceProfile machineMemory = platform::Device::current().profile();
  machineMemory.physicalMemoryBytes = 0;  // the desktop's own figures, as a profile without a total reads
  platform::Device::setProfile(machineMemory);
  platform::Screen::setMainBounds(screen);
  for (const char* language : {"en", "ja", "zh-Hans", "zh-Hant"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    DeviceInfoProcessState::shared() = DeviceInfoProcessState{};
    platform::Window window(platform::Rect(0, 0, 320, 480));
    window.makeKeyAndVisible();
    auto screen = openScreen();
    window.addSubview(screen->view());
    advance(4);
    ASSERT_EQ(screen->memoryFigure()->text(), "31744M") << language;  // 32 GB less 1 GB free
    for (const platform::LayoutFinding& finding : platform::auditLayout(window)) {
      EXPECT_EQ(finding.kind, platform::LayoutFindingKind::LowContrast)
          << language << ": " << platform::describeLayoutFinding(finding);
    }
  }
}

}  // namespace
