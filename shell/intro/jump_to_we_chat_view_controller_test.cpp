/*
 * Checks the page's text, pasteboard and opened link case by case, and the warning banner's timing
 * by moving the main run loop's clock by hand. The banner tests share a fixture that puts a new
 * banner into a visible window and counts the delegate's calls. They read the layer's presentation
 * for what is on screen in mid-fade, since the view's own alpha already holds the final value once
 * a fade has begun.
 */
#include "shell/intro/jump_to_we_chat_view_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/timing_function.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

// Counts the calls instead of setting a flag, so that a banner ending twice is noticed.
class WarningBannerProbe : public AnimationWarningViewDelegate {
 public:
  void animationWarningDidFinished() override { ++finished; }
  int finished = 0;
};

TEST(JumpToWeChatTest, TheTextFollowsTheTypeAndTheButtonCopiesTheNameWhereverItLeads) {
  struct Case {
    int type;
    std::string url;
    bool installed;
    std::string text;
    std::string opened;
  };
  const std::string follow = "weixin://follow/corvane";
  // The third case has the scheme installed and still expects the store page, which shows that the
  // link's form decides there and not the missing application.
  const Case cases[] = {
      {1, follow, true, platform::localizedString("corvane_wechat_feedback"), follow},
      {0, follow, false,
       platform::format(platform::localizedString("messagecenter_jumptowechat"), {platform::Value("corvane")}),
       JumpToWeChatViewController::kChatAppStorePage},
      {0, "not a link", true,
       platform::format(platform::localizedString("messagecenter_jumptowechat"), {platform::Value("corvane")}),
       JumpToWeChatViewController::kChatAppStorePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    platform::UrlOpener::shared().setInstalledSchemes(c.installed ? std::set<std::string>{"weixin"}
                                                                  : std::set<std::string>{});
    // Overwritten in each round, so that a name left by the round before cannot satisfy the check
    // below.
    platform::Pasteboard::general().setString("something else");
    auto page = JumpToWeChatViewController::initWithUrlString(c.url, "corvane", c.type);
    // Called for its effect: asking for the view loads it, and the label read on the next line is
    // created during that load.
    page->view();
    EXPECT_EQ(page->textLabel()->text(), c.text);
    page->onOpenWeChatPressed();
    EXPECT_EQ(platform::Pasteboard::general().string(), "corvane");
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), c.opened);
  }
}

// A banner in a shown window, telling its probe when it ends.
class AnimationWarningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    // The banner keeps only a weak reference to its delegate; the fixture's probe member keeps it
    // alive for the whole test.
    banner->setDelegate(probe);
    window->addSubview(banner);
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<WarningBannerProbe> probe = std::make_shared<WarningBannerProbe>();
  std::shared_ptr<AnimationWarningView> banner = std::make_shared<AnimationWarningView>();
};

TEST_F(AnimationWarningTest, TheBannerTakesNoTouchesAndEndsOnceAfterItsTime) {
  EXPECT_FALSE(banner->isUserInteractionEnabled()) << "the screen below keeps working";
  // A button of the screen below, where the banner shows.
  auto below = std::make_shared<platform::Button>(banner->ivBanner()->frame(), platform::ButtonType::Custom);
  int pressed = 0;
  below->addTarget(
      probe, "pressed", [&pressed](platform::Control&) { ++pressed; }, platform::ControlEvent::kTouchUpInside);
  // Index 0 puts the button behind the banner, so a tap has to pass through the banner to reach
  // it.
  window->insertSubview(below, 0);
  banner->bannerEaseInOnYBottom(0);
  // The first call has already set alpha to 1, so this one must neither restart the fade nor
  // schedule a second end.
  banner->bannerEaseInOnYBottom(0);
  // At 0.6 s the 0.5 s fade is over and the removal at 1.5 s is still to come.
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_EQ(banner->ivBanner()->alpha(), 1);
  EXPECT_EQ(platform::TouchDispatcher::shared().tap(*below), below) << "the tap reaches the screen below";
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(banner->superview());
  // The clock now stands at 1.6 s, just past the removal.
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_FALSE(banner->superview());
  EXPECT_EQ(probe->finished, 1);
  // Long enough for a removal scheduled by the second call to show up as a second count.
  platform::RunLoop::main().advanceBy(3);
  EXPECT_EQ(probe->finished, 1) << "a second show request during the first is ignored";
}

// Shown where it stands: the banner keeps its place, fades in over 0.5 s and ends 1.5 s after the
// show began, telling its delegate once.
TEST_F(AnimationWarningTest, TheBannerCanBeShownWhereItStands) {
  // A place the banner would not take by itself, so any move back to the bottom edge shows in the
  // frame.
  const platform::Rect raised(0, 100, 320, AnimationWarningView::kBannerHeight);
  banner->ivBanner()->setFrame(raised);
  banner->bannerEaseIn();
  banner->bannerEaseInOnYBottom(0);
  EXPECT_EQ(banner->ivBanner()->frame(), raised) << "a second show does not move it";
  auto fade = banner->ivBanner()->layer().animationForKey("opacity");
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->duration, AnimationWarningView::kEaseInSeconds);
  EXPECT_EQ(fade->timingFunction, platform::TimingFunction::easeOut());
  // The two steps enclose the end: 1.4 s is still before it, and 0.2 s later, at 1.6 s, it has
  // passed.
  platform::RunLoop::main().advanceBy(AnimationWarningView::kShownFor - 0.1);
  EXPECT_EQ(banner->ivBanner()->layer().presentation().opacity, 1);
  EXPECT_TRUE(banner->superview());
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_FALSE(banner->superview());
  EXPECT_EQ(probe->finished, 1);
}

// Brought to full view over 0.3 s when it is not, and left alone when it is; it neither ends the
// banner nor tells the delegate.
TEST_F(AnimationWarningTest, EasingOutBringsTheBannerToFullViewAndNoFurther) {
  banner->bannerEaseOut();
  auto fade = banner->ivBanner()->layer().animationForKey("opacity");
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->duration, AnimationWarningView::kEaseOutSeconds);
  EXPECT_EQ(fade->timingFunction, platform::TimingFunction::easeOut());
  // Half of the 0.3 s fade. Only a value strictly between 0 and 1 is expected, because the curve
  // is not linear.
  platform::RunLoop::main().advanceBy(0.15);
  const double halfway = banner->ivBanner()->layer().presentation().opacity;
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  // Brings the total to 0.35 s, past the end of the fade.
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(banner->ivBanner()->layer().presentation().opacity, 1);
  EXPECT_FALSE(banner->ivBanner()->layer().hasAnimations());

  banner->bannerEaseOut();
  EXPECT_FALSE(banner->ivBanner()->layer().hasAnimations()) << "fully shown: nothing to do";
  // Twice the time after which bannerEaseIn would have removed the banner; it stays because
  // bannerEaseOut schedules nothing.
  platform::RunLoop::main().advanceBy(3);
  EXPECT_TRUE(banner->superview());
  EXPECT_EQ(probe->finished, 0);
}

}  // namespace
