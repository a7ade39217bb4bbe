/*
 * Lays out a page whose button puts a name on the pasteboard and then opens a link, and runs a
 * strip that fades in over the window and later takes itself away. The page's link, name and type
 * must be in place before its view loads, because configSubviews reads the type and the name once
 * while building the text. The strip keeps no state flag: its alpha alone records whether a show
 * has begun. Both ways of showing it with a time limit end in bannerEaseIn, which schedules the
 * removal and, through it, the call to the delegate.
 */
#include "shell/intro/jump_to_we_chat_view_controller.h"

#include "common/helpers/common.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view_animation.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<JumpToWeChatViewController> JumpToWeChatViewController::initWithUrlString(const std::string& url,
                                                                                          const std::string& weChatName,
                                                                                          int vcType) {
  // The page has to be owned by a shared_ptr from the start: configSubviews calls
  // shared_from_this() when it wires the button.
  auto page = std::make_shared<JumpToWeChatViewController>();
  // Only a link with a scheme counts as one; anything else leaves the page with the store page.
  page->urlWeChat_ = url.find("://") == std::string::npos ? std::string() : url;
  page->strWeChatName_ = weChatName;
  page->vcType_ = vcType;
  return page;
}

void JumpToWeChatViewController::viewDidLoad() { configSubviews(); }

void JumpToWeChatViewController::configSubviews() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  auto container = std::make_shared<platform::View>(Rect(0, 0, screen.width, screen.height - 20));
  const bool tall = common::isIphone5orTouch5();
  std::shared_ptr<platform::Image> background =
      platform::Image::named(tall ? "jumpWeChatBk-iphone5.png" : "jumpWeChatBk-iphone4.png");
  // Without the picture the image view is still created, since the button and the label are placed
  // inside it.
  ivBackground_ = std::make_shared<platform::ImageView>(background ? background->stretchable(1, 1) : nullptr);
  ivBackground_->setFrame(Rect(0, 0, screen.width, screen.height - 64));
  // The button is a subview of this image view, so the image view must accept touches for a tap to
  // reach the button.
  ivBackground_->setUserInteractionEnabled(true);
  container->addSubview(ivBackground_);
  // Centred by halving what the width leaves over: on a screen 320 wide, (320 - 165) / 2 puts the
  // left edge at 77.5.
  btnOpenWeChat_ = std::make_shared<platform::Button>(Rect((screen.width - 165) / 2, tall ? 153 : 138, 165, 39),
                                                      platform::ButtonType::Custom);
  btnOpenWeChat_->setTitle(platform::localizedString("open_wechat"), platform::ControlState::kNormal);
  btnOpenWeChat_->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
  btnOpenWeChat_->setBackgroundImage(platform::Image::named("openWeChatBtn.png"), platform::ControlState::kNormal);
  btnOpenWeChat_->setBackgroundImage(platform::Image::named("openWeChatBtn-.png"),
                                     platform::ControlState::kHighlighted);
  btnOpenWeChat_->addTarget(
      shared_from_this(), "onOpenWeChatPressed:", [this](platform::Control&) { onOpenWeChatPressed(); },
      platform::ControlEvent::kTouchUpInside);
  ivBackground_->addSubview(btnOpenWeChat_);
  textLabel_ = std::make_shared<platform::Label>(Rect((screen.width - 310) / 2, 5, 310, 40));
  textLabel_->setTextColor(Color::whiteColor());
  textLabel_->setFont(platform::Font::boldSystemFont(15));
  textLabel_->setTextAlignment(platform::TextAlignment::Center);
  textLabel_->setNumberOfLines(2);
  textLabel_->setBackgroundColor(Color::clearColor());
  textLabel_->setText(vcType_ == 1 ? platform::localizedString("corvane_wechat_feedback")
                                   : platform::format(platform::localizedString("messagecenter_jumptowechat"),
                                                      {platform::Value(strWeChatName_)}));
  ivBackground_->addSubview(textLabel_);
  view()->addSubview(container);
}

void JumpToWeChatViewController::onOpenWeChatPressed() {
  // Copied before anything is opened, and on both branches, so the name is on the pasteboard even
  // when the store page opens instead.
  platform::Pasteboard::general().setString(strWeChatName_);
  platform::UrlOpener& opener = platform::UrlOpener::shared();
  if (!urlWeChat_.empty() && opener.canOpenURL(urlWeChat_)) {
    opener.openURL(urlWeChat_);
  } else {
    opener.openURL(kChatAppStorePage);
  }
}

void JumpToWeChatViewController::onBackPressed() {
  // A page that is not inside a navigation controller has nothing to pop, and the call does
  // nothing.
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

// --- Warning banner -----------------------------------------------------------------------------------

AnimationWarningView::AnimationWarningView() : platform::View(platform::Screen::main().bounds()) {
  const platform::Size screen = bounds().size;
  setBackgroundColor(Color::clearColor());
  // Switched off for the whole view, so the button laid over everything below takes no taps
  // either.
  setUserInteractionEnabled(false);
  std::shared_ptr<platform::Image> strip = platform::Image::named("warningBanner.png");
  ivBanner_ = std::make_shared<platform::ImageView>(strip ? strip->stretchable(1, 1) : nullptr);
  // Flush with the bottom edge: on a screen 568 high the strip starts at 568 - 25 = 543.
  ivBanner_->setFrame(Rect(0, screen.height - kBannerHeight, screen.width, kBannerHeight));
  // Zero hides the strip and also marks it as not yet shown for the checks in the show methods.
  ivBanner_->setAlpha(0);
  addSubview(ivBanner_);
  auto cover = std::make_shared<platform::Button>(bounds(), platform::ButtonType::Custom);
  cover->setBackgroundColor(Color::whiteColor());
  cover->setAlpha(0.01);
  addSubview(cover);
}

AnimationWarningView::~AnimationWarningView() = default;

void AnimationWarningView::bannerEaseInOnYBottom(int distance) {
  // Checked here as well as in bannerEaseIn, because by then the frame would already have moved
  // under a strip that is showing.
  if (ivBanner_->alpha() == 1) return;
  const platform::Size screen = bounds().size;
  // A larger distance raises the strip: with a height of 568 and a distance of 50 it starts at
  // 493.
  ivBanner_->setFrame(Rect(0, screen.height - kBannerHeight - distance, screen.width, kBannerHeight));
  bannerEaseIn();
}

void AnimationWarningView::bannerEaseIn() {
  // The animation block sets alpha to 1 when the fade starts, so a second call during the fade
  // returns here and schedules no second removal. A bannerEaseOut before it has the same effect.
  if (ivBanner_->alpha() == 1) return;
  fadeBannerIn(kEaseInSeconds);
  // The delay runs from the start of the fade: of the 1.5 s, 0.5 s go to fading in and 1 s remains
  // at full view.
  platform::performAfterDelay(weak_from_this(), "removeAndJumpToWeChat", platform::Value(), kShownFor,
                              [this] { removeAndJumpToWeChat(); });
}

void AnimationWarningView::bannerEaseOut() {
  if (ivBanner_->alpha() == 1) return;
  fadeBannerIn(kEaseOutSeconds);
}

void AnimationWarningView::fadeBannerIn(double seconds) {
  std::shared_ptr<platform::ImageView> banner = ivBanner_;
  platform::ViewAnimationOptions easeOut;
  easeOut.curve = platform::AnimationCurve::EaseOut;
  // The closure holds the image view itself and not this object, so the fade does not depend on
  // the warning view staying alive.
  platform::View::animate(seconds, 0, easeOut, [banner] { banner->setAlpha(1); });
}

void AnimationWarningView::removeAndJumpToWeChat() {
  // The delegate may let go of the banner: keep it until the call returns.
  std::shared_ptr<platform::View> keep = shared_from_this();
  removeFromSuperview();
  // Called after the removal, so the delegate finds the banner already out of its window. The
  // delegate is held weakly; if it is gone, the banner ends without telling anyone.
  if (auto listener = delegate_.lock()) listener->animationWarningDidFinished();
}
