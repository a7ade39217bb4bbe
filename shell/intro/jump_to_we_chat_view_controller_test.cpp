#include "shell/intro/jump_to_we_chat_view_controller.h"

#include <gtest/gtest.h>

#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"

namespace {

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
    platform::Pasteboard::general().setString("something else");
    auto page = JumpToWeChatViewController::initWithUrlString(c.url, "corvane", c.type);
    page->view();
    EXPECT_EQ(page->textLabel()->text(), c.text);
    page->onOpenWeChatPressed();
    EXPECT_EQ(platform::Pasteboard::general().string(), "corvane");
    ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), c.opened);
  }
}

TEST(AnimationWarningTest, TheBannerTakesNoTouchesAndEndsOnceAfterItsTime) {
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto probe = std::make_shared<WarningBannerProbe>();
  auto banner = std::make_shared<AnimationWarningView>();
  banner->setDelegate(probe);
  window->addSubview(banner);
  EXPECT_FALSE(banner->isUserInteractionEnabled()) << "the screen below keeps working";
  banner->bannerEaseInOnYBottom(0);
  banner->bannerEaseInOnYBottom(0);
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_EQ(banner->ivBanner()->alpha(), 1);
  EXPECT_TRUE(banner->superview());
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_FALSE(banner->superview());
  EXPECT_EQ(probe->finished, 1);
  platform::RunLoop::main().advanceBy(3);
  EXPECT_EQ(probe->finished, 1) << "a second show request during the first is ignored";
}

}  // namespace
