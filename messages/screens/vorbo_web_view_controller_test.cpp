// The in-app browser: which loads it lets through, its toolbar while loading and after, and the
// toolbar hidden when the tab bar jumps elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "messages/screens/message_screens_test_support.h"
#include "messages/screens/vorbo_web_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/device/device.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/toolbar.h"
#include "platform/services/mail_composer.h"
#include "platform/services/service_journal.h"
#include "platform/ui/navigation_controller.h"

namespace {

using namespace message_screens_testing;
using platform::Value;

// Puts the browser on the selected tab's stack, which gives it the navigation controller whose
// toolbar these tests inspect. They pass an empty address, so viewDidLoad requests nothing and no
// test waits on a network load.
class BrowserTest : public MessageScreensTest {
 protected:
  std::shared_ptr<VorboWebViewController> showBrowser(const std::string& url) {
    showCenter();
    auto browser = VorboWebViewController::initWithAddress(url);
    shown.tabs->currentSelectedNavigationController()->pushViewController(browser, false);
    // Gives the push time to finish, so that the view has loaded and the buttons exist before a
    // test reads them.
    settleFor(0.1);
    return browser;
  }
};

// Asks the delegate method directly, so neither address is actually opened; only the answer
// counts.
TEST_F(BrowserTest, CommandLinksAreNotLoadedAndWebPagesAre) {
  auto browser = showBrowser("");
  EXPECT_EQ(browser->title(), "");
  // Goes through the protocol type because the router sees a page as a KViewControllerProtocol,
  // not as this class.
  auto& named = dynamic_cast<KViewControllerProtocol&>(*browser);
  EXPECT_EQ(named.name(), "browser") << "the name the router knows it by";
  EXPECT_FALSE(named.customTabBarItem());
  EXPECT_TRUE(browser->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  EXPECT_FALSE(browser->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::PortraitUpsideDown));
  platform::URLRequest command;
  command.url = "corvaneinvoke://open?page=medals";
  EXPECT_FALSE(browser->shouldStartLoadWithRequest(*browser->mainWebView(), command,
                                                   platform::WebViewNavigationType::LinkClicked));
  platform::URLRequest page;
  page.url = "https://news.example/today";
  EXPECT_TRUE(browser->shouldStartLoadWithRequest(*browser->mainWebView(), page,
                                                  platform::WebViewNavigationType::LinkClicked));
}

// After a load the share button is offered and reload stands between the arrows and the share.
TEST_F(BrowserTest, TheToolbarAfterALoad) {
  auto browser = showBrowser("");
  auto& navigation = *shown.tabs->currentSelectedNavigationController();
  EXPECT_FALSE(navigation.isToolbarHidden());
  browser->mainWebView()->loadHTMLString("<html><title>Tips</title><body>Warm</body></html>", "https://news.example/");
  settleFor(1);
  // Called by hand so that the title and buttons are updated at a known moment. The share button
  // is enabled only if the web view has stopped loading by then.
  browser->webViewDidFinishLoad(*browser->mainWebView());
  EXPECT_TRUE(browser->actionBarButtonItem()->isEnabled());
  EXPECT_FALSE(browser->backBarButtonItem()->isEnabled());
  const auto& buttons = browser->toolbarButtons();
  // Four buttons and five spaces: a fixed space at each end and three flexible ones between the
  // buttons. That puts reload at 5 and share at 7.
  ASSERT_EQ(buttons.size(), 9U);
  EXPECT_EQ(buttons[5], browser->refreshBarButtonItem());
  EXPECT_EQ(buttons[7], browser->actionBarButtonItem());
}

// The opening title shows until the page has loaded; then the page's own title, an empty one too.
TEST_F(BrowserTest, TheLoadedPagesOwnTitleReplacesTheOpeningOne) {
  showCenter();
  auto browser = VorboWebViewController::initWithData({{"url", Value("")}, {"title", Value("News")}, {"body", Value("")}});
  shown.tabs->currentSelectedNavigationController()->pushViewController(browser, false);
  settleFor(0.1);
  EXPECT_EQ(browser->title(), "News");
  // The order of the pages matters: the title goes from "News" to "Tips" and then to empty, so the
  // second round shows that a page without a title clears one already displayed.
  const std::pair<const char*, const char*> pages[] = {{"<html><title>Tips</title><body>Warm</body></html>", "Tips"},
                                                       {"<html><body>Untitled</body></html>", ""}};
  for (const auto& [html, title] : pages) {
    browser->mainWebView()->loadHTMLString(html, "https://news.example/");
    settleFor(1);
    browser->webViewDidFinishLoad(*browser->mainWebView());
    EXPECT_EQ(browser->title(), title);
  }
}

// On the iPad the buttons stand in a toolbar at the right of the navigation bar, reload first, and
// the navigation controller's toolbar is left alone.
TEST_F(BrowserTest, OnTheIPadTheButtonsStandAtTheRightOfTheNavigationBar) {
  showCenter();
  // The page asks for the device idiom each time it lays out its buttons, so the profile must be
  // in place before the push loads the view.
  ASSERT_TRUE(platform::Device::setProfile("iPad2,1"));
  auto browser = VorboWebViewController::initWithAddress("");
  auto& navigation = *shown.tabs->currentSelectedNavigationController();
  navigation.pushViewController(browser, false);
  settleFor(0.1);
  // On the iPad viewWillAppear returns before showing this toolbar, so it stays hidden even with
  // the browser on top.
  EXPECT_TRUE(navigation.isToolbarHidden());
  std::shared_ptr<platform::BarButtonItem> right = browser->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(right);
  auto toolbar = std::dynamic_pointer_cast<platform::Toolbar>(right->customView());
  ASSERT_TRUE(toolbar);
  // 250 is the width used when the share button is present; without it the toolbar would be 200
  // wide and hold seven items.
  EXPECT_EQ(toolbar->frame().size, (platform::Size{250, platform::Toolbar::kHeight}));
  const auto& buttons = toolbar->items();
  ASSERT_EQ(buttons.size(), 9U);
  EXPECT_EQ(buttons[1], browser->refreshBarButtonItem());
  EXPECT_EQ(buttons[3], browser->backBarButtonItem());
  EXPECT_EQ(buttons[7], browser->actionBarButtonItem());
  // The first test expects false for this same orientation on the phone.
  EXPECT_TRUE(browser->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::PortraitUpsideDown));
}

TEST_F(BrowserTest, ATabJumpOrAPushHidesTheToolbarAtOnce) {
  for (const char* notice : {"onTabBarControllerWillJumpToViewController.notification", "notificationDidReceiveRemotePush"}) {
    // Each round needs a newly shown browser, because the notice before it left the toolbar hidden
    // and viewWillAppear is what shows it again.
    showBrowser("");
    auto& navigation = *shown.tabs->currentSelectedNavigationController();
    ASSERT_FALSE(navigation.isToolbarHidden()) << notice;
    platform::NotificationCenter::defaultCenter().post(notice);
    // Checked straight after the post with no settling between, so the toolbar must be hidden
    // within the notification call itself, not by a later animation.
    EXPECT_TRUE(navigation.isToolbarHidden()) << notice;
  }
}

// Done dismisses the browser only when it was presented: pushed on a tab's stack it leaves alone
// what that stack presents.
TEST_F(BrowserTest, DoneDismissesOnlyAPresentedBrowser) {
  auto pushed = showBrowser("");
  auto other = std::make_shared<platform::ViewController>();
  // Presented by the tab controller, above the browser in the hierarchy. A Done that dismissed
  // without checking for a presenter could close this page instead.
  shown.tabs->presentViewController(other, false);
  settleFor(1);
  pushed->doneButtonClicked();
  settleFor(1);
  EXPECT_EQ(shown.tabs->presentedViewController(), other) << "a pushed browser dismisses nothing";
  // Clears the first presentation so that the tab controller is free to present the second
  // browser.
  shown.tabs->dismissViewController(false);
  settleFor(1);

  auto presented = VorboWebViewController::initWithAddress("");
  // The navigation controller is what gets presented and the browser is its root, so Done must
  // find the presenter through that container.
  shown.tabs->presentViewController(std::make_shared<platform::NavigationController>(presented), false);
  settleFor(1);
  ASSERT_TRUE(shown.tabs->presentedViewController());
  presented->doneButtonClicked();
  settleFor(1);
  EXPECT_FALSE(shown.tabs->presentedViewController());
}

TEST_F(BrowserTest, AFinishedMailComposerIsDismissedAnimated) {
  auto browser = showBrowser("");
  // The two results stand for a sent and an abandoned mail; mailComposerDidFinish ignores the
  // result, so both must end in the same dismissal.
  for (platform::MailComposeResult result : {platform::MailComposeResult::Sent, platform::MailComposeResult::Cancelled}) {
    auto composer = platform::MailComposer::create();
    composer->setDelegate(browser.get());
    composer->present(browser.get(), true);
    ASSERT_TRUE(composer->isPresented());
    // The journal keeps the calls of earlier rounds, so the test compares counts: exactly one more
    // dismissal is expected, and the last entry is the one to examine.
    const std::size_t before = platform::ServiceJournal::shared().calls("mail", "dismiss").size();
    // Finishing reports to the delegate, and the browser's answer to that report is the dismissal
    // recorded in the journal.
    composer->finish(result);
    settle();
    EXPECT_FALSE(composer->isPresented());
    std::vector<platform::ServiceCall> dismissed = platform::ServiceJournal::shared().calls("mail", "dismiss");
    ASSERT_EQ(dismissed.size(), before + 1);
    EXPECT_TRUE(platform::valueFor(dismissed.back().arguments, "animated").boolValue());
    // The delegate was given as a raw pointer, so it is cleared before the round ends and the
    // composer cannot call a browser that no longer exists.
    composer->setDelegate(nullptr);
  }
}

}  // namespace
