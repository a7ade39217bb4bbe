/*
 * Checks the time arithmetic by direct calls, then drives a whole list inside a window and reads
 * the results back from its cells. The fixture answers a fixed device status with cellular off and
 * the rest on, so one list holds both available and unavailable rows. Tests that look at rows call
 * show() first, since that creates the list and puts it on screen. They then change one input,
 * such as the skin, level, remote option or language, and advance the run loop or force a layout
 * before reading the cells again.
 */
#include "battery/history/static_list_view_controller.h"

#include <gtest/gtest.h>

#include "battery/core/time_limit_list.h"
#include "battery/ports/device_status_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

// Location comes before Bluetooth in the arguments, so the third flag is the one that decides
// GPS-Navigation and the fourth decides Bluetooth-Audio.
HistoryDeviceStatus statusOf(bool wifi, bool cellular, bool location, bool bluetooth, int brightness) {
  HistoryDeviceStatus status;
  status.wifi = wifi;
  status.cellular = cellular;
  status.location = location;
  status.bluetooth = bluetooth;
  status.brightness = brightness;
  return status;
}

TEST(StaticListTimesTest, TheFactorGrowsForEachRadioThatIsOffAndADimScreen) {
  // The cases are cellular off alone, everything off with brightness 0, everything on at full
  // brightness, and everything on at half brightness. The second shows that brightness 0 adds no
  // share, or it would be 1.02; the last adds half of 0.03.
  const struct {
    HistoryDeviceStatus status;
    float factor;
  } cases[] = {{statusOf(true, false, true, true, 100), 0.8f + 0.08f},
               {statusOf(false, false, false, false, 0), 0.99f},
               {statusOf(true, true, true, true, 100), 0.8f},
               {statusOf(true, true, true, true, 50), 0.815f}};
  for (const auto& c : cases) {
    // The factor is a sum of single-precision terms, so it is compared within a tolerance rather
    // than exactly.
    EXPECT_NEAR(StaticListViewController::timeFactor(c.status, StaticListViewController::kBaseAlpha), c.factor, 1e-6);
  }
  EXPECT_EQ(StaticListViewController::usableMinutes(600, 0.5f, 0.8f), 240);
  // The product is 4.8, so this fails if the minutes are ever rounded instead of truncated.
  EXPECT_EQ(StaticListViewController::usableMinutes(600, 0.01f, 0.8f), 4);

  const HistoryDeviceStatus wifiOnly = statusOf(true, false, true, true, 100);
  EXPECT_TRUE(StaticListViewController::isAvailable("Internet-on-Wifi", wifiOnly));
  EXPECT_FALSE(StaticListViewController::isAvailable("Internet-on-3G", wifiOnly));
  EXPECT_TRUE(StaticListViewController::isAvailable("OnlineVideo-Playback", wifiOnly));
  // Wi-Fi alone was enough for online video above; with both connections off it has to be refused.
  EXPECT_FALSE(StaticListViewController::isAvailable("OnlineVideo-Playback", statusOf(false, false, true, true, 0)));
  EXPECT_FALSE(StaticListViewController::isAvailable("GPS-Navigation", statusOf(true, true, false, true, 0)));
  EXPECT_FALSE(StaticListViewController::isAvailable("Bluetooth-Audio", statusOf(true, true, true, false, 0)));
  // An id without a rule of its own stays available even when everything is off.
  EXPECT_TRUE(StaticListViewController::isAvailable("Music-Playback", statusOf(false, false, false, false, 0)));
}

class StaticListViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
    // Cellular off at full brightness makes the list factor 0.88 and leaves Internet-on-3G
    // unavailable while Internet-on-Wifi has a time.
    answerDeviceStatus([] { return statusOf(true, false, true, true, 100); });
  }
  void show() {
    list_ = std::make_shared<StaticListViewController>();
    // Replaces the level the constructor took from the battery, so the expected figures do not
    // depend on it. The setter alone changes neither title nor cells, so it comes before the list
    // is shown, when viewDidLoad and the first reload pick the level up.
    list_->setBatteryLevel(0.5f);
    window_->setRootViewController(std::make_shared<platform::NavigationController>(list_));
    window_->makeKeyAndVisible();
    platform::RunLoop::main().advanceBy(0.5);
  }
  // Cells have the same order as getListForShow, so the index of an id in that list is the index
  // of its cell. An id that is not shown records a failure and returns the first row, because a
  // reference has to be returned; the test then carries on.
  platform::TableViewCell& rowOf(const std::string& id) {
    const platform::Array shown = TimeLimitList::sharedInstance().getListForShow();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i]["Id"].stringValue() == id) return *list_->cells().at(i);
    }
    ADD_FAILURE() << id << " is not shown";
    return *list_->cells().front();
  }

  std::shared_ptr<StaticListViewController> list_;
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 568));
};

class DraggingRecorder : public StaticListViewDelegate {
 public:
  // The addresses are kept for comparing identity and are not followed.
  void staticListDidEndDragging(StaticListViewController& list) override { heard.push_back(&list); }
  std::vector<StaticListViewController*> heard;
};

// The end of a person's drag goes to the delegate while it lives; the list does not keep it alive.
TEST_F(StaticListViewControllerTest, TheEndOfADragGoesToTheDelegateWhileItLives) {
  show();
  auto recorder = std::make_shared<DraggingRecorder>();
  list_->setDelegate(recorder);
  EXPECT_EQ(list_->delegate(), recorder);
  // Moves the finger in ten equal steps of 1/20 second, so the drag from 400 to 250 goes 15 points
  // at a time. The further second after the touch ends lets remaining scrolling play out before
  // the checks or the next drag.
  auto drag = [](double fromY, double toY) {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    touches.touch({160, fromY}, platform::TouchPhase::Began);
    for (int step = 1; step <= 10; ++step) {
      platform::RunLoop::main().advanceBy(1.0 / 20);
      touches.touch({160, fromY + (toY - fromY) * step / 10}, platform::TouchPhase::Moved);
    }
    touches.touch({160, toY}, platform::TouchPhase::Ended);
    platform::RunLoop::main().advanceBy(1);
  };
  drag(400, 250);
  // The whole vector is compared, so a second call for the same drag would fail as well as a
  // missing one.
  EXPECT_EQ(recorder->heard, (std::vector<StaticListViewController*>{list_.get()}));

  // Releasing the test's own pointer must destroy the recorder; if the list held a strong
  // reference, the weak pointer would not expire.
  std::weak_ptr<DraggingRecorder> gone = recorder;
  recorder.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(list_->delegate(), nullptr);
  // Nothing is left to record this drag; it exercises the path where locking the delegate gives
  // null.
  drag(250, 400);
}

TEST_F(StaticListViewControllerTest, EachActivityShowsItsTimeOrThatItIsNotAvailable) {
  show();
  const std::size_t shown = TimeLimitList::sharedInstance().getListForShow().size();
  // Stops here if the list is too short, as the row checks below would then mean little.
  ASSERT_GT(shown, 3u);
  EXPECT_EQ(list_->tableView().numberOfRowsInSection(0), static_cast<int>(shown));
  EXPECT_EQ(list_->navigationItem().title(), "Battery 50%");
  platform::TableViewCell& cellular = rowOf("Internet-on-3G");
  EXPECT_EQ(StaticListViewController::timeLabelOf(cellular).text(), "Not available");
  EXPECT_EQ(cellular.tag(), 1);
  platform::TableViewCell& wifi = rowOf("Internet-on-Wifi");
  EXPECT_EQ(wifi.tag(), 0);
  // The time text is recognised by its English hour mark, which the not-available text lacks, so
  // the check does not depend on the activity's full time.
  EXPECT_NE(StaticListViewController::timeLabelOf(wifi).text().find(" h "), std::string::npos);
  EXPECT_NE(wifi.imageView()->image(), nullptr);

  // A skin change builds every cell again; the level reloads the times.
  const std::shared_ptr<platform::TableViewCell> before = list_->cells().front();
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  // The new cells are made while the table reloads, so a layout is forced before cells() is read.
  list_->tableView().layoutIfNeeded();
  // The old cell is still held by before, so its address cannot be used again and the inequality
  // does prove a new cell.
  EXPECT_NE(list_->cells().front(), before);
  EXPECT_EQ(list_->cells().size(), shown);
  list_->reloadWithLevel(0.01f);
  list_->tableView().layoutIfNeeded();
  // At level 0.01 and factor 0.88 the hours are 0 for any full time below about 6,800 minutes.
  EXPECT_EQ(StaticListViewController::timeLabelOf(rowOf("Internet-on-Wifi")).text().substr(0, 4), "0 h ");
}

// The factor's base comes from the remote option only when asked, and only when it is above 0.
TEST_F(StaticListViewControllerTest, TheRemoteOptionSetsTheBaseFactorWhenAskedAndAboveZero) {
  show();
  // Writes the option file, initializes the app again and only then tells the list, since
  // remoteConfigDidUpdate asks the app for the value. The layout makes the table fill its cells
  // before the label is read.
  const auto useOption = [this](const platform::Value& alpha) {
    shell_testing::writePlist(
        platform::Value::dictionary({{"options", platform::Value::dictionary({{"static.timelimit_alpha", alpha}})}}),
        shell_testing::remoteConfigPath());
    CvnApp::currentApp().initialize();
    list_->remoteConfigDidUpdate();
    list_->tableView().layoutIfNeeded();
    return StaticListViewController::timeLabelOf(rowOf("Internet-on-Wifi")).text();
  };
  const std::string atBase = StaticListViewController::timeLabelOf(rowOf("Internet-on-Wifi")).text();
  // With cellular off the factor goes from 0.88 to 1.68, enough to change the displayed time.
  EXPECT_NE(useOption(platform::Value(1.6)), atBase) << "the times are computed again";
  EXPECT_FLOAT_EQ(list_->alpha(), 1.6f);
  // A negative number must bring back the base, not keep the 1.6 set just before.
  EXPECT_EQ(useOption(platform::Value(-1)), atBase);
  EXPECT_FLOAT_EQ(list_->alpha(), StaticListViewController::kBaseAlpha);
  // Text is an accepted type, so this goes through the conversion to a number and falls back
  // because the result is not above 0.
  EXPECT_EQ(useOption(platform::Value("none")), atBase);
}

// The detail file names each activity in English; the list speaks the person's language, and its
// title is the controller's own, from which the tab bar makes the title view when the page is pushed.
TEST_F(StaticListViewControllerTest, NamesAndTitleAreInThePersonsLanguage) {
  // The language is chosen and the cached strings dropped before show(), because the controller
  // builds its title as early as its constructor.
  platform::Languages::setPreferred({"zh-Hans"});
  platform::dropLocalizedStringCache();
  show();
  EXPECT_EQ(list_->title(), "剩余电量 50%");
  EXPECT_EQ(rowOf("Internet-on-Wifi").textLabel()->text(), "Wi-Fi 上网");
  const platform::Value details =
      platform::readPropertyList(platform::Resources::pathForResource("timedetail", "plist"));
  ASSERT_TRUE(details.asDictionary());
  for (const auto& [id, detail] : *details.asDictionary()) {
    // Builds an item with just the id and the English name, so a result that differs from that
    // name must have been looked up by id.
    const platform::Value item = platform::Value::dictionary({{"Id", platform::Value(id)}, {"Name", detail["Name"]}});
    EXPECT_NE(TimeLimitList::displayName(item), detail["Name"].stringValue()) << id << " has no string-table name";
  }
  // An id without a translation keeps the name it came with.
  EXPECT_EQ(TimeLimitList::displayName(platform::Value::dictionary(
                {{"Id", platform::Value("Unknown")}, {"Name", platform::Value("Kept")}})),
            "Kept");
}

TEST_F(StaticListViewControllerTest, EveryActivityIconIsAmongTheResources) {
  const platform::Value details =
      platform::readPropertyList(platform::Resources::pathForResource("timedetail", "plist"));
  ASSERT_TRUE(details.asDictionary());
  for (const auto& [id, detail] : *details.asDictionary()) {
    // The id is printed on failure, so a missing icon can be traced to its activity.
    EXPECT_NE(platform::Image::named(detail["Image"].stringValue()), nullptr) << id;
  }
}

}  // namespace

namespace {

TEST_F(StaticListViewControllerTest, AShineLightsTheAvailableTimesColourByColourThenRestoresThem) {
  show();
  platform::TableViewCell& first = *list_->cells().front();
  platform::TableViewCell* available = nullptr;
  platform::TableViewCell* unavailable = nullptr;
  // Starts at 1 because the first row takes no part in a shine. The tag sorts the rows, and the
  // last one of each kind is kept.
  for (std::size_t i = 1; i < list_->cells().size(); ++i) {
    platform::TableViewCell& cell = *list_->cells()[i];
    (cell.tag() == 0 ? available : unavailable) = &cell;
  }
  // Both kinds are needed; the fixture's cellular-off status provides the unavailable one.
  ASSERT_TRUE(available && unavailable);
  platform::TableViewCell& wifi = *available;
  platform::TableViewCell& cellular = *unavailable;
  // Read before the shine starts, as these are the colours that must come back or stay.
  const platform::Color own = StaticListViewController::timeLabelOf(wifi).textColor();
  const platform::Color firstOwn = StaticListViewController::timeLabelOf(first).textColor();
  const platform::Color red = platform::Color::redColor();
  const platform::Color blue = platform::Color::blueColor();
  list_->shineWithColors({red, blue}, 0.5);
  EXPECT_EQ(StaticListViewController::timeLabelOf(wifi).textColor(), red) << "the first colour at once";
  // Comparing with the other row's colour works because a reload gives all time labels the same
  // colour.
  EXPECT_EQ(StaticListViewController::timeLabelOf(cellular).textColor(), own) << "not available: left alone";
  EXPECT_EQ(StaticListViewController::timeLabelOf(first).textColor(), firstOwn) << "the first row never shines";
  list_->shineWithColors({platform::Color::greenColor()}, 0.1);  // one shine at a time
  // The ignored call asked for green every 0.1 seconds; blue at 0.5 shows that the first shine
  // kept its own colours and interval.
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(StaticListViewController::timeLabelOf(wifi).textColor(), blue);
  platform::RunLoop::main().advanceBy(0.5);
  // The third tick, at 1.0 second, has no colour left, so it restores the list's colour and stops
  // the timer.
  EXPECT_EQ(StaticListViewController::timeLabelOf(wifi).textColor(), own);
  EXPECT_FALSE(list_->isShining());
  list_->shineWithColors({platform::Color::greenColor()}, 0.1);
  EXPECT_EQ(StaticListViewController::timeLabelOf(wifi).textColor(), platform::Color::greenColor())
      << "a new shine may start once the last one ended";
}

}  // namespace
