// The storage clean page and its widgets, with a fill that writes nothing real and a volume of the
// test's own: a gain counted down to its result, a fill that could not run shown as such, the
// percentage run, the count-downs, the free-space figure and the scanning band's app list.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/digit_helper.h"
#include "messages/share/sharer_test_support.h"
#include "net/config/commom_url.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/report_manager.h"
#include "platform/device/device.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/settings/c_app_setting.h"
#include "tools/ports/storage_clean_apps_test_support.h"
#include "tools/storage/blacklisted_apps_view.h"
#include "tools/storage/storage_clean_result_view.h"
#include "tools/storage/storage_clean_rules.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_helper.h"
#include "tools/storage/storage_progress_widgets.h"
#include "tools/storage/storage_scan_views.h"

namespace {

using platform::testing::settle;
using platform::testing::settleFor;

constexpr std::uint64_t kPageMiB = 1ull << 20;

void advanceStorageClock(double seconds) { settleFor(seconds); }

// An iPhone of that screen height (a 4-inch one from 568 points), running that system.
void useIPhoneScreen(double height, std::string systemVersion = platform::DeviceProfile().systemVersion) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = height > 480 ? "iPhone5,2" : "iPhone4,1";
  profile.systemVersion = std::move(systemVersion);
  profile.screenHeight = height;
  platform::Device::setProfile(profile);
  platform::Screen::setMainBounds({320, height});
}

// Free space the test sets; pauses that take no time, so the fill ends at once.
class InstantFillSource final : public StorageFillSource {
 public:
  explicit InstantFillSource(std::string parent) : parent_(std::move(parent)) {}
  std::uint64_t freeBytes() override { return 1ull << 30; }
  double now() override { return time_.load(); }
  void pause(double seconds) override { time_ = time_.load() + seconds; }
  std::string parentFolder() override { return parent_; }

 private:
  std::string parent_;
  std::atomic<double> time_{0};
};

class StoragePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    platform::UserDefaults::standard().setObject(platform::Value(1), StorageCleaner::kFillCapKey);
    platform::UserDefaults::standard().setObject(platform::Value(platform::Date::fromSince1970(1e9)), "lastShowDate");
    StorageHelper::setVolumeSource([this] { return StorageVolumeFigures{64ull << 30, free_.load()}; });
  }
  void TearDown() override { StorageHelper::setVolumeSource({}); }
  std::shared_ptr<StorageCleanViewController> openPage(const std::string& fillParent) {
    auto page = StorageCleanViewController::create();
    page->cleaner().setFillSource(std::make_shared<InstantFillSource>(fillParent));
    page->view();
    page->viewWillAppear(false);
    return page;
  }
  // Runs a clean whose free space moves from `before` to `after` while it fills.
  void runClean(StorageCleanViewController& page, std::uint64_t before, std::uint64_t after) {
    free_ = before;
    page.actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    EXPECT_TRUE(page.isCleaningInProgress());
    advanceStorageClock(1.0);
    free_ = after;
    settle();
    advanceStorageClock(17.5);
  }
  std::atomic<std::uint64_t> free_{20ull << 30};
};

TEST_F(StoragePageTest, AGainIsCountedDownToItsMeasuredResult) {
  std::string recordWrites;
  std::shared_ptr<ScriptedStorageCleanApps> apps = installScriptedStorageCleanApps();
  apps->stop = [&] { recordWrites += "stop "; };
  apps->start = [&] { recordWrites += "start"; };
  auto page = openPage(platform::testing::homePath());
  runClean(*page, 20ull << 30, (20ull << 30) + 300 * kPageMiB + 5);
  EXPECT_EQ(recordWrites, "stop start") << "the installed apps' record cache holds its writes while the fill runs";
  EXPECT_EQ(page->shownMegabytes(), 300);
  EXPECT_TRUE(page->isCleaningInProgress()) << "the count-down runs";
  advanceStorageClock(6);
  EXPECT_FALSE(page->isCleaningInProgress());
  EXPECT_EQ(page->resultView().digitsStr(), "300MB");
  EXPECT_NE(page->resultView().superview(), nullptr);
}

TEST_F(StoragePageTest, AFillThatCouldNotRunIsShownAsSuchAndNothingIsReported) {
  auto page = openPage(platform::testing::homePath() + "/missing");
  runClean(*page, 20ull << 30, (20ull << 30) + 300 * kPageMiB);
  EXPECT_FALSE(page->isCleaningInProgress());
  EXPECT_EQ(page->shownMegabytes(), 0);
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("totalstorageMB"), 0);
}

TEST_F(StoragePageTest, NoGainShowsTheGoodStateAndFinishingMakesThePageReadyAgain) {
  auto page = openPage(platform::testing::homePath());
  runClean(*page, 20ull << 30, (20ull << 30) + kPageMiB);
  EXPECT_FALSE(page->isCleaningInProgress());
  EXPECT_EQ(page->spaceCleaned(), static_cast<std::int64_t>(kPageMiB));
  EXPECT_EQ(page->shownMegabytes(), 0);
  advanceStorageClock(1.0);  // the band rolls down
  EXPECT_TRUE(page->detectingBarView().isHidden()) << "the result hides the state bar";
  platform::NotificationCenter::defaultCenter().post("finishedStorage");
  EXPECT_FALSE(page->actionButton().isHidden());
  EXPECT_EQ(page->resultView().superview(), nullptr);
  EXPECT_FALSE(page->detectingBarView().isHidden()) << "ready again, the bar shows detection done";

  // The next clean shows its state in the bar again.
  page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(page->isCleaningInProgress());
  EXPECT_FALSE(page->detectingBarView().isHidden());
  EXPECT_EQ(page->detectingBarView().textLabel().text(), platform::localizedString("storageClean_wasScaningRubishFile"));
  advanceStorageClock(1.0);
  settle();
  advanceStorageClock(17.5);
  EXPECT_FALSE(page->isCleaningInProgress());
}

// The result panel has no colour of its own and stands over the page less its bars. Shown as the band
// starts to roll down, it leaves the scanning icons in sight until the rolling band covers them; the
// state bar, which stands where the panel's lines do, goes at once.
TEST_F(StoragePageTest, TheClearResultPanelLeavesTheScanningBandToTheRollingBand) {
  const struct {
    double screenHeight;
    const char* systemVersion;
    double bars;
  } cases[] = {{568, "7.0.4", 64}, {480, "6.1.3", 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.systemVersion);
    useIPhoneScreen(c.screenHeight, c.systemVersion);
    auto page = openPage(platform::testing::homePath());
    std::shared_ptr<ScanningView> band;
    for (const auto& view : page->view()->subviews()) {
      if (auto found = std::dynamic_pointer_cast<ScanningView>(view)) band = found;
    }
    ASSERT_TRUE(band);
    free_ = 20ull << 30;
    page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advanceStorageClock(1.0);
    settle();
    StorageCleanResultView& panel = page->resultView();
    for (int step = 0; step < 400 && !panel.superview(); ++step) advanceStorageClock(0.05);
    ASSERT_EQ(panel.superview(), page->view()) << "a clean without gain shows its result";
    EXPECT_EQ(panel.frame(), platform::Rect(0, 0, 320, page->view()->bounds().size.height - c.bars));
    EXPECT_EQ(panel.backgroundColor().alpha, 0);

    advanceStorageClock(0.5);  // the middle of the roll
    EXPECT_TRUE(page->detectingBarView().isHidden()) << "the state bar leaves the panel's lines to it";
    const platform::Point probe(10, band->frame().maxY() - 5);
    const platform::Point inBand(probe.x - band->frame().minX(), probe.y - band->frame().minY());
    EXPECT_EQ(platform::snapshot(*page->view()).at(probe), platform::snapshot(*band).at(inBand))
        << "below the rolling band the scanning band still shows";
    advanceStorageClock(0.6);
    EXPECT_EQ(platform::snapshot(*page->view()).at(probe), (platform::Rgba8{48, 50, 58, 255})) << "rolled down, the band covers it";
  }
}

// The finish button holds every touch back for half a second while the page turns back to its start.
TEST_F(StoragePageTest, FinishingHoldsTouchesBackForHalfASecond) {
  ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
  platform::Screen::setMainBounds({320, 568});
  auto page = openPage(platform::testing::homePath());
  runClean(*page, 20ull << 30, (20ull << 30) + kPageMiB);
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  std::shared_ptr<platform::Button> finish;
  for (const auto& view : page->resultView().subviews()) {
    auto button = std::dynamic_pointer_cast<platform::Button>(view);
    // The finish button is the left one of the two, or the only one.
    if (button && (!finish || button->frame().origin.x < finish->frame().origin.x)) finish = button;
  }
  ASSERT_TRUE(finish);
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  ASSERT_EQ(touches.tap(*finish), finish);
  ASSERT_FALSE(page->actionButton().isHidden()) << "the page is ready again";
  EXPECT_FALSE(touches.tap(page->actionButton()));
  platform::RunLoop::main().advanceBy(0.49);
  EXPECT_FALSE(touches.tap(page->actionButton()));
  platform::RunLoop::main().advanceBy(0.01);
  EXPECT_TRUE(touches.tap(page->actionButton()));
}

// The start button shows its picture whole, so the picture is the button's own size: stretched
// from a smaller one, its rounded ends would flatten.
TEST_F(StoragePageTest, TheStartButtonsPictureIsItsOwnSize) {
  auto page = openPage(platform::testing::homePath());
  const auto picture = page->actionButton().backgroundImageForState(platform::ControlState::kNormal);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->isResizable());
  EXPECT_EQ(picture->size(), page->actionButton().bounds().size);
}

TEST_F(StoragePageTest, TheBlacklistWarningSlidesInOpensAnAppAndClosesOnTheNextTouch) {
  std::function<void(std::vector<BlacklistedApp>)> answer;
  installScriptedStorageCleanApps()->detect = [&](std::function<void(std::vector<BlacklistedApp>)> done) { answer = done; };
  auto page = openPage(platform::testing::homePath());
  ASSERT_TRUE(answer);
  answer({BlacklistedApp{"Notes", "Drafts may go", ""}, BlacklistedApp{"Radio", "Downloads may go", ""}});
  advanceStorageClock(1);
  BlacklistedAppsView& warning = *page->blacklistedAppsView();
  EXPECT_EQ(warning.frame().origin.x, 23.75);
  EXPECT_TRUE(warning.pointInside({100, 50}, nullptr));
  warning.onClickIconButton(1);
  advanceStorageClock(1);
  EXPECT_EQ(warning.appTag(), BlacklistedAppsView::kFirstIconTag + 1);
  EXPECT_EQ(warning.iconDangerousInfoLabel().text(), "Radio");
  EXPECT_FALSE(warning.pointInside({100, 150}, nullptr)) << "outside the band: stays open";
  EXPECT_EQ(warning.appTag(), BlacklistedAppsView::kFirstIconTag + 1);
  EXPECT_FALSE(warning.pointInside({100, 50}, nullptr)) << "inside the band: closes and lets the touch through";
  advanceStorageClock(0.3);
  EXPECT_EQ(warning.appTag(), 0);

  page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(warning.isHidden()) << "hidden while a clean runs";
  page->cleaner().setFillSource(nullptr);
}

// The warning's heading is wider than its 235 points in Japanese at its 13 points; it shrinks to its
// box and is read whole. The English heading fits as it is.
TEST(BlacklistWarningTest, TheHeadingShrinksToBeReadWholeWhereItIsWiderThanItsBox) {
  for (const char* language : {"ja"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto warning = std::make_shared<BlacklistedAppsView>(platform::Rect(23.75, 100, 272.5, 90),
                                                         std::vector<BlacklistedApp>{BlacklistedApp{"Notes", "Drafts may go", ""}});
    window->addSubview(warning);
    platform::Label heading(platform::Rect(0, 0, 235, 14));
    heading.setFont(platform::Font::systemFont(13));
    heading.setText(platform::localizedString("storageClean_cleanMayDeleteSomeFile"));
    EXPECT_GT(heading.sizeThatFits({10000, 14}).width, 235) << language << ": the case where the box cannot hold it";
    for (const platform::LayoutFinding& finding : platform::auditLayout(*window)) {
      EXPECT_NE(finding.kind, platform::LayoutFindingKind::CutText) << language << ": " << platform::describeLayoutFinding(finding);
    }
  }
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
}

// On a visible page the warning goes and the detector asks again; without a warning, or with the
// page out of any window, nothing happens.
TEST_F(StoragePageTest, ARestartDropsTheWarningAndDetectsAgain) {
  int detections = 0;
  std::function<void(std::vector<BlacklistedApp>)> answer;
  installScriptedStorageCleanApps()->detect = [&](std::function<void(std::vector<BlacklistedApp>)> done) {
    ++detections;
    answer = done;
  };
  auto page = openPage(platform::testing::homePath());
  page->forceRestart();
  EXPECT_EQ(detections, 1) << "no warning yet";
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  answer({BlacklistedApp{"Notes", "Drafts may go", ""}});
  advanceStorageClock(1);
  std::shared_ptr<BlacklistedAppsView> warning;
  for (const auto& view : page->view()->subviews()) {
    if (auto found = std::dynamic_pointer_cast<BlacklistedAppsView>(view)) warning = found;
  }
  ASSERT_TRUE(warning);

  page->forceRestart();
  DetectingBarView detecting(platform::Rect(0, 0, 320, 30));
  detecting.showDetectingState();
  EXPECT_EQ(page->detectingBarView().textLabel().text(), detecting.textLabel().text());
  EXPECT_EQ(detections, 2);
  EXPECT_FALSE(page->blacklistedAppsView());
  advanceStorageClock(0.35);
  EXPECT_EQ(warning->alpha(), 0);
  EXPECT_FALSE(warning->superview()) << "faded out and dropped";
}

// The result's share opens the kit's rich panel with the storage picture as its icon (so the title
// is not written in its place) and the preview texts; a share sent to the chat is announced.
TEST_F(StoragePageTest, TheResultSharesThroughTheKitWithItsPictureAndIsAnnounced) {
  auto page = openPage(platform::testing::homePath());
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  std::vector<platform::Dictionary> announced;
  auto observation = platform::NotificationCenter::defaultCenter().observe(
      "notify_charging_share", nullptr, [&](const platform::Notification& note) { announced.push_back(note.userInfo); });
  sharer_testing::useChatApp(0);
  const std::string previewTitle = platform::format(platform::localizedString("share_storage_title"), {"300"});
  ASSERT_FALSE(sharer_testing::showsLabel(*window, previewTitle));
  platform::NotificationCenter::defaultCenter().post("knotification_share_storageClean", nullptr,
                                                     {{"alreadyClean", platform::Value("300")}});
  platform::testing::settleFor(1);
  EXPECT_TRUE(sharer_testing::showsLabel(*window, previewTitle)) << "the kit's panel is open";
  const std::string total = StorageCleanRules::getTotalCleanedMB(
      platform::UserDefaults::standard().objectForKey("totalstorageMB").doubleValue());
  const std::string title = platform::format(platform::localizedString("storageClean_weixin_shareContent"), {total});
  EXPECT_FALSE(sharer_testing::showsLabel(*window, title)) << "the picture stands in the title's place";
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_EQ(sharer_testing::lastChatMessage().at("title").stringValue(), title);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (platform::Dictionary{{"wherebeshare", platform::Value(6)}, {"sharetype", platform::Value("WeiXin")}}));
}

// While the share panel opens (0.2 s) a tap on the start button starts nothing; then taps are
// taken again.
TEST_F(StoragePageTest, NoTouchReachesTheApplicationForAFifthOfASecondWhenTheResultIsShared) {
  sharer_testing::useChatApp(0);
  auto page = openPage(platform::testing::homePath());
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  platform::NotificationCenter::defaultCenter().post("knotification_share_storageClean", nullptr,
                                                     {{"alreadyClean", platform::Value("300")}});
  EXPECT_FALSE(touches.tap(page->actionButton()));
  platform::RunLoop::main().advanceBy(0.19);
  EXPECT_FALSE(touches.tap(page->actionButton()));
  EXPECT_FALSE(page->actionButton().isHidden()) << "the start button never heard the taps";
  platform::RunLoop::main().advanceBy(0.01);
  const std::string previewTitle = platform::format(platform::localizedString("share_storage_title"), {"300"});
  ASSERT_TRUE(sharer_testing::showsLabel(*window, previewTitle));
  EXPECT_TRUE(touches.tap(page->actionButton())) << "the panel's cover takes the tap now";
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_FALSE(sharer_testing::showsLabel(*window, previewTitle));
}

// Opening a warned app holds every touch back until its texts have faded in (0.8 s); closing it
// lets the closing touch through to the views behind and holds the next ones back for 0.3 s.
TEST_F(StoragePageTest, NoTouchReachesTheApplicationWhileAWarnedAppOpensOrCloses) {
  std::function<void(std::vector<BlacklistedApp>)> answer;
  installScriptedStorageCleanApps()->detect = [&](std::function<void(std::vector<BlacklistedApp>)> done) { answer = done; };
  ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
  platform::Screen::setMainBounds({320, 568});
  auto page = openPage(platform::testing::homePath());
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  ASSERT_TRUE(answer);
  answer({BlacklistedApp{"Notes", "Drafts may go", ""}, BlacklistedApp{"Radio", "Downloads may go", ""}});
  advanceStorageClock(1);
  BlacklistedAppsView& warning = *page->blacklistedAppsView();
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  platform::Button& start = page->actionButton();
  auto radio = warning.viewWithTag(BlacklistedAppsView::kFirstIconTag + 1);
  ASSERT_EQ(touches.tap(*radio), radio);
  EXPECT_EQ(warning.appTag(), BlacklistedAppsView::kFirstIconTag + 1);
  platform::RunLoop::main().advanceBy(0.79);
  EXPECT_FALSE(touches.tap(start)) << "the texts are still fading in";
  EXPECT_FALSE(start.isHidden());
  platform::RunLoop::main().advanceBy(0.01);
  EXPECT_EQ(warning.iconDangerousInfoLabel().alpha(), 1);

  std::shared_ptr<platform::View> behind = touches.tap(*radio);
  ASSERT_TRUE(behind) << "the closing touch goes on";
  EXPECT_FALSE(behind->isDescendantOf(warning));
  EXPECT_FALSE(touches.tap(start)) << "the icons are still coming back";
  platform::RunLoop::main().advanceBy(0.29);
  EXPECT_FALSE(touches.tap(start));
  EXPECT_FALSE(start.isHidden());
  platform::RunLoop::main().advanceBy(0.01);
  EXPECT_EQ(warning.appTag(), 0);
  EXPECT_EQ(touches.tap(start).get(), &start);
  EXPECT_TRUE(start.isHidden()) << "the start button took the tap";
  page->cleaner().setFillSource(nullptr);
}

TEST_F(StoragePageTest, PlaceholdersAreTagged99AndCoverWhatTheyAreMadeFor) {
  auto page = openPage(platform::testing::homePath());
  std::shared_ptr<platform::View> blank = page->makePlaceholderView(platform::Rect(10, 20, 100, 50));
  EXPECT_EQ(blank->tag(), StorageCleanViewController::kPlaceholderTag);
  EXPECT_EQ(blank->superview(), page->view());
  EXPECT_EQ(blank->frame(), platform::Rect(10, 20, 100, 50));
  platform::Button& button = page->actionButton();
  std::shared_ptr<platform::View> cover = page->makePlaceholderViewOver(button);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->frame(), button.frame());
  const auto& siblings = page->view()->subviews();
  const auto at = [&](const platform::View* view) {
    return std::find_if(siblings.begin(), siblings.end(), [view](const auto& s) { return s.get() == view; });
  };
  EXPECT_EQ(at(cover.get()), at(&button) + 1) << "just above the covered view";
  platform::View loose(platform::Rect(0, 0, 10, 10));
  EXPECT_FALSE(page->makePlaceholderViewOver(loose)) << "nothing to lay it in";
}

TEST(StorageWidgetsTest, ThePercentageRunTicksEvenlyAndCompletesOnce) {
  auto shared = std::make_shared<ScanningPercentageView>(platform::Rect(0, 0, 320, 141));
  ScanningPercentageView& run = *shared;
  int completions = 0;
  run.runTo(100, 17, [&](bool) { ++completions; });
  advanceStorageClock(0.17 * 50 + 0.001);
  EXPECT_EQ(run.countingPercent(), 50);
  advanceStorageClock(9);
  run.resume();
  advanceStorageClock(1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(run.isComplete());
}

TEST(StorageWidgetsTest, CountDownsTheirSpeedsAndColours) {
  auto sharedMegabytes = std::make_shared<SpaceCountDownView>(platform::Rect(0, 0, 320, 141));
  SpaceCountDownView& megabytes = *sharedMegabytes;
  megabytes.updateInitialDisplay(30 * kPageMiB);
  bool done = false;
  megabytes.countDownMBFrom(30, [&](bool) { done = true; });
  EXPECT_NEAR(megabytes.speed(), 0.1, 1e-6);
  advanceStorageClock(1 + 31 * 0.1 + 0.6);
  EXPECT_TRUE(done);
  EXPECT_EQ(megabytes.shownText(), "0");

  auto sharedGigabytes = std::make_shared<SpaceCountDownView>(platform::Rect(0, 0, 320, 141));
  SpaceCountDownView& gigabytes = *sharedGigabytes;
  gigabytes.countDownGBFrom(2.5f, [](bool) {});
  EXPECT_NEAR(gigabytes.speed(), 0.12, 1e-9);
  EXPECT_EQ(SpaceCountDownView::startingColor(51), platform::Color::fromRGB255(211, 48, 45));
  EXPECT_EQ(SpaceCountDownView::startingColor(50), platform::Color::fromRGB255(241, 122, 17));
  EXPECT_EQ(SpaceCountDownView::startingColor(21), platform::Color::fromRGB255(241, 122, 17));
  EXPECT_FALSE(SpaceCountDownView::startingColor(20));
  gigabytes.stop();
}

// The faded copy of a coloured starting figure: the last set of digits laid over the figure.
double storageCopyAlpha(const platform::View& countDown) {
  double alpha = -1;
  for (const auto& part : countDown.subviews()) {
    if (!std::dynamic_pointer_cast<platform::Label>(part)) alpha = part->alpha();
  }
  return alpha;
}

// A count-down beats first a second after it starts, or one interval on when that is longer; the
// first beat draws the starting figure again, so the figure moves on the second. A stop within the
// first second (the page going to the background) holds the starting figure; a resume counts on
// one interval later, without the second.
TEST(StorageWidgetsTest, ACountDownBeatsAfterItsFirstSecondAndAStopWithinItHoldsIt) {
  struct Case {
    std::uint64_t bytes;
    double firstBeat;
    const char* starting;
    const char* next;
  };
  const Case cases[] = {{30 * kPageMiB, 1, "30", "29"},       // a beat every 0.1 s
                        {3 * kPageMiB, 1, "3", "2"},          // every 1 s
                        {2 * kPageMiB, 1.5, "2", "1"},        // every 1.5 s
                        {(5ull << 30) / 2, 1, "2.5", "2.4"}};  // every 0.12 s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starting);
    auto countDown = std::make_shared<SpaceCountDownView>(platform::Rect(0, 0, 320, 141));
    countDown->updateInitialDisplay(c.bytes);
    if (c.bytes >= 1048576000) {
      countDown->countDownGBFrom(StorageHelper::getSpaceInGB(c.bytes), [](bool) {});
    } else {
      countDown->countDownMBFrom(StorageHelper::getSpaceCleanedInMB(c.bytes), [](bool) {});
    }
    const double secondBeat = c.firstBeat + countDown->speed();
    advanceStorageClock(secondBeat - 0.001);
    EXPECT_EQ(countDown->shownText(), c.starting);
    advanceStorageClock(0.002);
    EXPECT_EQ(countDown->shownText(), c.next);
    countDown->stop();
  }

  auto countDown = std::make_shared<SpaceCountDownView>(platform::Rect(0, 0, 320, 141));
  countDown->updateInitialDisplay(30 * kPageMiB);
  int completions = 0;
  countDown->countDownMBFrom(30, [&](bool) { ++completions; });
  advanceStorageClock(0.5);
  countDown->stop();
  advanceStorageClock(5);
  EXPECT_EQ(countDown->shownText(), "30");
  EXPECT_EQ(storageCopyAlpha(*countDown), 1) << "no beat came";
  EXPECT_EQ(completions, 0);
  countDown->resume();
  advanceStorageClock(0.099);
  EXPECT_EQ(storageCopyAlpha(*countDown), 1);
  advanceStorageClock(0.002);
  EXPECT_NEAR(storageCopyAlpha(*countDown), 1 - 0.1 / 3, 1e-6) << "the first beat, one interval after the resume";
  EXPECT_EQ(countDown->shownText(), "30");
  advanceStorageClock(0.1);
  EXPECT_EQ(countDown->shownText(), "29");
  EXPECT_NEAR(storageCopyAlpha(*countDown), 1 - 0.1 * 2 / 3, 1e-6);
  advanceStorageClock(3.5);
  EXPECT_EQ(countDown->shownText(), "0");
  EXPECT_EQ(completions, 1);
}

TEST(StorageWidgetsTest, TheFreeSpaceFigureAndTheBandsAppList) {
  FreeSpaceView figure(platform::Rect(0, 0, 320, 141));
  figure.updateDisplayingValue(1048576000 - 1);
  EXPECT_EQ(figure.shownText(), "999");
  figure.updateDisplayingValue(150ull << 30);
  EXPECT_EQ(figure.shownText(), "150.0");
  EXPECT_TRUE(ScanningView::bandApps({}).empty()) << "no apps, no endless filling";
  std::vector<MBAppInfo> band = ScanningView::bandApps({MBAppInfo{"One", "", 0}});
  ASSERT_EQ(band.size(), ScanningView::kBandEntries);
  EXPECT_EQ(band.back().name, "One");
}

// The figures' heights follow the screen and the system: the free space's unit and caption, and the
// digits of the percentage run and of the megabyte and gigabyte count-downs.
TEST(StorageWidgetsTest, FiguresSitByTheScreenAndTheSystem) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  struct Case {
    const char* version;
    double height;
    double unitY, captionY, percentY, megabyteY, gigabyteY;
  };
  const Case cases[] = {{"7.0.4", 568, 1, 71, 0, 0, 0},
                        {"7.0.4", 480, 19, 89, -17, -18, -18},
                        {"6.1.3", 568, -6, 64, 7, 9, -8},
                        {"6.1.3", 480, 8, 78, -8, -5, -2}};
  auto digits = [](const platform::View& widget) -> const platform::View* {
    for (const auto& part : widget.subviews()) {
      if (!std::dynamic_pointer_cast<platform::Label>(part)) return part.get();
    }
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.height));
    useIPhoneScreen(c.height, c.version);
    FreeSpaceView figure(platform::Rect(0, 0, 320, 141));
    figure.updateDisplayingValue(5 * kPageMiB);
    auto labelWithText = [&figure](const std::string& text) -> const platform::Label* {
      for (const auto& part : figure.subviews()) {
        auto label = std::dynamic_pointer_cast<platform::Label>(part);
        if (label && label->text() == text) return label.get();
      }
      return nullptr;
    };
    const platform::Label* unit = labelWithText("MB");
    const platform::Label* caption = labelWithText(platform::localizedString("storageClean_canUse"));
    ASSERT_TRUE(unit && caption);
    EXPECT_EQ(unit->frame().origin.y, c.unitY);
    EXPECT_EQ(caption->frame().origin.y, c.captionY);
    auto percentage = std::make_shared<ScanningPercentageView>(platform::Rect(0, 0, 320, 141));
    percentage->runTo(1, 0.01, [](bool) {});
    advanceStorageClock(0.02);
    ASSERT_TRUE(digits(*percentage));
    EXPECT_EQ(digits(*percentage)->frame().origin.y, c.percentY);
    SpaceCountDownView megabytes(platform::Rect(0, 0, 320, 141));
    megabytes.updateInitialDisplay(64 * kPageMiB);
    ASSERT_TRUE(digits(megabytes));
    EXPECT_EQ(digits(megabytes)->frame().origin.y, c.megabyteY);
    SpaceCountDownView gigabytes(platform::Rect(0, 0, 320, 141));
    gigabytes.updateInitialDisplay(3ull << 30);
    ASSERT_TRUE(digits(gigabytes));
    EXPECT_EQ(digits(gigabytes)->frame().origin.y, c.gigabyteY);
  }
}

// The state bar centres its icon and text together; its icon alternates its two pictures every
// 0.2 s while the page detects, cleans or deletes, and stays put once detection is done.
TEST(StorageWidgetsTest, TheDetectingBarAlternatesItsIconWhileBusy) {
  platform::Languages::setPreferred({"en"});
  DetectingBarView bar(platform::Rect(0, 0, 320, 20));
  bar.showDetectingState();
  EXPECT_TRUE(bar.isAnimating());
  const platform::Rect icon = bar.iconView().frame();
  const platform::Rect text = bar.textLabel().frame();
  EXPECT_EQ(text.minX(), icon.maxX() + DetectingBarView::kIconGap);
  EXPECT_DOUBLE_EQ(icon.minX(), 320 - text.maxX());
  EXPECT_FALSE(bar.iconView().image()) << "the first picture comes with the first beat";
  advanceStorageClock(0.2);
  const auto first = bar.iconView().image();
  EXPECT_EQ(first, UIImage_Skin::imageForName("detectingBar1.png"));
  bar.showCleaningState();  // a running alternation is not started twice
  advanceStorageClock(0.2);
  EXPECT_EQ(bar.iconView().image(), UIImage_Skin::imageForName("detectingBar2.png"));
  advanceStorageClock(0.2);
  EXPECT_EQ(bar.iconView().image(), first);
  bar.showDetectedState();
  EXPECT_FALSE(bar.isAnimating());
  bar.showDeletingState();
  EXPECT_TRUE(bar.isAnimating());
  bar.hideAndStop();
  EXPECT_FALSE(bar.isAnimating());
  EXPECT_TRUE(bar.isHidden());
}

// The free-space figure, its unit and caption read as one block in the middle of the screen,
// whatever layout the length of the figure picks: the drawn pixels' left and right margins agree
// (laid out as the digit layouts place them, "12.4 GB available" was 20 points right of the middle).
TEST(StorageWidgetsTest, TheFreeSpaceFigureIsDrawnInTheMiddle) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  for (std::uint64_t bytes : {5ull << 20, 64ull << 20, 999ull << 20, (12ull << 30) + (400ull << 20), 64ull << 30,
                              150ull << 30}) {
    FreeSpaceView figure(platform::Rect(0, 0, 320, 141));
    figure.updateDisplayingValue(bytes);
    const platform::Snapshot shot = platform::snapshot(figure, 1);
    int left = shot.width();
    int right = -1;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixels.at(x, y).alpha < 128) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_GE(right, left) << figure.shownText();
    // Within 5 points of the middle: the centring goes by the texts' advances, not their ink.
    EXPECT_NEAR(left, shot.width() - 1 - right, 10) << figure.shownText() << " drawn from " << left << " to " << right;
  }
}

// Each character of a figure is a label of its own: at the digit layouts' fixed places the digits
// ran into each other and into the point, whose narrow box cut it. Neither the free-space figure,
// the cleaning's count-down nor the scan's percentage shows a cut or overlapping character, or one
// outside the window.
TEST(StorageWidgetsTest, TheFiguresCharactersNeitherOverlapNorAreCut) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  for (std::uint64_t bytes : {5ull << 20, 64ull << 20, 999ull << 20, (5ull << 30) + (300ull << 20),
                              (75ull << 30) + (600ull << 20), (777ull << 30) + (700ull << 20)}) {
    platform::Window window(platform::Rect(0, 0, 320, 480));
    window.makeKeyAndVisible();
    auto figure = std::make_shared<FreeSpaceView>(platform::Rect(0, 60, 320, 141));
    figure->updateDisplayingValue(bytes);
    window.addSubview(figure);
    auto countDown = std::make_shared<SpaceCountDownView>(platform::Rect(0, 260, 320, 141));
    countDown->updateInitialDisplay(bytes);
    window.addSubview(countDown);
    for (const platform::LayoutFinding& finding : platform::auditLayout(window)) {
      EXPECT_EQ(finding.kind, platform::LayoutFindingKind::LowContrast)
          << figure->shownText() << ": " << platform::describeLayoutFinding(finding);
    }
  }
  platform::Window window(platform::Rect(0, 0, 320, 480));
  window.makeKeyAndVisible();
  auto percentage = std::make_shared<ScanningPercentageView>(platform::Rect(0, 60, 320, 141));
  window.addSubview(percentage);
  percentage->runTo(100, 1, [](bool) {});
  advanceStorageClock(2);
  ASSERT_TRUE(percentage->isComplete());
  for (const platform::LayoutFinding& finding : platform::auditLayout(window)) {
    EXPECT_EQ(finding.kind, platform::LayoutFindingKind::LowContrast) << "100%: " << platform::describeLayoutFinding(finding);
  }
}

}  // namespace

// --- The result panel -------------------------------------------------------------------------------

namespace {

// What one result shows, on its screen and system: the figure's number, unit and caption with the
// unit's size, the no-gain box with or without the suggestion, and the guide buttons' titles.
struct ResultPanelCase {
  const char* name;
  double screenHeight;
  const char* systemVersion;
  bool boostedBefore;
  bool cleaningAppInstalled;
  std::function<void(StorageCleanResultView&)> show;
  const char* number;  // nullptr: a result without gain
  double numberX, unitX, unitFontSize, unitY;
  bool suggestion;
  std::vector<std::string> buttons;
};

const platform::Label* panelLabel(const platform::View& panel, const std::string& text) {
  for (const auto& view : panel.subviews()) {
    auto label = std::dynamic_pointer_cast<platform::Label>(view);
    if (label && label->text() == text) return label.get();
  }
  return nullptr;
}

std::vector<std::string> panelButtonTitles(const platform::View& panel) {
  std::vector<std::string> titles;
  for (const auto& view : panel.subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) titles.push_back(button->currentTitle());
  }
  return titles;
}

}  // namespace

TEST(StorageCleanResultPanel, FiguresBoxAndButtonsFollowTheResultTheScreenAndTheSystem) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  auto title = [](const char* key) {
    std::string text = platform::localizedString(key);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
  };
  const std::string done = title("storageClean_cleanComplete");
  const std::string deepClean = title("deepClean");
  const std::string boost = title("clearNameTitle");
  auto mb = [](std::int32_t megabytes) { return [megabytes](StorageCleanResultView& panel) { panel.showSpaceCleanedInMB(megabytes); }; };
  auto gb = [](float gigabytes) { return [gigabytes](StorageCleanResultView& panel) { panel.showSpaceCleanedInGB(gigabytes); }; };
  auto noGain = [](bool suggestion) {
    return [suggestion](StorageCleanResultView& panel) { panel.showNoFileNeedCleanWithSuggestion(suggestion); };
  };
  const ResultPanelCase cases[] = {
      {"99 MB: two digits", 568, "7.0.4", false, false, mb(99), "99", 104.5, 164.5, 16, 157, false, {done, deepClean}},
      {"100 MB: three digits", 568, "7.0.4", false, false, mb(100), "100", 79.5, 164.5, 16, 157, false, {done, deepClean}},
      {"9.96 GB: written 10.0, two characters", 568, "7.0.4", false, false, gb(9.96f), "10.0", 99.5, 169.5, 17, 157, false,
       {done, deepClean}},
      {"12.3 GB: three characters", 568, "7.0.4", false, false, gb(12.3f), "12.3", 69.5, 164.5, 16, 157, false, {done, deepClean}},
      {"3.5 inches from iOS 7: 10 points up", 480, "7.0.4", false, false, mb(99), "99", 104.5, 164.5, 16, 147, false,
       {done, deepClean}},
      {"3.5 inches before iOS 7: 8 points up", 480, "6.1.3", false, false, mb(99), "99", 104.5, 164.5, 16, 149, false,
       {done, deepClean}},
      {"before iOS 5: the system font, memory boost", 480, "4.3.5", false, false, mb(99), "99", 104.5, 164.5, 16, 149, false,
       {done, boost}},
      {"after a boost: the finish button alone", 568, "7.0.4", true, false, mb(300), "300", 79.5, 164.5, 16, 157, false, {done}},
      {"the cleaning app installed: memory boost", 568, "7.0.4", false, true, mb(300), "300", 79.5, 164.5, 16, 157, false,
       {done, boost}},
      {"no gain, good state", 568, "7.0.4", false, false, noGain(false), nullptr, 0, 0, 0, 0, false, {done, deepClean}},
      {"no gain, suggestion", 480, "7.0.4", false, false, noGain(true), nullptr, 0, 0, 0, 0, true, {done, deepClean}},
  };
  for (const ResultPanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    useIPhoneScreen(c.screenHeight, c.systemVersion);
    platform::UrlOpener::shared().setInstalledSchemes(c.cleaningAppInstalled ? std::set<std::string>{"vantrel-sweepora"}
                                                                              : std::set<std::string>{});
    CAppSetting::sharedInstance().setIsMemoryClean(c.boostedBefore);
    StorageCleanResultView panel(platform::Rect(0, 0, 320, c.screenHeight - 64));
    c.show(panel);

    const platform::View* box = panel.viewWithTag(StorageCleanResultView::kSuggestionBoxTag).get();
    if (c.number) {
      EXPECT_FALSE(box) << "the figure has no box";
      const platform::Label* number = panelLabel(panel, c.number);
      const platform::Label* unit = panelLabel(panel, std::string(c.number).find('.') != std::string::npos ? "GB" : "MB");
      const platform::Label* caption = panelLabel(panel, platform::localizedString("storageClean_wasCleanCount"));
      ASSERT_TRUE(number && unit && caption);
      EXPECT_EQ(number->frame().origin.x, c.numberX);
      EXPECT_EQ(unit->frame().origin, platform::Point(c.unitX, c.unitY));
      EXPECT_EQ(caption->frame().origin, platform::Point(c.unitX, c.unitY + 20));
      // The unit and the caption take the panel's light face from iOS 5 on; the number keeps its own.
      const bool light = std::stoi(c.systemVersion) >= 5;
      EXPECT_EQ(unit->font(), light ? platform::Font::named("HelveticaNeue-Light", c.unitFontSize)
                                    : platform::Font::systemFont(c.unitFontSize));
      EXPECT_EQ(caption->font(), light ? platform::Font::named("HelveticaNeue-Light", 14) : platform::Font::systemFont(14));
      EXPECT_EQ(number->font(), platform::Font::named(DigitHelper::kFontName, 49));
    } else {
      ASSERT_TRUE(box) << "every result without gain has the box";
      EXPECT_EQ(box->frame(), platform::Rect(23.75, c.screenHeight > 480 ? 288 : 208.5, 272.5, 86.5));
      ASSERT_FALSE(box->subviews().empty());
      auto picture = std::dynamic_pointer_cast<platform::ImageView>(box->subviews().front());
      ASSERT_TRUE(picture && picture->image());
      EXPECT_EQ(picture->frame(), platform::Rect(0, c.suggestion ? 7 : 0, 272.5, 66.5));
      const platform::Label* suggestion = panelLabel(*box, platform::localizedString("storageClean_deleteSomeAppToGetMoreSpace"));
      EXPECT_EQ(suggestion != nullptr, c.suggestion);
      if (suggestion) {
        EXPECT_EQ(suggestion->frame(), platform::Rect(5, 20, 262.5, 40));
      }
    }
    EXPECT_EQ(panelButtonTitles(panel), c.buttons);
  }
}

// The tip of a result without gain stands over the box, as wide as the box, and its lines fit it.
TEST(StorageCleanResultPanel, TheTipStandsAcrossTheBox) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", 1}})));
  StorageHelper::setVolumeSource([] { return StorageVolumeFigures{64ull << 30, 32ull << 30}; });
  for (const char* language : {"en", "zh-Hans"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    for (double height : {480.0, 568.0}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(height));
      useIPhoneScreen(height);
      StorageCleanResultView panel(platform::Rect(0, 0, 320, height - 64));
      panel.showNoFileNeedCleanWithSuggestion(false);
      const platform::Label* tip = panelLabel(panel, platform::localizedString("tip_storageTip1"));
      if (!tip) tip = panelLabel(panel, platform::localizedString("tip_storageTip2"));
      ASSERT_TRUE(tip);
      EXPECT_EQ(tip->frame(), platform::Rect(23.75, height > 480 ? 294 : 215, 272.5, 52));
      EXPECT_LE(tip->sizeThatFits({tip->frame().width(), 200}).height, tip->frame().height());
    }
  }
  StorageHelper::setVolumeSource({});
}

// Before iOS 6 there is no store sheet: the deep-clean button opens the click-report link itself.
TEST(StorageCleanResultPanel, TheDeepCleanButtonOpensTheReportLinkBeforeIos6) {
  platform::Languages::setPreferred({"en"});
  useIPhoneScreen(480, "5.1.1");
  CAppSetting::sharedInstance().setIsMemoryClean(false);
  auto window = std::make_shared<platform::Window>();
  auto panel = std::make_shared<StorageCleanResultView>(platform::Rect(0, 0, 320, 416));
  window->addSubview(panel);
  window->makeKeyAndVisible();
  panel->showSpaceCleanedInMB(30);
  std::shared_ptr<platform::Button> deepClean;
  for (const auto& view : panel->subviews()) {
    auto button = std::dynamic_pointer_cast<platform::Button>(view);
    if (button && button->frame().origin.x > 160) deepClean = button;
  }
  ASSERT_TRUE(deepClean);
  ASSERT_EQ(platform::TouchDispatcher::shared().tap(*deepClean), deepClean);
  settle();
  const std::string link = kReportManager::buildReportUrl(CommomURL::sharedMyURL().get_Sweepora_DownloadUrl(), false);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs(), std::vector<std::string>{link});
}

// The beat line: white system text of 14 at its point, as wide as the text needs.
TEST(StorageCleanResultLines, TheBeatLineIsAsWideAsItsText) {
  auto shortLine = StorageCleanResultView::getBeatLineLabel("12%", {10, 20});
  auto longLine = StorageCleanResultView::getBeatLineLabel("You beat 12% of users", {10, 20});
  EXPECT_EQ(shortLine->frame().origin, platform::Point(10, 20));
  EXPECT_GT(shortLine->frame().size.width, 0);
  EXPECT_GT(longLine->frame().size.width, shortLine->frame().size.width);
  EXPECT_EQ(longLine->textColor(), platform::Color::whiteColor());
  EXPECT_EQ(longLine->font().pointSize(), 14);
  EXPECT_EQ(longLine->text(), "You beat 12% of users");
}
