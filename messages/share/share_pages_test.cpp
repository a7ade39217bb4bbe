// The chat app's share page and the share account settings page.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/widgets/k_app_toast_view.h"
#include "common/widgets/k_switch.h"
#include "messages/share/common_share_view.h"
#include "messages/share/plv_preview.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_setting_page.h"
#include "messages/share/share_test_support.h"
#include "messages/share/weixin_share_page.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/services/chat_app.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/touch_dispatcher.h"
#include "shell/context/app_shell_state.h"
#include "shell/ports/share_kit_test_support.h"

namespace {

using namespace sharetest;

using SharePreviewTest = ShareTest;

// Fixture that opens the share page the way the chat app does: SetUp registers the app, puts the
// callbacks and the page maker in place and then asks for content, and page() finds what that
// request opened. The tests judge the outcome by two things: whether page() still finds the page,
// and whether the chat app's request is still pending.
class WeixinSharePageTest : public ShareTest {
 protected:
  // The order matters. The handler and the page maker must be in place before requestContent,
  // because the request is what makes the page, and the window must already be handed to the
  // application so that the page has a place to appear. The last second of waiting lets the
  // opening come to rest, so that a touch meets the rows in their final position.
  void SetUp() override {
    ShareTest::SetUp();
    platform::ChatApp& chat = platform::ChatApp::shared();
    chat.registerApp("wx-test");
    chat.setInstalled(true);
    chat.setHandler(&CvnShareCallbacks::shared());
    forwardWeixinSharePages([] { return WeixinSharePage::create(); });
    application.setWindow(window);
    chat.requestContent();
    settleFor(1);
  }
  // ChatApp::shared() outlives the fixture, so the handler is taken off before the base class
  // clears up; otherwise a later test would start with this one's handler still set.
  void TearDown() override {
    platform::ChatApp::shared().setHandler(nullptr);
    ShareTest::TearDown();
  }
  // Looks the page up afresh at each call and keeps nothing. It gives null when there is no
  // navigation controller, when that has no controllers, or when its first one is of another
  // class, so EXPECT_FALSE(page()) is how the tests say that the page has closed.
  std::shared_ptr<WeixinSharePage> page() {
    const auto& navigation = CvnShareCallbacks::shared().weixinShareNav();
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<WeixinSharePage>(navigation->viewControllers().front());
  }

  AppShellState application;
};

// The charge-score row lights up under the finger; tapped, it sends nothing and the page stays.
TEST_F(WeixinSharePageTest, TheScoreRowLightsUpUnderTheFingerSendsNothingAndLeavesThePageOpen) {
  ASSERT_TRUE(page());
  std::shared_ptr<platform::TableViewCell> cell = page()->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  // The touch goes to the middle of what can be seen of the row, so a row that is covered or off
  // the screen fails here and not later with a puzzling colour.
  const std::optional<platform::Rect> shown = platform::testing::visibleRectOnScreen(*cell);
  ASSERT_TRUE(shown);
  // Read before the touch, so that the last comparison asks for the row's own former colour and
  // not for a fixed one.
  const platform::Color resting = cell->backgroundColor();
  // The two phases are sent separately, and not as one tap, so that the row can be looked at while
  // the finger is still down.
  platform::TouchDispatcher::shared().touch(shown->center(), platform::TouchPhase::Began);
  settleFor(0.2);
  EXPECT_EQ(cell->backgroundColor(), platform::Color::fromRGB255(38, 40, 46));
  platform::TouchDispatcher::shared().touch(shown->center(), platform::TouchPhase::Ended);
  settleFor(1);
  EXPECT_EQ(cell->backgroundColor(), resting);
  EXPECT_TRUE(page());
  // A request still pending proves that the tap gave the chat app no answer; compare the
  // application row, whose action clears it.
  EXPECT_TRUE(platform::ChatApp::shared().isContentRequestPending());
}

// Besides its own disclosure rows the page lays out the other kinds a row may be: a switch whose
// action is called once as it is made and at every change, a value at the right, a cell of the
// row's own making.
TEST_F(WeixinSharePageTest, SwitchValueAndCustomRowsShowWhatTheirRowsGive) {
  ASSERT_TRUE(page());
  std::vector<bool> switchCalls;
  auto custom = std::make_shared<platform::TableViewCell>();
  std::vector<WeixinSharePage::Row>& rows = page()->rows();
  // The page's own rows take indexes 0 to 2, so the three added here are found at 3, 4 and 5
  // below. A change in the number of built-in rows moves all three.
  rows.push_back({.title = "switch", .type = WeixinSharePage::kSwitchRow,
                  .switchAction = [&](ListUI_Switch&, bool flag) { switchCalls.push_back(flag); }});
  rows.push_back({.title = "value", .type = WeixinSharePage::kValueRow, .text = "42"});
  rows.push_back({.title = "custom", .type = WeixinSharePage::kCustomRow, .viewcellcreate = [custom] { return custom; }});
  platform::TableView& table = *page()->tableView();
  table.reloadData();
  // The cell is asked of the data source and not of the table, so it is made whether or not the
  // row is in view. Each such request can build a new cell, and building a switch row calls its
  // action, so asking twice would upset the count checked next.
  auto toggle = std::dynamic_pointer_cast<ListUI_Switch>(table.dataSource()->cellForRowAtIndexPath(table, {0, 3})->accessoryView());
  ASSERT_TRUE(toggle);
  EXPECT_EQ(switchCalls, std::vector<bool>{false}) << "called once as it is made";
  toggle->setOn(!toggle->isOn());
  // One call from the making and one from the flip. The flip is written as the opposite of the
  // present state, so it is a real change whatever the switch started with.
  EXPECT_EQ(switchCalls.size(), 2u);
  auto value = std::dynamic_pointer_cast<platform::Label>(table.dataSource()->cellForRowAtIndexPath(table, {0, 4})->accessoryView());
  ASSERT_TRUE(value);
  EXPECT_EQ(value->text(), "42");
  EXPECT_EQ(value->textAlignment(), platform::TextAlignment::Right);
  // Compares the pointers: the row's own cell has to come back itself, not wrapped or copied.
  EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {0, 5}), custom);
}

// The row's action is called directly, without a touch. It differs from cancelling in that the
// request is answered, so nothing is pending afterwards, and the callbacks report that a jump is
// allowed.
TEST_F(WeixinSharePageTest, TheApplicationRowAnswersTheChatAppAndCloses) {
  page()->intoShareCorvane();
  EXPECT_FALSE(page());
  EXPECT_FALSE(platform::ChatApp::shared().isContentRequestPending());
  EXPECT_TRUE(CvnShareCallbacks::shared().canJump());
}

TEST_F(WeixinSharePageTest, CancelAndTheBackgroundCloseThePageUnanswered) {
  // Asking for the view makes sure it has been loaded before the page is told to close; the same
  // is done for the second page below.
  page()->view();
  page()->cancelButtonClick();
  EXPECT_FALSE(page());
  EXPECT_TRUE(platform::ChatApp::shared().isContentRequestPending());
  // The first request was left unanswered, so this also shows that a new request opens a new page
  // while an older one is pending.
  platform::ChatApp::shared().requestContent();
  settleFor(1);
  ASSERT_TRUE(page());
  page()->view();
  // Posted by hand in place of really leaving the application. The page has to be gone as soon as
  // the post returns, as there is no waiting before the check.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
  EXPECT_FALSE(page());
  EXPECT_TRUE(platform::ChatApp::shared().isContentRequestPending());
}

// Fixture for the account settings page. Its tests change the stored logins and read the result
// from the titles of the row buttons, since a title tells whether the row offers to bind or to
// unbind.
class ShareSettingPageTest : public ShareTest {
 protected:
  std::shared_ptr<ShareSettingViewController> openPage() {
    auto page = ShareSettingViewController::create();
    // An empty controller serves as the root, so that the settings page is pushed on top of
    // something, as a page with a way back would be.
    auto navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    navigation->pushViewController(page, false);
    window->setRootViewController(navigation);
    settleFor(1);
    return page;
  }
  // A row without a button gives an empty string, so a test comparing titles fails with a readable
  // message instead of dereferencing null.
  static std::string buttonTitle(ShareSettingViewController& page, int row) {
    auto button = page.bindButtonForRow(row);
    return button ? button->currentTitle() : std::string();
  }
};

TEST_F(ShareSettingPageTest, OnlyTargetsWithALoginHaveARow) {
  auto page = openPage();
  std::vector<std::string> names;
  for (const ShareViewItem& row : page->itemArray()) names.push_back(row.item.opName);
  // Compares whole vectors, so the order of the rows is fixed too. The three names belong to the
  // composer targets, the ones that override isAccountBinded and bindAccount.
  EXPECT_EQ(names, (std::vector<std::string>{"SinaWeibo", "QQSpace", "TencentWeibo"}));
}

TEST_F(ShareSettingPageTest, UnbindingShowsTheToastAndALoginNoticeRefreshesTheButtons) {
  auto page = openPage();
  EXPECT_EQ(buttonTitle(*page, 0), platform::localizedString("share_setting_bind"));
  // The third value is the expiry, here an hour ahead. The notice on the next line follows the
  // storing, because the page reads the login again when it hears of it.
  ShareLogins::store(platform::OpenPlatformKind::SinaWeibo, {"t", "u", platform::nowSince1970() + 3600});
  SDKUtility::authWeiboSucceeded();
  settleFor(1);
  EXPECT_EQ(buttonTitle(*page, 0), platform::localizedString("share_setting_unbind"));
  // Without a network a press must leave the login as it was; the same press with the network back
  // removes it.
  setNetwork(false);
  page->onBindButtonTouchUpInside(page->itemArray().front());
  EXPECT_TRUE(ShareLogins::isBound(platform::OpenPlatformKind::SinaWeibo));
  setNetwork(true);
  page->onBindButtonTouchUpInside(page->itemArray().front());
  // Kept short on purpose: the toast has to be still on display when it is checked two lines down.
  settleFor(0.1);
  EXPECT_FALSE(ShareLogins::isBound(platform::OpenPlatformKind::SinaWeibo));
  EXPECT_TRUE(kAppToastView::sharedeInstance().isDisplayRunning());
  EXPECT_EQ(buttonTitle(*page, 0), platform::localizedString("share_setting_bind"));
  // Binding Sina Weibo opens the login page, which the next refresh closes.
  page->onBindButtonTouchUpInside(page->itemArray().front());
  EXPECT_TRUE(SDKUtility::openPage());
  page->refreshWeiboStatus();
  EXPECT_FALSE(SDKUtility::openPage());
}

// A Sina Weibo login past its expiry is no login: its row offers to bind again.
TEST_F(ShareSettingPageTest, AnExpiredSinaWeiboLoginShowsUnbound) {
  // One second in the past is enough to count as expired. The login is stored before the page
  // opens, so the very first titles must already take the expiry into account.
  ShareLogins::store(platform::OpenPlatformKind::SinaWeibo, {"t", "u", platform::nowSince1970() - 1});
  auto page = openPage();
  EXPECT_EQ(buttonTitle(*page, 0), platform::localizedString("share_setting_bind"));
}

// The common share view is one instance, whichever way it is made: the other way frames it over the
// screen from its origin and sets the named picture as its icon, centred across at 100 points.
TEST_F(ShareTest, TheCommonShareViewsOtherMakingFramesItAndSetsItsIcon) {
  std::shared_ptr<CommonShareView> view = CommonShareView::initWithImageName("weixin_dianchi.png", "");
  EXPECT_EQ(view, CommonShareView::sharedSingleton());
  EXPECT_EQ(view->frame(), platform::Rect(0, 0, 320, 568));
  ASSERT_TRUE(view->ivIcon() && view->ivIcon()->image());
  const platform::Size icon = view->ivIcon()->image()->size();
  // The icon keeps its picture's own size. A picture 100 points wide, for example, would start at
  // (320 - 100) / 2 = 110.
  EXPECT_EQ(view->ivIcon()->frame(), platform::Rect((320 - icon.width) / 2, 100, icon.width, icon.height));
  EXPECT_EQ(view->ivIcon()->superview().get(), view.get());
}

// Each title stays on the flat middle of its green pill, clear of the rounded ends, bound or not,
// in every language: the pill is 66 points wide and its ends round off 8 points each.
TEST_F(ShareSettingPageTest, EachTitleKeepsClearOfTheButtonsRoundedEndsInEveryLanguage) {
  constexpr double kRoundedEnd = 8;
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    // The language is set before openPage, and a new page is opened for each combination, so that
    // the titles are read in the language under test.
    useLanguage(language);
    for (bool bound : {false, true}) {
      if (bound) ShareLogins::store(platform::OpenPlatformKind::SinaWeibo, {"t", "u", platform::nowSince1970() + 3600});
      // The store outlives a pass of the loop: from the second language on, the Sina Weibo login
      // of the pass before is still there and has to be cleared to get the unbound title.
      if (!bound) ShareLogins::clear(platform::OpenPlatformKind::SinaWeibo);
      auto page = openPage();
      ASSERT_FALSE(page->itemArray().empty()) << language;
      EXPECT_EQ(buttonTitle(*page, 0), platform::localizedString(bound ? "share_setting_unbind" : "share_setting_bind"))
          << language << " " << page->itemArray().front().item.opName;
      for (int row = 0; row < static_cast<int>(page->itemArray().size()); ++row) {
        auto button = page->bindButtonForRow(row);
        ASSERT_TRUE(button) << language << " " << row;
        const double title = platform::measureText(button->currentTitle(), button->titleLabel().font()).width;
        // With a button 66 points wide this leaves 66 - 2 * 8 = 50 points for the title, measured
        // in the font that the button really uses.
        EXPECT_LE(title, button->frame().size.width - 2 * kRoundedEnd) << language << ": " << button->currentTitle();
      }
    }
  }
}

TEST_F(SharePreviewTest, ThePreviewIsReusedRemembersTheNewerRectangleAndShowsTheStatusBarAsItShrinks) {
  auto image = platform::Image::placeholder({40, 40});
  PlvPreview::showPreview(image, platform::Rect(10, 10, 40, 40));
  settleFor(1);
  auto first = PlvPreview::sharedInstance();
  EXPECT_TRUE(platform::Application::shared().isStatusBarHidden());
  ASSERT_TRUE(first->delegate());
  EXPECT_EQ(first->delegate()->viewForZoomingInScrollView(*first), first->imageView()) << "the picture zooms";
  // Asked for again while the first preview is still up, with another rectangle, so that reuse and
  // the replacing of the remembered rectangle are tested together.
  PlvPreview::showPreview(image, platform::Rect(20, 30, 50, 50));
  settleFor(1);
  EXPECT_EQ(PlvPreview::sharedInstance(), first);
  EXPECT_EQ(PlvPreview::rememberedRect().origin.y, 30);
  int focusNotices = 0;
  // The returned observation has to be kept in a variable, as the listening lasts as long as it
  // does.
  auto focus = platform::NotificationCenter::defaultCenter().observe(
      kPlvTextViewFocusNotification, nullptr, [&](const platform::Notification&) { ++focusNotices; });
  first->hidePreview();
  EXPECT_FALSE(platform::Application::shared().isStatusBarHidden());
  // The status bar is back at once, but the focus notice must wait: none straight after
  // hidePreview, exactly one when the shrinking has had its second.
  EXPECT_EQ(focusNotices, 0);
  settleFor(1);
  EXPECT_EQ(focusNotices, 1);
  EXPECT_FALSE(first->superview());
}

// A listener holding the sheet tells its own press by the notice's sheet, besides the target.
TEST_F(SharePreviewTest, ThePressNoticeCarriesTheTargetTheIndexAndTheSheet) {
  PlvShareSheet& shareSheet = PlvShareSheet::sharedInstance();
  // Its value is of no interest; its address is the identity by which the listener below receives
  // this test's presses and no other target's.
  const int target = 0;
  shareSheet.setNotifyTarget(&target);
  std::vector<platform::Dictionary> presses;
  auto listener = platform::NotificationCenter::defaultCenter().observe(
      kPlvSheetNotification, &target, [&](const platform::Notification& notice) { presses.push_back(notice.userInfo); });
  const std::shared_ptr<platform::ActionSheet> sheet = shareSheet.sheet();
  sheet->showInView(*window);
  settleFor(1);
  ASSERT_TRUE(platform::testing::UserPath().tap("腾讯微博"));
  settleFor(1);
  // The sheet object is shared and outlives this test, while target is a local variable, so its
  // address is taken back before the checks below, which may leave the test early.
  shareSheet.setNotifyTarget(nullptr);
  ASSERT_EQ(presses.size(), 1u);
  // The index is turned back into a title through the sheet itself, so the test does not depend on
  // where the target stands in the list.
  EXPECT_EQ(sheet->buttonTitleAtIndex(presses.front().at("plavenda_sheet_press_button_index").intValue()), "腾讯微博");
  const auto pressed = presses.front().at("plavenda_sheet_press_action_sheet").objectAs<PlvSheetValue>();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->sheet(), sheet);
}

}  // namespace
