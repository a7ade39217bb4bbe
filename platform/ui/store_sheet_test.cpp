/*
 * Checks how store links are read and what opening one shows. The first test runs storeLinkItem
 * over a table of addresses, and the second goes through the URL opener, first without a window
 * and then with one, acting as a person who reads the page and taps Done.
 */
#include "platform/ui/store_sheet.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

TEST(StoreSheet, StoreLinksNameTheirItemAndWhetherTheyOpenItsReviews) {
  struct Case {
    const char* url;
    std::optional<StoreItem> link;
  };
  // The cases cover both id forms, an upper-case scheme and near misses: "uid=7" has the marker
  // inside another field's name, "/idx" has no digits, and the last two have a valid path under a
  // scheme that is not the store's.
  const Case cases[] = {
      {"itms-apps://itunes.apple.com/cn/app/id587512284?mt=8", StoreItem{"587512284", false}},
      {"ITMS://itunes.apple.com/app/id12", StoreItem{"12", false}},
      {"itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=42",
       StoreItem{"42", true}},
      {"itms-apps://itunes.apple.com/app/name?uid=7", std::nullopt},
      {"itms-apps://itunes.apple.com/app/idx", std::nullopt},
      {"https://itunes.apple.com/app/id1", std::nullopt},
      {"weixin://app/id1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(storeLinkItem(c.url), c.link) << c.url;
}

// The opener shows a store link's page over what the window shows, and Done takes it away; with
// no window it only says so in the log.
TEST(StoreSheet, AnOpenedStoreLinkShowsItsItemsPageUntilDone) {
  // The capture has to exist before the link is opened, or the message would be missed.
  LogCapture log;
  // Opening is expected to succeed even with no window to show the page.
  EXPECT_TRUE(UrlOpener::shared().openURL("itms-apps://itunes.apple.com/app/id9"));
  ASSERT_TRUE(testing::settle());
  EXPECT_TRUE(log.contains("no window shows the store's page of item 9"));

  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  testing::UserPath person;
  EXPECT_TRUE(UrlOpener::shared().openURL(
      "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=42"));
  ASSERT_TRUE(testing::settleFor(1));  // it has slid up
  // No catalogue or own item id is set in this test, so the card falls back to the item's number.
  EXPECT_TRUE(person.shows("Item 42"));
  EXPECT_TRUE(person.shows("Ratings and Reviews"));
  person.tap("Done");
  ASSERT_TRUE(testing::settleFor(1));
  EXPECT_FALSE(person.shows("Item 42"));
}

}  // namespace
}  // namespace platform
