// The message center page: its rows' time texts, what opening a message does and leaves in the
// store, the links it refuses, and the timing of deleting all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/detail/new_application_detail_view_controller.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "messages/center/messages_item.h"
#include "messages/screens/message_item_cell.h"
#include "messages/screens/message_screens_test_support.h"
#include "messages/screens/vorbo_web_view_controller.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/device/device.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/function_direction_table_view.h"

namespace {

using namespace message_screens_testing;
using platform::Value;

// Seconds since 1970 of a local date and time in a fixed zone.
double localTime(int year, int month, int day, int hour, int minute, int secondsFromGMT) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return static_cast<double>(timegm(&parts)) - secondsFromGMT;
}

struct TimeTextCase {
  const char* what;
  double now;
  double date;
  std::string expected;
};

// Today is the local day: in UTC+8 at 09:00 a message of 07:00 is today's, though 07:00 local was
// the previous UTC day; a date in the future shows the calendar year ("yy"), not the week's year.
TEST(MessageCenterTimeText, ClockTimeForTodayDaysBeforeAndTheDateForTheFuture) {
  constexpr int kUtcPlus8 = 8 * 3600;
  platform::TimeZone::setDefault(*platform::TimeZone::forSecondsFromGMT(kUtcPlus8));
  platform::dropLocalizedStringCache();
  platform::Languages::setPreferred({"en"});
  const double nine = localTime(2026, 3, 4, 9, 0, kUtcPlus8);
  const double midnight = localTime(2026, 3, 4, 0, 0, kUtcPlus8);
  const std::vector<TimeTextCase> cases = {
      {"07:00 seen at 09:00", nine, localTime(2026, 3, 4, 7, 0, kUtcPlus8), "07:00"},
      {"25 hours old", nine, nine - 25 * 3600, "2d ago"},
      {"1 second old at local midnight", midnight, midnight - 1, "1d ago"},
      {"31 December 2024 seen the day before", localTime(2024, 12, 30, 9, 0, kUtcPlus8),
       localTime(2024, 12, 31, 10, 0, kUtcPlus8), "24-12-31"},
  };
  for (const TimeTextCase& time : cases) {
    platform::testing::clock().set(time.now);
    EXPECT_EQ(MessageItemCell::timeToString(Value(platform::Date::fromSince1970(time.date))), time.expected)
        << time.what;
  }
}

class MessageCenterPageTest : public MessageScreensTest {};

TEST_F(MessageCenterPageTest, AListedPushOfSubtypeOneStaysAndOthersLeaveTheStoreWhenOpened) {
  addMessage(pushMessage(1));
  addMessage({{"type", Value(9)}, {"titles", Value::dictionary({{"default", "New module"}})}});
  auto page = showCenter();
  ASSERT_EQ(page->messageArray().size(), 2U);
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 0});  // the module news, newest
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 1});  // the push of subtype 1
  settleFor(1.5);
  const platform::Array& stored = MessagesManage::sharedSingleton().messages();
  ASSERT_EQ(stored.size(), 1U) << "a module message without \"info\" opens nothing but still leaves";
  EXPECT_EQ(MessagesItem::type(stored[0]), 400);
  EXPECT_FALSE(MessagesItem::getMessageIsNew(stored[0]));
}

// A push message of subtype 1 is marked read and counted by its tap and stays; a swipe-delete of
// its row afterwards takes it out of the store, and the row does not come back as the list is taken
// again. The message beside it stays.
TEST_F(MessageCenterPageTest, APushMessageTappedAndLeftInTheListIsDeletedByItsSwipe) {
  addMessage({{"type", Value(9)}, {"titles", Value::dictionary({{"default", "New module"}})}});
  addMessage(pushMessage(1));
  auto page = showCenter();
  settleFor(3);  // the entrance
  platform::testing::UserPath user;
  ASSERT_TRUE(user.tap("Server news"));
  settleFor(1.5);
  const platform::Array& stored = MessagesManage::sharedSingleton().messages();
  ASSERT_EQ(stored.size(), 2U) << "the tap leaves the message";
  EXPECT_FALSE(MessagesItem::getMessageIsNew(stored[0]));
  EXPECT_TRUE(stored[0]["hasRecordReadTimes"].boolValue());
  ASSERT_TRUE(user.drag(*user.find("Server news"), {-120, 0}));
  settleFor(1);
  ASSERT_TRUE(user.tap("删除"));
  settleFor(3);  // the row's sweep, its removal 0.5 s later and its icon's flight
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(MessagesItem::type(stored[0]), 9);
  EXPECT_EQ(page->functionTableView()->numberOfRowsInSection(0), 1);
  EXPECT_FALSE(user.shows("Server news")) << "the row came back";
  EXPECT_TRUE(user.shows("New module"));
  EXPECT_FALSE(page->isLocked());
}

// The market behind the market tab: the newer root holding rows (so that a refresh on demand asks
// again) and the delegate's tab bar, over which the app detail page opens.
class MessageCenterMarketTest : public MessageCenterPageTest {
 protected:
  void SetUp() override {
    MessageCenterPageTest::SetUp();
    root = FreeAppRootViewController::sharedSingleton();
    root->infoCollection()->aryRootLists = Value::array({Value(platform::Dictionary{{"mrk_type", "0"}})});
  }

  // An opened detail page keeps itself until it is closed.
  void TearDown() override {
    platform::View* opened = appDetailOverTheTabs();
    auto detail = opened ? std::dynamic_pointer_cast<NewApplicationDetailViewController>(opened->nextResponder()) : nullptr;
    if (!detail) return;
    detail->gobackButton();
    settleFor(NewApplicationDetailViewController::kReleaseDelay + 0.5);
    EXPECT_FALSE(detail->isShown());
  }

  std::shared_ptr<NewMessageCenterViewController> showCenterWithMarket() {
    auto page = showCenter();
    delegate.setAppTabBarController(shown.tabs);
    return page;
  }

  platform::View* appDetailOverTheTabs() const {
    return shown.tabs->view()->viewWithTag(NewApplicationDetailViewController::kViewTag).get();
  }

  std::shared_ptr<FreeAppRootViewController> root;
  CorvaneAppDelegate delegate;
  platform::LogCapture log;
};

TEST_F(MessageCenterMarketTest, AMarketTargetOpensTheAppDetailHalfASecondAfterTheJump) {
  addMessage(pushMessage(4, "market:app:123"));
  auto page = showCenterWithMarket();
  ASSERT_FALSE(root->isRefreshing());
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 0});
  EXPECT_EQ(shown.tabs->selectedIndex(), 2U) << "the market tab";
  EXPECT_TRUE(root->isRefreshing()) << "the Chinese market root reloads at the jump";
  settleFor(0.4);
  EXPECT_EQ(appDetailOverTheTabs(), nullptr);
  EXPECT_FALSE(log.contains("app detail page"));
  settleFor(0.2);
  EXPECT_NE(appDetailOverTheTabs(), nullptr);
  EXPECT_TRUE(log.contains("app detail page for app 123"));
  EXPECT_EQ(MessagesManage::sharedSingleton().messageCount(), 0);
}

TEST_F(MessageCenterMarketTest, AMarketTargetOpensNothingInJapaneseAndTheMessageStillLeaves) {
  useLanguage("ja");
  addMessage(pushMessage(4, "market:album:9"));
  auto page = showCenterWithMarket();
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 0});
  settleFor(2);
  EXPECT_EQ(shown.tabs->selectedIndex(), 0U);
  EXPECT_FALSE(root->isRefreshing());
  EXPECT_EQ(appDetailOverTheTabs(), nullptr);
  EXPECT_FALSE(log.contains("market: "));
  EXPECT_EQ(MessagesManage::sharedSingleton().messageCount(), 0);
}

// Only web, store and own-scheme links reach the system; the rest are dropped, and the message
// leaves as one whose action had nothing to act on. A web link opens in the in-app browser.
TEST_F(MessageCenterPageTest, PushLinksOpenOnlyWhenTheirSchemeIsSafe) {
  addMessage(pushMessage(3, "", "https://news.example/today"));
  addMessage(pushMessage(3, "javascript:alert(1)", "file:///etc/passwd"));
  auto page = showCenter();
  std::shared_ptr<platform::NavigationController> navigation = shown.tabs->currentSelectedNavigationController();
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 0});
  settleFor(1.5);
  EXPECT_EQ(navigation->topViewController(), page) << "nothing opened";
  EXPECT_EQ(MessagesManage::sharedSingleton().messageCount(), 1);
  page->didSelectRowAtIndexPath(*page->functionTableView(), {0, 0});
  settleFor(1.5);
  auto browser = std::dynamic_pointer_cast<VorboWebViewController>(navigation->topViewController());
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->url(), "https://news.example/today");
  EXPECT_EQ(browser->data().at("title"), Value("Server news"));
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().empty());
  EXPECT_EQ(MessagesManage::sharedSingleton().messageCount(), 0);
}

TEST_F(MessageCenterPageTest, DeletingAnEditionMessageRemembersTheDateAndTheNextIndex) {
  addMessage({{"type", Value(17)}, {"subType", Value(1)}});
  auto page = showCenter();
  ASSERT_EQ(page->messageArray().size(), 1U);
  page->commitEditingStyle(*page->functionTableView(), platform::TableViewCellEditingStyle::Delete, {0, 0});
  settleFor(3);
  EXPECT_TRUE(MessagesManage::sharedSingleton().messages().empty());
  EXPECT_FALSE(page->isLocked()) << "the row's animation has ended";
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  EXPECT_EQ(defaults.integerForKey(NewMessageCenterViewController::kJDSubtypeIndexKey), 1);
  EXPECT_TRUE(defaults.dateForKey(NewMessageCenterViewController::kJDDeleteDateKey).has_value());
}

// Another version may have stored any number as the index: one that is no count starts over, and
// the largest stays.
TEST_F(MessageCenterPageTest, DeletingAnEditionMessageCountsOnFromAnyStoredIndex) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    Value stored;
    std::int64_t next;
  };
  const Case cases[] = {
      {"1e300", Value(1e300), 1},
      {"INT_MAX", Value(std::numeric_limits<int>::max()), std::int64_t{std::numeric_limits<int>::max()} + 1},
      {"INT64_MAX", Value(kMost), kMost},
      {"-1", Value(-1), 1},
      {"NaN", Value(std::nan("")), 1},
      {"a count", Value(4), 5},
  };
  auto page = showCenter();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults.setObject(c.stored, NewMessageCenterViewController::kJDSubtypeIndexKey);
    addMessage({{"type", Value(17)}, {"subType", Value(1)}});
    settleFor(1);
    ASSERT_EQ(page->messageArray().size(), 1U);
    page->commitEditingStyle(*page->functionTableView(), platform::TableViewCellEditingStyle::Delete, {0, 0});
    settleFor(3);
    EXPECT_TRUE(MessagesManage::sharedSingleton().messages().empty());
    EXPECT_EQ(defaults.integerForKey(NewMessageCenterViewController::kJDSubtypeIndexKey), c.next);
  }
}

// With three rows: the sweeps start 0.2 s apart, the store empties at 1.1 s and the three icons
// take off together at 1.4 s; the page stays locked until they have landed.
TEST_F(MessageCenterPageTest, DeleteAllSweepsRowByRowThenEmptiesTheStoreAndFliesTheIcons) {
  for (int level : {1, 2, 1}) addMessage({{"type", Value(1)}, {"subType", Value(level)}});
  auto page = showCenter();
  settleFor(3);  // the entrance
  std::vector<std::shared_ptr<MessageItemCell>> rows;
  for (const auto& cell : page->functionTableView()->visibleCells()) {
    rows.push_back(std::dynamic_pointer_cast<MessageItemCell>(cell));
  }
  ASSERT_EQ(rows.size(), 3U);
  auto swept = [&] {
    std::vector<bool> covers;
    for (const auto& row : rows) covers.push_back(row->deleteShaddowView().backgroundColor() != platform::Color::clearColor());
    return covers;
  };
  auto flown = [&] {
    int count = 0;
    for (const auto& row : rows) count += row->messageIcon().image() == nullptr ? 1 : 0;
    return count;
  };
  page->deleteAllTableViewCell();
  EXPECT_EQ(swept(), (std::vector<bool>{false, false, false}));
  settleFor(0.01);
  EXPECT_EQ(swept(), (std::vector<bool>{true, false, false}));
  settleFor(0.2);
  EXPECT_EQ(swept(), (std::vector<bool>{true, true, false}));
  settleFor(0.2);
  EXPECT_EQ(swept(), (std::vector<bool>{true, true, true}));
  settleFor(0.68);  // 1.09 s
  EXPECT_EQ(MessagesManage::sharedSingleton().messages().size(), 3U);
  settleFor(0.02);
  EXPECT_TRUE(MessagesManage::sharedSingleton().messages().empty());
  settleFor(0.28);  // 1.39 s
  EXPECT_EQ(flown(), 0);
  settleFor(0.02);
  EXPECT_EQ(flown(), 3);
  EXPECT_TRUE(page->isLocked());
  settleFor(1.9);
  EXPECT_FALSE(page->isLocked());
  EXPECT_FALSE(page->noMessageLabel()->isHidden());
}

// A deleted row's icon slides to the row's end, its centre 27 points short of it, or past it from
// system 7 on; then a copy flies along a curve, bowing out to the left, to (290, 50) of the window,
// setting out from the icon, or on system 7 (the icon having left the row) from x 290 at its height.
TEST_F(MessageCenterPageTest, ADeletedRowsIconSlidesToTheRowsEndAndItsCopyFliesAlongACurve) {
  const struct {
    const char* system;
    double iconEnd;
    double setsOutX;
  } cases[] = {{"7.0.4", 347, 290}, {"6.1.3", 293, 293}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    addMessage({{"type", Value(1)}, {"subType", Value(1)}});
    auto page = showCenter();
    platform::DeviceProfile profile = platform::Device::current().profile();
    profile.systemVersion = c.system;
    platform::Device::setProfile(profile);
    settleFor(3);  // the entrance
    auto row = std::dynamic_pointer_cast<MessageItemCell>(page->functionTableView()->visibleCells().front());
    ASSERT_TRUE(row);
    const double iconY = row->messageIcon().convertRectToView(row->messageIcon().bounds(), nullptr).midY();
    page->deleteAllTableViewCell();
    settleFor(0.51);
    EXPECT_DOUBLE_EQ(row->messageIcon().center().x, c.iconEnd);
    settleFor(0.49);  // the take-off, 0.5 s after the sweep ended
    ASSERT_EQ(row->messageIcon().image(), nullptr);
    std::shared_ptr<platform::View> copy = shown.window->subviews().back();
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::ImageView>(copy));
    const platform::Point setOut = copy->layer().presentation().position;
    EXPECT_NEAR(setOut.x, c.setsOutX, 1);
    EXPECT_NEAR(setOut.y, iconY, 1);
    settleFor(0.1);
    const platform::Point onTheWay = copy->layer().presentation().position;
    EXPECT_LT(onTheWay.x, 280) << "off the straight way up, to the left";
    EXPECT_LT(onTheWay.y, setOut.y);
    settleFor(0.5);
    EXPECT_EQ(copy->layer().presentation().position, platform::Point(290, 50));
    EXPECT_NEAR(copy->layer().presentation().transform.a, 0.1, 1e-9);
    settleFor(2);
  }
}

TEST_F(MessageCenterPageTest, UntitledMessagesLeaveAnEmptyPageWhoseDeleteButtonGoes) {
  addMessage({{"type", Value(11)}, {"subType", Value(1)}});  // hidden: no title
  addMessage(pushMessage(2));
  auto page = showCenter();
  EXPECT_EQ(page->navigationItem().rightBarButtonItems().size(), 1U);
  MessagesManage::sharedSingleton().deleteMessage(MessagesManage::sharedSingleton().messages()[0]);
  settleFor(0.6);  // the count notice
  EXPECT_FALSE(page->noMessageLabel()->isHidden());
  EXPECT_EQ(page->navigationItem().rightBarButtonItems().size(), 1U);
  settleFor(1.5);
  EXPECT_TRUE(page->navigationItem().rightBarButtonItems().empty());
  EXPECT_EQ(page->functionTableView()->numberOfRowsInSection(0), 0);
}

// The list fills the page from under the navigation bar down to the screen's bottom (the tab bar is
// hidden while the page shows), so its last row is not cut over an empty band, on either screen.
TEST_F(MessageCenterPageTest, TheListReachesTheScreensBottom) {
  for (double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    auto page = showCenter(height);
    const platform::Rect list =
        page->functionTableView()->convertRectToView(page->functionTableView()->bounds(), nullptr);
    EXPECT_EQ(list.origin.y, 64);
    EXPECT_EQ(list.maxY(), height);
  }
}

// The entrance runs at every appearance: a page left in the middle of its entrance comes back
// locked, runs its entrance again and then takes touches, delete-all on.
TEST_F(MessageCenterPageTest, APageLeftDuringItsEntranceRunsItAgainOnComingBackAndThenTakesTouches) {
  addMessage(pushMessage(2));
  addMessage(pushMessage(3));
  auto page = showCenter();
  EXPECT_TRUE(page->isLocked()) << "the first entrance";
  const auto navigation = shown.tabs->currentSelectedNavigationController();
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
  settleFor(3);
  navigation->popViewControllerAnimated(false);
  settleFor(0.1);
  EXPECT_TRUE(page->isLocked()) << "the entrance runs again";
  settleFor(3);
  EXPECT_FALSE(page->isLocked());
  EXPECT_TRUE(page->functionTableView()->isUserInteractionEnabled());
  const auto deleteAll = page->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(deleteAll && deleteAll->customView());
  EXPECT_TRUE(std::static_pointer_cast<platform::Button>(deleteAll->customView())->isEnabled());
}

TEST_F(MessageCenterPageTest, LeavingThePageMarksTheListedMessagesRead) {
  addMessage(pushMessage(1));
  auto page = showCenter();
  shown.tabs->currentSelectedNavigationController()->popViewControllerAnimated(false);
  settleFor(0.5);
  EXPECT_TRUE(page->isUpdateMessageStatused());
  EXPECT_EQ(MessagesManage::sharedSingleton().newMessageCount(), 0);
}

}  // namespace
