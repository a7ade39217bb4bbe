#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "shell/context/cvn_app.h"
#include "shell/intro/eula_view_controllers.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/intro/new_introduction_view_controller.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tiled_image_view.h"
#include "platform/ui/timing_function.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace {

using platform::Value;

void useCleaningSwitch(bool on) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(Value(platform::Dictionary{{"i.s.c", Value(on ? 1 : 0)}})));
}

void acceptAgreement(bool accepted) {
  platform::UserDefaults::standard().setBool(accepted, IntroductionEulaView::kAcceptedKey);
}

class IntroductionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    useCleaningSwitch(false);
  }
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
};

TEST_F(IntroductionTest, ThePageSetsFollowTheAgreementAndTheCleaningSwitch) {
  struct Case {
    bool accepted;
    bool clean;
    std::vector<std::string> pages;
    std::size_t ending;
  };
  const Case cases[] = {
      {false, false, {"StateIntroductView", "IntroductionEulaView"}, 1},
      {false,
       true,
       {"StateIntroductView", "ChargeIntroductView", "ClearIntroductView", "NewClearIntroductView",
        "IntroductionEulaView"},
       4},
      {true, false, {"StateIntroductView"}, 0},
      {true, true, {"StateIntroductView", "ChargeIntroductView", "ClearIntroductView", "NewClearIntroductView"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "accepted " << c.accepted << ", cleaning " << c.clean);
    acceptAgreement(c.accepted);
    useCleaningSwitch(c.clean);
    auto pager = NewIntroductionViewController::create();
    std::vector<std::string> names;
    for (const auto& page : pager->viewArray()) {
      const std::string mangled = typeid(*page).name();
      for (const char* name : {"StateIntroductView", "ChargeIntroductView", "NewClearIntroductView",
                               "ClearIntroductView", "IntroductionEulaView"}) {
        if (mangled.find(name) != std::string::npos) {
          names.emplace_back(name);
          break;
        }
      }
    }
    EXPECT_EQ(names, c.pages);
    ASSERT_LT(c.ending, pager->viewArray().size());
    EXPECT_EQ(pager->endingPage(), pager->viewArray()[c.ending].get());
    for (std::size_t index = 0; index < pager->viewArray().size(); ++index) {
      EXPECT_EQ(pager->viewArray()[index]->startButton() != nullptr, index == c.ending) << "page " << index;
    }
    EXPECT_EQ(pager->pageControl()->numberOfPages(), static_cast<int>(c.pages.size()));
    EXPECT_TRUE(pager->viewArray()[0]->isAppeared()) << "the first page plays at once";
    EXPECT_EQ(pager->introducScrollView()->contentSize().width, 320.0 * c.pages.size());
    const double lastOffset = 320.0 * (c.pages.size() - 1);
    pager->changeBackImageFrame(lastOffset);
    EXPECT_DOUBLE_EQ(pager->backImageView()->frame().maxX(), 320) << "the background ends with the last page";
  }
}

// The most a channel of a pixel may differ from the whole picture's: none where the background
// is drawn at its own size or at a half or a third, two levels at five sixths (four pages), where
// pixman's fixed-point scale drifts.
TEST_F(IntroductionTest, TheBackgroundHoldsTheScreensTilesAndDrawsAsTheWholePicture) {
  struct Case {
    bool accepted;
    bool clean;
    int levels;
  };
  const Case cases[] = {{false, true, 0}, {false, false, 0}, {true, false, 0}, {true, true, 2}};
  std::shared_ptr<platform::Image> whole = platform::Image::named("introduct_back.jpg");
  ASSERT_TRUE(whole);
  for (const Case& c : cases) {
    acceptAgreement(c.accepted);
    useCleaningSwitch(c.clean);
    auto pager = NewIntroductionViewController::create();
    window->addSubview(pager->view());
    pager->introducScrollView()->setHidden(true);
    pager->pageControl()->setHidden(true);
    const std::size_t pages = pager->viewArray().size();
    for (double offset = 0; offset <= 320.0 * static_cast<double>(pages - 1); offset += 250.5) {
      SCOPED_TRACE(testing::Message() << pages << " pages at offset " << offset);
      pager->changeBackImageFrame(offset);
      const platform::TiledImageView& back = *pager->backImageView();
      EXPECT_LE(back.heldRect().width(), 320 + 32) << "a screen, out to whole tiles";
      EXPECT_LE(back.heldBytes(), std::size_t{(640 + 64) * 1136 * 4});
      auto screen = std::make_shared<platform::View>(pager->view()->frame());
      auto reference = std::make_shared<platform::ImageView>(whole);
      reference->setFrame(back.frame());
      screen->addSubview(reference);
      const platform::PixelBuffer expected = platform::renderView(*screen)->pixels();
      const platform::PixelBuffer drawn = platform::renderView(*pager->view())->pixels();
      ASSERT_EQ(drawn.bytes.size(), expected.bytes.size());
      int most = 0;
      for (std::size_t at = 0; at < drawn.bytes.size(); ++at) most = std::max(most, std::abs(drawn.bytes[at] - expected.bytes[at]));
      EXPECT_LE(most, c.levels);
    }
    pager->view()->removeFromSuperview();
  }
}

TEST_F(IntroductionTest, TheOverlayWaitsForTheLaunchPictureAndGoesWhenThePagerEnds) {
  acceptAgreement(true);
  ASSERT_EQ(LaunchingImagesManager::sharedSingleton().showLaunchingImages("Default.png"), 0);
  bool showingWhenTold = true;
  int told = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, IntroductionMaskLayer::kWillHide, nullptr,
                                                            [&](const platform::Notification&) {
                                                              ++told;
                                                              showingWhenTold = IntroductionMaskLayer::isShowing();
                                                            });
  ASSERT_TRUE(IntroductionMaskLayer::shouldShowIntroduction());
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(IntroductionMaskLayer::kDecidedKey));
  std::weak_ptr<IntroductionMaskLayer> overlay;
  {
    auto layer = std::make_shared<IntroductionMaskLayer>();
    layer->startObserving();
    overlay = layer;
  }
  ASSERT_FALSE(overlay.expired()) << "the waiting overlay keeps itself";
  EXPECT_FALSE(IntroductionMaskLayer::isShowing()) << "waits for the launch picture";
  LaunchingImagesManager::sharedSingleton().hideLaunchingImages(true);
  platform::RunLoop::main().advanceBy(0.01);
  EXPECT_TRUE(IntroductionMaskLayer::isShowing()) << "as the launch picture begins to fade";
  platform::testing::settleFor(1);
  std::shared_ptr<NewIntroductionViewController> pager = overlay.lock()->uiBigImageView();
  ASSERT_TRUE(pager);
  EXPECT_EQ(pager->view()->superview().get(), window.get());
  ASSERT_TRUE(pager->viewArray()[0]->startButton());
  pager->startRightNowInMedalView();
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_FALSE(IntroductionMaskLayer::isShowing());
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(showingWhenTold);
  EXPECT_TRUE(overlay.expired()) << "the overlay ends with the introduction";
  EXPECT_FALSE(IntroductionMaskLayer::shouldShowIntroduction()) << "once per installation";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A signal to end while the overlay waits: the program's end runs the hide the launch queued, once
// the window has gone, and the introduction is not built for no one to see.
TEST_F(IntroductionTest, TheProgramsEndLeavesTheWaitingOverlayUnbuilt) {
  ASSERT_EQ(LaunchingImagesManager::sharedSingleton().showLaunchingImages("Default.png"), 0);
  auto layer = std::make_shared<IntroductionMaskLayer>();
  layer->startObserving();
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
  LaunchingImagesManager::sharedSingleton().hideLaunchingImages(true);
  platform::testing::settleFor(1);
  EXPECT_FALSE(IntroductionMaskLayer::isShowing());
  EXPECT_FALSE(layer->uiBigImageView()) << "no pager built";
}

TEST_F(IntroductionTest, WithoutALaunchPictureTheIntroductionShowsAtOnce) {
  auto layer = std::make_shared<IntroductionMaskLayer>();
  layer->startObserving();
  EXPECT_TRUE(IntroductionMaskLayer::isShowing()) << "no notification will come";
  ASSERT_TRUE(layer->uiBigImageView());
  layer->die();
  EXPECT_FALSE(IntroductionMaskLayer::isShowing());
}

// A test ends with the reset; an overlay still up must not outlive it (it keeps itself while up).
TEST_F(IntroductionTest, AnOverlayStillUpGoesWithTheReset) {
  std::weak_ptr<IntroductionMaskLayer> left;
  std::weak_ptr<NewIntroductionViewController> pager;
  {
    auto layer = std::make_shared<IntroductionMaskLayer>();
    layer->startObserving();
    left = layer;
    pager = layer->uiBigImageView();
  }
  ASSERT_FALSE(left.expired()) << "the overlay keeps itself while it shows";
  platform::resetAll();
  EXPECT_TRUE(left.expired());
  EXPECT_TRUE(pager.expired());
  EXPECT_FALSE(IntroductionMaskLayer::isShowing());
}

// The decision is taken once per installation: a user who quits while the introduction is up, the
// agreement not accepted, does not see it at the next launch; opened from the settings it still
// ends on the agreement page. Any value under "enterTimes" keeps it away and stores nothing.
TEST_F(IntroductionTest, TheIntroductionIsDecidedOncePerInstallation) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  EXPECT_TRUE(IntroductionMaskLayer::shouldShowIntroduction());
  EXPECT_FALSE(IntroductionMaskLayer::shouldShowIntroduction()) << "quit with the introduction up: not shown again";
  EXPECT_FALSE(IntroductionEulaView::isUserAcceptedEula());
  auto fromSettings = NewIntroductionViewController::create();
  ASSERT_TRUE(fromSettings->eulaView());
  EXPECT_EQ(fromSettings->endingPage(), fromSettings->eulaView().get());
  defaults.removeObjectForKey(IntroductionMaskLayer::kDecidedKey);
  defaults.setObject(Value(3), IntroductionMaskLayer::kEnterTimesKey);
  EXPECT_FALSE(IntroductionMaskLayer::shouldShowIntroduction());
  EXPECT_TRUE(defaults.objectForKey(IntroductionMaskLayer::kDecidedKey).isNil());
}

TEST_F(IntroductionTest, OnlyTheTickedBoxAndTheStartButtonAcceptTheAgreement) {
  auto pager = NewIntroductionViewController::create();
  std::shared_ptr<IntroductionEulaView> eula = pager->eulaView();
  ASSERT_TRUE(eula);
  EXPECT_TRUE(eula->eulaSelectedFlag()) << "the box starts ticked";
  eula->userSwitchEulaState();
  EXPECT_FALSE(eula->acceptEulaButton()->isSelected());
  EXPECT_FALSE(eula->startButton()->isUserInteractionEnabled());
  EXPECT_EQ(eula->startButton()->backgroundImageForState(platform::ControlState::kNormal)->size(),
            platform::Image::named("introduct_medal_start_disabled.png")->stretchable(70, 20)->size());
  eula->startRightNow();
  EXPECT_FALSE(IntroductionEulaView::isUserAcceptedEula()) << "no consent, nothing stored";
  eula->userSwitchEulaState();
  EXPECT_TRUE(eula->startButton()->isUserInteractionEnabled());
  window->addSubview(pager->view());
  eula->startRightNow();
  EXPECT_TRUE(IntroductionEulaView::isUserAcceptedEula());
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(pager->view()->superview(), nullptr) << "without a delegate the pager only slides away";
}

// The transition on the window's layer, or none.
std::shared_ptr<const platform::TransitionAnimation> windowTransition(const platform::Window& window) {
  return std::dynamic_pointer_cast<const platform::TransitionAnimation>(window.layer().animationForKey(kEulaTextTransitionKey));
}

TEST_F(IntroductionTest, TheAgreementsTextIsPushedInFromTheRightAndOutToTheLeft) {
  auto pager = NewIntroductionViewController::create();
  window->addSubview(pager->view());
  pager->introducScrollView()->setContentOffset({IntroductBaseView::kPageWidth, 0}, false);  // the agreement page
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*pager->eulaView()->eulaLinkButton()));
  auto text = std::dynamic_pointer_cast<IntroductionEulaViewController>(pager->presentedViewController());
  ASSERT_TRUE(text);
  std::shared_ptr<const platform::TransitionAnimation> in = windowTransition(*window);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->type, platform::TransitionType::Push);
  EXPECT_EQ(in->subtype, platform::TransitionSubtype::FromRight);
  EXPECT_EQ(in->duration, 0.3);
  EXPECT_EQ(in->timingFunction, platform::TimingFunction::linear());
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(windowTransition(*window)) << "taken off once done";

  std::shared_ptr<platform::Toolbar> bar;
  for (const auto& view : text->view()->subviews()) {
    if (auto found = std::dynamic_pointer_cast<platform::Toolbar>(view)) bar = found;
  }
  ASSERT_TRUE(bar);
  platform::TouchDispatcher::shared().tap(*bar->items().front()->customView());
  EXPECT_FALSE(pager->presentedViewController());
  std::shared_ptr<const platform::TransitionAnimation> out = windowTransition(*window);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->subtype, platform::TransitionSubtype::FromLeft);
  EXPECT_EQ(out->timingFunction, platform::TimingFunction::easeInEaseOut());
}

class CountingStartRightNow : public StartRightNowDelegate {
 public:
  void startRightNowInMedalView() override { ++started; }
  int started = 0;
};

TEST_F(IntroductionTest, TheMedalPageTurnsItsLightAndItsStartButtonTellsItsDelegate) {
  auto page = std::make_shared<MedalIntroductView>(platform::Rect(0, 0, 320, 568), true);
  window->addSubview(page);
  CountingStartRightNow delegate;
  page->setDelegate(&delegate);
  ASSERT_TRUE(page->startButton());
  EXPECT_EQ(page->keyWordLabel()->text(), platform::localizedString("introduct_keyword_medal"));
  EXPECT_NE(page->keyWordLabel()->text(), "introduct_keyword_medal");

  platform::RunLoop::main().advanceBy(0.505);
  EXPECT_NEAR(page->lightAngle(), 30 * M_PI / 180, 1e-9) << "a degree every 1/60 s";
  EXPECT_NEAR(page->lightImageView()->transform().b, std::sin(page->lightAngle()), 1e-9);
  EXPECT_EQ(page->keyWordLabel()->alpha(), 0) << "the caption waits for showUI";
  page->showUI();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(page->keyWordLabel()->alpha(), 1);
  EXPECT_TRUE(page->isAppeared());

  platform::testing::UserPath user;
  user.tap(*page->startButton());
  EXPECT_EQ(delegate.started, 1);
  page->setDelegate(nullptr);
  user.tap(*page->startButton());  // nobody to tell: nothing happens
  EXPECT_EQ(delegate.started, 1);

  // Released, the page takes its timer with it: nothing is left on the loop for it.
  std::weak_ptr<MedalIntroductView> gone = page;
  page->removeFromSuperview();
  page.reset();
  EXPECT_TRUE(gone.expired());
  platform::RunLoop::main().advanceBy(1);

  EXPECT_FALSE(MedalIntroductView(platform::Rect(0, 0, 320, 480), false).startButton());
}

// Where a view is drawn now, part way through its animations.
platform::Rect shownFrame(const platform::View& view) { return view.layer().presentation().frame(); }

void useScreen(double height) {
  ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
  platform::Screen::setMainBounds({320, height});
}

// The state page plays as the pager loads: row 1 grows from the page's centre over 0.6 s, row 2
// starts 0.2 s after it and row 3 0.2 s after that, each to 223 wide from x 48, at y 210, 255 and
// 300 on either screen, with the start button (the agreement accepted) or without.
TEST_F(IntroductionTest, TheStatePageGrowsItsRowsFromTheCentreOneAfterAnother) {
  const double tops[] = {210, 255, 300};
  for (const double height : {480.0, 568.0}) {
    for (const bool accepted : {false, true}) {
      SCOPED_TRACE(testing::Message() << height << " high, accepted " << accepted);
      useScreen(height);
      acceptAgreement(accepted);
      auto pager = NewIntroductionViewController::create();
      window->addSubview(pager->view());
      auto state = std::dynamic_pointer_cast<StateIntroductView>(pager->viewArray()[0]);
      ASSERT_TRUE(state);
      EXPECT_EQ(state->startButton() != nullptr, accepted);
      auto width = [&state](int row) { return shownFrame(*state->imageView(row)).size.width; };
      for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(shownFrame(*state->imageView(row)), platform::Rect(160, tops[row], 0, 46)) << "row " << row + 1;
      }
      platform::RunLoop::main().advanceBy(0.1);
      EXPECT_GT(width(0), 0);
      EXPECT_EQ(width(1), 0);
      platform::RunLoop::main().advanceBy(0.2);
      EXPECT_GT(width(1), 0) << "0.2 s after row 1";
      EXPECT_EQ(width(2), 0);
      platform::RunLoop::main().advanceBy(0.2);
      EXPECT_GT(width(2), 0) << "0.2 s after row 2";
      EXPECT_LT(width(0), 223) << "over 0.6 s";
      platform::RunLoop::main().advanceBy(0.6);
      for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(shownFrame(*state->imageView(row)), platform::Rect(48, tops[row], 223, 46)) << "row " << row + 1;
      }
      pager->view()->removeFromSuperview();
    }
  }
}

// The charge page, the first time a swipe brings it to rest: the plug fades in rising from y 430 to
// 303 behind the phone, then the tap circle moves inside the phone from (120, 200) to (90, 70),
// then the charging screen fades in over it; 0.5 s each.
TEST_F(IntroductionTest, TheChargePagePlaysItsThreeStepsWhenASwipeFirstBringsItToRest) {
  for (const double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    useScreen(height);
    acceptAgreement(true);
    useCleaningSwitch(true);
    auto pager = NewIntroductionViewController::create();
    window->addSubview(pager->view());
    auto charge = std::dynamic_pointer_cast<ChargeIntroductView>(pager->viewArray()[1]);
    ASSERT_TRUE(charge);
    const platform::View& plug = *charge->plugImageView();
    const platform::View& circle = *charge->buttonImageView();
    const platform::View& screen = *charge->chargeImageView();
    const auto& pictures = charge->subviews();
    const auto at = [&pictures](const platform::View& view) {
      return std::distance(pictures.begin(), std::find_if(pictures.begin(), pictures.end(),
                                                          [&view](const auto& each) { return each.get() == &view; }));
    };
    EXPECT_LT(at(plug), at(*charge->stateImageView())) << "the plug lies behind the phone";
    EXPECT_EQ(circle.superview(), charge->stateImageView());
    EXPECT_EQ(plug.frame(), platform::Rect(140, 430, 40, 110));

    ASSERT_TRUE(platform::testing::UserPath().drag(*pager->introducScrollView(), {-200, 0}));
    for (int step = 0; step < 60 && !charge->isAppeared(); ++step) platform::RunLoop::main().advanceBy(0.02);
    ASSERT_TRUE(charge->isAppeared());
    EXPECT_GT(shownFrame(plug).origin.y, 420);
    EXPECT_EQ(shownFrame(circle), platform::Rect(120, 200, 20, 20));
    platform::RunLoop::main().advanceBy(0.5);
    EXPECT_EQ(shownFrame(plug), platform::Rect(140, 303, 40, 110));
    EXPECT_EQ(plug.layer().presentation().opacity, 1);
    EXPECT_EQ(screen.layer().presentation().opacity, 0);
    platform::RunLoop::main().advanceBy(0.52);
    EXPECT_EQ(shownFrame(circle), platform::Rect(90, 70, 20, 20));
    platform::RunLoop::main().advanceBy(0.52);
    EXPECT_EQ(screen.layer().presentation().opacity, 1);
    pager->view()->removeFromSuperview();
  }
}

TEST_F(IntroductionTest, TheIndicatorsPageScrollsThereAndThePagePlaysOnArrival) {
  acceptAgreement(false);
  useCleaningSwitch(true);
  auto pager = NewIntroductionViewController::create();
  window->addSubview(pager->view());
  ASSERT_EQ(pager->viewArray().size(), 5u);
  pager->pageControl()->setCurrentPage(2);
  pager->onPageControlEventValueChanged();
  EXPECT_EQ(pager->pageControl()->currentPage(), 2) << "the dot stays where it was put";
  EXPECT_FALSE(pager->viewArray()[2]->isAppeared()) << "still on its way";
  platform::testing::settleFor(1, 0.05);
  EXPECT_DOUBLE_EQ(pager->introducScrollView()->contentOffset().x, 640);
  EXPECT_EQ(pager->pageControl()->currentPage(), 2);
  EXPECT_EQ(pager->touchedPosition(), 2);
  EXPECT_TRUE(pager->viewArray()[2]->isAppeared());
  EXPECT_FALSE(pager->viewArray()[1]->isAppeared()) << "passed over, not rested on";
  EXPECT_DOUBLE_EQ(pager->backImageView()->frame().origin.x, -320) << "the background at half speed";
}

TEST(EulaFileTest, TheIntroductionComparesTheWholeLanguageAndTheSettingsItsBeginning) {
  EXPECT_EQ(introductionEulaFileFor("zh-Hans"), "EULA_zh");
  EXPECT_EQ(introductionEulaFileFor("zh-Hant"), "EULA_tw");
  EXPECT_EQ(introductionEulaFileFor("zh-Hans-CN"), "EULA_enus");
  EXPECT_EQ(introductionEulaFileFor("ja"), "EULA_enus");
  const std::pair<const char*, const char*> settings[] = {
      {"zh-Hans-CN", "EULA_zh"}, {"zh-Hant", "EULA_tw"}, {"en", ""}, {"ja", ""}};
  for (const auto& [language, file] : settings) {
    platform::Languages::setPreferred({language});
    EXPECT_EQ(settingsEulaFile(), file) << language;
  }
  EXPECT_FALSE(eulaFileURL("EULA_zh").empty());
  EXPECT_TRUE(eulaFileURL("EULA_nowhere").empty());
}

// The agreement opened from the first run's link: its view is loaded as high as the application
// frame and then takes the height it is shown at; its top bar stays at the top (as a tool bar it
// kept to the foot and moved off the screen or down over the text) and the text fills the rest.
TEST(IntroductionEulaPageTest, TheTopBarStaysAtTheTopWhateverHeightThePageTakes) {
  for (const double height : {460.0, 548.0, 568.0}) {
    auto page = IntroductionEulaViewController::create();
    page->view()->setFrame(platform::Rect(0, 0, 320, height));
    std::shared_ptr<platform::View> bar;
    for (const auto& view : page->view()->subviews()) {
      if (std::dynamic_pointer_cast<platform::Toolbar>(view)) bar = view;
    }
    ASSERT_TRUE(bar) << height;
    EXPECT_EQ(bar->frame(), platform::Rect(0, 0, 320, 44)) << height;
    EXPECT_EQ(page->webView()->frame(), platform::Rect(0, 44, 320, height - 44)) << height;
  }
}

}  // namespace

// The per-version record: a version is unseen once, then seen; another version is unseen again, and
// the record keeps both.
TEST(IntroductionVersions, EachInternalVersionIsUnseenOnceThenSeen) {
  CvnApp::currentApp().initialize();
  EXPECT_FALSE(IntroductionMaskLayer::isShowedWithThisVersion());
  EXPECT_TRUE(IntroductionMaskLayer::isShowedWithThisVersion());
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  platform::Value record = defaults.dictionaryForKey(IntroductionMaskLayer::kVersionsKey);
  record.set("0.0.1", platform::Value(true));
  record.remove(CvnApp::currentApp().appInternalVersion());
  defaults.setObject(record, IntroductionMaskLayer::kVersionsKey);
  EXPECT_FALSE(IntroductionMaskLayer::isShowedWithThisVersion()) << "the running version is not in the record";
  const platform::Value kept = defaults.dictionaryForKey(IntroductionMaskLayer::kVersionsKey);
  EXPECT_EQ(kept["0.0.1"], platform::Value(true));
  EXPECT_EQ(kept[CvnApp::currentApp().appInternalVersion()], platform::Value(true));
}
