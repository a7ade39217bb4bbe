/*
 * Drives the product page through loads, presses and turns of the main loop, and checks what
 * reaches the delegate, the completions, the service journal and the screen. The first two tests
 * put up no window and look at callbacks and recorded calls. The other two make a window key,
 * install a catalogue that knows item 1021 and read the screen through a UserPath. Because answers
 * are posted, a test has to let the loop run before it checks for one.
 */
#include "platform/services/store_product_page.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/store_listings.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Keeps the addresses of the finished pages in call order, so a test can tell which page was
// reported and how often.
struct DoneLog : StoreProductPageDelegate {
  std::vector<StoreProductPage*> finished;
  void productPageDidFinish(StoreProductPage& page) override { finished.push_back(&page); }
};

struct LoadLog {
  std::vector<std::pair<bool, std::string>> answers;
  StoreProductPage::LoadCompletion completion() {
    // The callback writes through this, so the log must outlive the loads still queued with it.
    return [this](bool loaded, const std::string& error) { answers.emplace_back(loaded, error); };
  }
};

TEST(StoreProductPage, LoadsAnswerOnTheMainLoopAsConfigured) {
  LoadLog log;
  auto page = StoreProductPage::create();
  page->loadProduct("284882215", log.completion());
  // The first load is still unanswered here; it must stay a success, as its outcome was taken when
  // it was called.
  StoreProductPage::setLoadsSucceed(false);
  page->loadProduct("284882215", log.completion());
  StoreProductPage::setLoadsSucceed(true);
  page->loadProduct("", log.completion());
  auto released = StoreProductPage::create();
  released->loadProduct("1", log.completion());
  // Four loads are queued, but this page is gone when its task runs, so its completion is skipped
  // and three answers remain.
  released.reset();
  EXPECT_TRUE(log.answers.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(log.answers.size(), 3u);
  EXPECT_EQ(log.answers[0], std::make_pair(true, std::string()));
  EXPECT_FALSE(log.answers[1].first);
  EXPECT_EQ(log.answers[1].second, "cannot connect to the store");
  EXPECT_EQ(log.answers[2], std::make_pair(false, std::string("no item id")));
}

TEST(StoreProductPage, DoneReachesTheDelegateOfThePresentedPage) {
  DoneLog done;
  auto page = StoreProductPage::create();
  page->setDelegate(&done);
  page->loadProduct("42", nullptr);
  // Just the address of owner matters: present() records whether it is null and reads nothing
  // through it.
  int owner = 0;
  page->present(&owner, true);
  ASSERT_EQ(StoreProductPage::presented(), page);
  StoreProductPage::presented()->pressDone();
  EXPECT_TRUE(done.finished.empty());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(done.finished, std::vector<StoreProductPage*>{page.get()});
  EXPECT_TRUE(page->isPresented()) << "the application dismisses it";
  page->dismiss(true);
  EXPECT_FALSE(StoreProductPage::presented());

  std::vector<std::string> names;
  for (const ServiceCall& call : ServiceJournal::shared().calls("store")) names.push_back(call.name);
  // The whole list is compared in order, so a call recorded twice or too early fails here as well.
  EXPECT_EQ(names, (std::vector<std::string>{"loadProduct", "present", "done", "dismiss"}));
}

// Presented over a window, the page shows what the store knows of the item; its Done is the
// person's press, and the application's dismissal takes it away.
TEST(StoreProductPage, APresentedPageShowsItsItemsEntryAndItsDoneReachesTheDelegate) {
  StoreListings::setCatalogue([](const std::string& id) -> std::optional<StoreListing> {
    if (id != "1021") return std::nullopt;
    return StoreListing{.name = "Block Kingdom", .icon = Image::placeholder({60, 60}), .category = "Games",
                        .line = "Build a little town of your own", .price = "", .rating = 4, .reviewable = false};
  });
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  testing::UserPath person;
  DoneLog done;
  auto page = StoreProductPage::create();
  page->setDelegate(&done);
  page->loadProduct("1021", nullptr);
  page->present(window.get(), true);
  ASSERT_TRUE(testing::settleFor(1));
  // The listing's rating of 4 appears as four filled stars out of five and "4.0".
  for (const char* shown : {"Block Kingdom", "Games", "Build a little town of your own", "★★★★☆ 4.0"}) {
    EXPECT_TRUE(person.shows(shown)) << shown;
  }
  person.tap("Done");
  // No explicit run of the loop precedes this check: the posted delegate call has to have run
  // within tap().
  EXPECT_EQ(done.finished, std::vector<StoreProductPage*>{page.get()});
  page->dismiss(true);
  ASSERT_TRUE(testing::settleFor(1));
  EXPECT_FALSE(person.shows("Block Kingdom"));

  // The dismissed page is used again: present() gives it a new sheet, and as the catalogue answers
  // nothing for 77, the id itself has to be shown.
  page->loadProduct("77", nullptr);
  page->present(window.get(), false);
  ASSERT_TRUE(testing::settle());
  EXPECT_TRUE(person.shows("Item 77")) << "an item the store does not know";
  page.reset();
  ASSERT_TRUE(testing::settle());
  EXPECT_FALSE(person.shows("Item 77")) << "a page let go takes its sheet down";
}

// Presented before its product is loaded, as the weather screen does it, the page waits with its
// spinner and shows the product once the load answers; a load that fails ends the wait with no
// item shown, and nothing keeps turning.
TEST(StoreProductPage, APagePresentedBeforeItsLoadShowsTheProductTheLoadAnswers) {
  StoreListings::setCatalogue([](const std::string& id) -> std::optional<StoreListing> {
    if (id != "1021") return std::nullopt;
    StoreListing listing;
    listing.name = "Block Kingdom";
    listing.line = "Build a little town of your own";
    return listing;
  });
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  testing::UserPath person;
  auto spinning = [&person] {
    // Spinners that exist but stand still are left out, so 0 means that none turns.
    return person.findAll([](const View& view) {
      const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view);
      return spinner && spinner->isAnimating();
    }).size();
  };
  const struct {
    bool loads;
    bool shown;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loads ? "loads" : "fails");
    StoreProductPage::setLoadsSucceed(c.loads);
    auto page = StoreProductPage::create();
    page->present(window.get(), true);
    ASSERT_TRUE(testing::settleFor(1));
    EXPECT_EQ(spinning(), 1u) << "waiting for its product";
    EXPECT_EQ(person.texts(), (std::vector<std::string>{"Done", "App Store"})) << "no item before the load";
    // The catalogue knows 1021 in both cases, so a missing name in the failing case comes from the
    // load's answer, which leads to stopWaiting() instead of showItem().
    page->loadProduct("1021", nullptr);
    ASSERT_TRUE(testing::settle());
    EXPECT_EQ(person.shows("Block Kingdom"), c.shown);
    EXPECT_EQ(person.shows("Build a little town of your own"), c.shown);
    EXPECT_EQ(spinning(), 0u);
    // The sheet has to be gone before the next case, which expects exactly one spinner and two
    // texts.
    page->dismiss(false);
    ASSERT_TRUE(testing::settle());
  }
}

}  // namespace
}  // namespace platform
