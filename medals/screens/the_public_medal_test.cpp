/*
 * Drives the medal banner from the posted notification to the view on screen, and checks the side
 * effects: cleared new flags, the tip notification, analytics labels and the jump to the medal
 * list. One fixture uses a plain page in a navigation controller, the other the application's real
 * tab bar. Both register the singleton's observer in SetUp, so a test only has to post an award
 * and look for the banner among the navigation view's subviews. Two tests leave the notification
 * out: one hands a record straight to the singleton, the other fills banners itself to audit their
 * layout.
 */
#include "medals/screens/the_public_medal.h"

#include <gtest/gtest.h>

#include "common/widgets/k_app_toast_view.h"
#include "medals/engine/medal_engine.h"
#include "medals/screens/medal_screens_module.h"
#include "medals/screens/medal_screens_test_support.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/the_little_medal_view.h"
#include "medals/store/remote_medal_abstract.h"
#include "messages/share/sharer_test_support.h"
#include "net/stats/ga_tracker.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/services/service_journal.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/snapshot.h"
#include "platform/testing/user_path.h"
#include "shell/ports/cleaning_progress_test_support.h"
#include "shell/tabs/tabs_test_support.h"

using platform::Value;

namespace {

using namespace medal_screens_testing;
using medals_testing::settleFor;

// The records of one award, marked new.
Value award(std::initializer_list<std::pair<int, int>> medals) {
  // Keeps the order of the pairs, so the first pair is the medal that the banner names and the
  // statistics count.
  platform::Array records;
  for (auto [id, sid] : medals) {
    own(id, sid, 1000 + sid);
    // Reads the record back from the store, so the test and the store share one object and a flag
    // cleared by the banner shows in both.
    auto record = UiMedalsMgr::sharedSingleton().allLocalMedals().back();
    record->setIsNew(true);
    records.push_back(Value(record));
  }
  return Value(records);
}

// Shows an empty page in a navigation controller and collects the medals of each tip notification
// in tips.
class NewMedalBannerTest : public MedalScreensTest {
 protected:
  void SetUp() override {
    MedalScreensTest::SetUp();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ThePublicMedal::kShowMedalTipNotification, nullptr,
        [this](const platform::Notification& note) { tips.push_back(note.userInfo.at(ThePublicMedal::kShowMedalTipMedalsKey)); });
    ThePublicMedal::sharedSingleton().addObserver();
    show(std::make_shared<platform::ViewController>());
  }
  // The observer's callback writes to this fixture, so it has to go before the fixture does.
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  // Looks only at direct subviews of the navigation view, the place bannerPlace picks when a
  // navigation controller is the root. A banner that has slid out is no longer among them, so an
  // empty result also proves its removal.
  std::vector<std::shared_ptr<TheLittleMedalView>> banners() const {
    std::vector<std::shared_ptr<TheLittleMedalView>> found;
    for (const auto& view : navigation->view()->subviews()) {
      if (auto banner = std::dynamic_pointer_cast<TheLittleMedalView>(view)) found.push_back(banner);
    }
    return found;
  }

  std::vector<Value> tips;
};

TEST_F(NewMedalBannerTest, OneEventShowsOneBannerAndMarksEveryMedalSeen) {
  Value medals = award({{12, 1}, {17, 1}});
  platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                     {{"Medals", medals}});
  // Two medals in one award must still give a single banner.
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_EQ(banners()[0]->frame().origin.y, navigation->navigationBar().frame().maxY()) << "right under the bar";
  auto first = medals[0].objectAs<MedalUiAbstract>();
  EXPECT_NE(banners()[0]->nameLabel().text().find(first->name()), std::string::npos);
  // Covers medal 17 too, which no banner names.
  for (const auto& record : UiMedalsMgr::sharedSingleton().allLocalMedals()) EXPECT_FALSE(record->isNew());
  ASSERT_EQ(tips.size(), 1u);
  // The tip carries the whole award, not just the medal on the banner.
  EXPECT_EQ(tips[0].count(), 2u);
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(ThePublicMedal::kMedalAlreadyGetKey));

  // Waits longer than the show time, so the slide-out has ended as well.
  settleFor(ThePublicMedal::kForegroundDelay + TheLittleMedalView::kShowSeconds);
  EXPECT_TRUE(banners().empty()) << "slid out after 15 s";
}

TEST_F(NewMedalBannerTest, TappedBannerSlidesOutOnlyOnce) {
  platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                     {{"Medals", award({{2, 1}})}});
  ASSERT_EQ(banners().size(), 1u);
  auto banner = banners()[0];
  // Fires the button's action directly, without a hit test; the tab bar test below taps through
  // the window instead.
  banner->backGroundButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(banner->bIsJump());
  settleFor(0.2);
  EXPECT_TRUE(banners().empty());
  // Lets the full show time pass after the tap, so that the timer started with the banner comes
  // due while the banner is already gone.
  settleFor(TheLittleMedalView::kShowSeconds);
  EXPECT_TRUE(banners().empty()) << "the 15 s timer does nothing more";
}

// The banner over the home tab of the application's tab bar, with the medal list a page the router
// can open.
class NewMedalBannerInTabsTest : public MedalScreensTest {
 protected:
  void SetUp() override {
    MedalScreensTest::SetUp();
    // Makes the medal list known to the router, since the tap has to open it as a page.
    installMedalScreensModule();
    shown = tabs_testing::showTabs(tabs_testing::switchesOffTabs());
    home = shown.tabs->currentSelectedNavigationController();
    ThePublicMedal::sharedSingleton().addObserver();
  }
  // Posts a fresh award and returns the banner once it stands still, or null when none was
  // attached. The wait matters because the caller taps the button at its place on screen.
  std::shared_ptr<TheLittleMedalView> showBanner() {
    platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                       {{"Medals", award({{2, 1}})}});
    settleFor(0.3);  // slid in
    for (const auto& view : home->view()->subviews()) {
      if (auto banner = std::dynamic_pointer_cast<TheLittleMedalView>(view)) return banner;
    }
    return nullptr;
  }
  // The text of the notice now showing, or an empty string when there is none.
  static std::string toast() {
    const auto& view = kAppToastView::sharedeInstance().view();
    return view ? view->textView().text() : std::string();
  }

  tabs_testing::ShownTabs shown;
  std::shared_ptr<platform::NavigationController> home;
};

// A tap jumps through the tab bar: it tells the open pages of the jump, and during a memory boost or
// a storage clean it is refused with the tab bar's notice.
TEST_F(NewMedalBannerInTabsTest, ATapJumpsThroughTheTabBarWhichRefusesItDuringACleaning) {
  // The jumping case stands last: the test does not pop the list it opens, so a refused case after
  // it would still find the list on top and count as opened.
  const struct {
    bool boosting;
    bool cleaning;
    const char* refusal;
  } cases[] = {{true, false, "boostSimultaneously"}, {false, true, "operateSimultaneously"}, {false, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal ? c.refusal : "jumps");
    // The callbacks hold the loop's case by reference and are replaced at the start of the next
    // round.
    forwardCleaningProgress([&c] { return c.boosting; }, [&c] { return c.cleaning; });
    // A new recorder each round keeps the events of an earlier case out of this one.
    tabs_testing::TabNotificationRecorder recorder;
    std::shared_ptr<TheLittleMedalView> banner = showBanner();
    ASSERT_TRUE(banner);
    // The tap returns the view it hit; comparing that with the button proves that nothing lies
    // over the banner.
    ASSERT_EQ(platform::testing::UserPath().tap(*banner->backGroundButton()).get(), banner->backGroundButton().get());
    settleFor(0.5);
    const bool opened = std::dynamic_pointer_cast<MedalTableListViewController>(home->topViewController()) != nullptr;
    EXPECT_EQ(opened, c.refusal == nullptr);
    // A refused jump must not be announced to the open pages, so no event at all is expected then.
    EXPECT_EQ(recorder.events.empty() ? "" : recorder.events.front(), c.refusal ? "" : "will:medals");
    if (c.refusal) {
      EXPECT_EQ(toast(), platform::localizedString(c.refusal));
    } else {
      // The list opened as the router opens it, sharing its first medal; shared, the panel goes.
      sharer_testing::useChatApp(0);
      EXPECT_TRUE(sharer_testing::shareToChat(*shown.window));
    }
    // Outlasts the notice, so the next round cannot read the text of this one.
    settleFor(kAppToastView::kDefaultShowTime + 1.5);  // the notice gone
  }
}

TEST_F(NewMedalBannerTest, MedalsWonInTheBackgroundShowAfterTheNextActivation) {
  platform::Application& application = platform::Application::shared();
  // Brings the application to the active state only if an earlier test has not, so that the steps
  // into the background start from the same point.
  if (application.applicationState() != platform::ApplicationState::Active) {
    application.launch();
    application.becomeActive();
  }
  application.resignActive();
  application.enterBackground();
  medals_testing::settle();
  ASSERT_EQ(application.applicationState(), platform::ApplicationState::Background);
  platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                     {{"Medals", award({{6, 2}})}});
  // The observer did run, but showTheLittleMedalView returns at once in the background.
  EXPECT_TRUE(banners().empty());
  EXPECT_TRUE(UiMedalsMgr::sharedSingleton().allLocalMedals()[0]->isNew()) << "still new";
  application.enterForeground();
  medals_testing::settle();
  // Stands in for the call the launch makes some time after an activation.
  ThePublicMedal::sharedSingleton().resignObserverWhenEnterForeground();
  // The delay is 0.8 s: after 0.7 s nothing may show yet, and the further 0.1 s reaches it.
  settleFor(0.7);
  EXPECT_TRUE(banners().empty());
  settleFor(0.1);
  EXPECT_EQ(banners().size(), 1u);
  EXPECT_FALSE(UiMedalsMgr::sharedSingleton().allLocalMedals()[0]->isNew());
}

// Each banner counts its first medal: a record medal by its id alone, any other by id and sub id;
// the first banner of the installation also counts a medal user, once.
TEST_F(NewMedalBannerTest, EachBannerCountsItsFirstMedalAndTheFirstOneAMedalUser) {
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  // The labels of the analytics events of that action, in the order sent.
  const auto labelsOf = [](const char* action) {
    // Reads the journal of calls made to the analytics service, which keeps growing during the
    // test; callers therefore look at the last label or at the full list.
    std::vector<Value> labels;
    for (const auto& event : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
      if (platform::valueFor(event.arguments, "action") == Value(action)) labels.push_back(platform::valueFor(event.arguments, "label"));
    }
    return labels;
  };
  // Medal 12 is not a record medal, so its sub id is added; medal 4 is one, so 7200 is dropped;
  // 1002 shows that a sub id of 0 is still written out.
  const struct {
    int medalId;
    int subId;
    const char* label;
  } cases[] = {{12, 5, "12?5"}, {4, 7200, "4"}, {1002, 0, "1002?0"}};
  for (const auto& c : cases) {
    platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                       {{"Medals", award({{c.medalId, c.subId}})}});
    const std::vector<Value> counted = labelsOf("成就.成就数量");
    // The last label belongs to the award just posted, since the earlier cases are still in the
    // list.
    EXPECT_EQ(counted.empty() ? Value() : counted.back(), Value(c.label)) << c.medalId << "/" << c.subId;
  }
  // Three banners were shown, yet exactly one user is counted, because the first one set
  // kMedalAlreadyGetKey.
  EXPECT_EQ(labelsOf("成就.用户数量"), std::vector<Value>{Value("获得过成就的用户数")});
}

// A server medal's picture may be 800 x 800 (2.6 MB decoded): the banner decodes it at its icon's
// pixels.
TEST_F(NewMedalBannerTest, AServerMedalsPictureIsDecodedAtTheIconsSize) {
  platform::testing::HttpTestServer server;
  server.route("/small.png", platform::testing::Reply{.body = platform::testing::greyPng(800, 800)});
  // The picture has to be in the cache before the banner asks for it, as the icon is checked right
  // after the call with no wait.
  ASSERT_TRUE(medals_testing::keepMedalPictures({server.url("/small.png")}));
  auto record = MedalUiAbstract::UiMedalfromDictionary(
      {{"id", Value(200)}, {"sid", Value(7)}, {"r.i", Value(server.url("/small.png"))}, {"new", Value(true)}});
  // Calls the singleton directly, because the returned banner gives access to the icon.
  auto banner = ThePublicMedal::sharedSingleton().showTheLittleMedalView(Value(platform::Array{Value(record)}));
  ASSERT_TRUE(banner);
  const auto& icon = banner->iconImageView();
  ASSERT_TRUE(icon.image());
  // The limit is the icon's size in points turned into pixels at the screen's scale; a full decode
  // would have 800 on each side.
  const platform::PixelSides drawn = platform::ImageCache::pixelsDrawn(icon.bounds().size, platform::Screen::main().scale());
  EXPECT_LE(icon.image()->pixelWidth(), drawn.width);
  EXPECT_LE(icon.image()->pixelHeight(), drawn.height);
}

// The server medals a person meets with the fixture servers: in every language each one's name and
// description fit the banner's 230-point labels, at 14 points as the banner sets them. The last one
// on each screen is pictured (gallery/medals_banner_fixture_<size>_<language>.png).
TEST_F(NewMedalBannerTest, TheFixtureServersMedalsFitTheBannerInEveryLanguage) {
  const std::string dispatch =
      platform::testing::resourcesPath() + "/../platform/fixtures/answers/market/medals/dispatch.json";
  const Value answer = platform::parseJSON(platform::files::readText(dispatch).value_or(""));
  const platform::Array medals = answer["medals"].isArray() ? answer["medals"].arrayItems() : platform::Array();
  // A missing or unreadable file ends up as an empty list, and the loops below would then pass
  // without checking a single medal.
  ASSERT_FALSE(medals.empty()) << dispatch;
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    // Set before the page and the banners are built, so that their texts are made in this
    // language.
    useLanguage(language);
    for (double height : {480.0, 568.0}) {
      show(std::make_shared<platform::ViewController>(), height);
      for (const Value& medal : medals) {
        // Built without the singleton, so no flag, store or statistic changes and one medal after
        // another can be tried.
        auto banner = std::make_shared<TheLittleMedalView>(platform::Rect(0, 64, 320, TheLittleMedalView::kHeight));
        const RemoteMedalAbstract served(medal);
        banner->updateTheLittleMedalView(*MedalUiAbstract::uiAbstractWithRemoteMedalAbstract(served));
        navigation->view()->addSubview(banner);
        // Audits the whole window but fails only on cut text; other kinds of finding are let
        // through.
        for (const platform::LayoutFinding& finding : platform::auditLayout(*window)) {
          EXPECT_NE(finding.kind, platform::LayoutFindingKind::CutText)
              << height << " " << language << ": " << platform::describeLayoutFinding(finding);
        }
        // Compares addresses, which works because medal is a reference into the array; a copy
        // would never match.
        if (&medal == &medals.back()) {
          const std::string size = height > 480 ? "568" : "480";
          EXPECT_TRUE(platform::renderScreenToPNG(
              platform::testing::galleryPicturePath("medals_banner_fixture_" + size + "_" + language + ".png")));
        }
        // Leaves one banner at a time in the window, so a finding belongs to the medal being
        // tried.
        banner->removeFromSuperview();
      }
    }
  }
}

}  // namespace
