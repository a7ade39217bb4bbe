/*
 * Shows a banner whose content sits on one button, and slides that button in and out of a clipped
 * frame. The owner fills it with updateTheLittleMedalView() and starts it with addAnimation(),
 * which also sets the timer for the slide-out. The timer and a tap both end in
 * hiddenMedalViewAnimation(), which removes the view when the slide is done. bIsJump_ is set by a
 * tap and turns the later timer call into a no-op. The tap also schedules the page jump, which
 * looks up the visible page first.
 */
#include "medals/screens/the_little_medal_view.h"

#include "common/helpers/web_image_views.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/store/medal_ui_abstract.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"

using platform::Rect;

namespace {

constexpr double kSlideInSeconds = 0.24;
constexpr double kSlideOutSeconds = 0.12;
constexpr const char* kClickEvent = "medalClickDown?jumpToMedalView";

std::shared_ptr<platform::Label> bannerLabel(const Rect& frame, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(platform::Color::fromRGB255(63, 22, 5));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowOffset({0, 1});
  return label;
}

// The last page of the selected tab's navigation stack.
std::shared_ptr<platform::ViewController> visiblePage() {
  // Unwraps the root in two optional steps, tab bar and then navigation stack; a root that is
  // neither is returned as it is. Without a key window the result is null.
  auto window = platform::Window::keyWindow();
  if (!window) return nullptr;
  auto root = std::dynamic_pointer_cast<platform::ViewController>(window->rootViewController());
  if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root)) root = tabs->selectedViewController();
  if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root)) {
    return navigation->topViewController();
  }
  return root;
}

}  // namespace

TheLittleMedalView::TheLittleMedalView(const Rect& frame) : View(frame) {
  // Clipping hides the button while it is parked above the frame at y = -54; without it the
  // content would show there.
  setClipsToBounds(true);
  setBackgroundColor(platform::Color::clearColor());
  backGroundButton_ = std::make_shared<platform::Button>(Rect(0, 0, 320, kHeight));
  backGroundButton_->setBackgroundImage(platform::Image::named("medalBackground.png"), platform::ControlState::kNormal);
  backGroundButton_->addTarget(this, "medalClickDown:", [this](platform::Control&) { medalClickDown(); },
                               platform::ControlEvent::kTouchUpInside);
  addSubview(backGroundButton_);
  const double height = frame.size.height;
  // The icon and labels are children of the button, so they move with it. In a 54 high frame the
  // icon lies at y = 5, the name at about 6.7 and the description at about 24.3.
  iconImageView_ = std::make_shared<platform::ImageView>(Rect(3, (height - 38) / 2 - 3, 38, 38));
  backGroundButton_->addSubview(iconImageView_);
  nameLabel_ = bannerLabel(Rect(44, (height - 34) / 3, 230, 17), platform::Font::boldSystemFont(14));
  backGroundButton_->addSubview(nameLabel_);
  descriptionLabel_ = bannerLabel(Rect(44, 2 * (height - 34) / 3 + 11, 230, 17), platform::Font::systemFont(14));
  backGroundButton_->addSubview(descriptionLabel_);
  // Added to the banner itself and not to the button, so the shadow stays in place while the
  // content slides beneath it.
  auto shadow = std::make_shared<platform::ImageView>(platform::Image::named("medal_pop_shadow.png"));
  shadow->setFrame(Rect(0, 0, 320, 3));
  addSubview(shadow);
}

void TheLittleMedalView::updateTheLittleMedalView(const MedalUiAbstract& medal) {
  // The picture is requested for the pixel size at which the icon view shows it.
  iconImageView_->setImage(medal.image(UIImageView_MyWebCache::pixelsShown(*iconImageView_)));
  descriptionLabel_->setText(medal.strDescription());
  nameLabel_->setText(platform::format(platform::localizedString("medal_get"), {platform::Value(medal.name())}));
}

void TheLittleMedalView::addAnimation() {
  showMedalViewAnimation();
  // The 15 s run from the start of the slide-in, so the banner rests fully open for about 14.76 s.
  platform::performAfterDelay(weakSelf_.get(), "removeThisView", platform::Value(), kShowSeconds,
                              [this] { removeThisView(); });
}

void TheLittleMedalView::removeThisView() { hiddenMedalViewAnimation(); }

void TheLittleMedalView::showMedalViewAnimation() {
  // Puts the button just above the frame first, so the animation has a start position to move down
  // from.
  backGroundButton_->setFrame(Rect(0, -kHeight, 320, kHeight));
  View::animate(kSlideInSeconds, 0, {.curve = platform::AnimationCurve::EaseIn},
                [this] { backGroundButton_->setFrame(Rect(0, 0, 320, kHeight)); });
}

void TheLittleMedalView::hiddenMedalViewAnimation() {
  // After a tap the banner is already on its way out, so the timer's call stops here.
  if (bIsJump_) return;
  // The completion holds the banner, so it stays alive until it has been removed.
  auto self = shared_from_this();
  View::animate(
      kSlideOutSeconds, 0, {.curve = platform::AnimationCurve::EaseOut},
      [this] { backGroundButton_->setFrame(Rect(0, -backGroundButton_->frame().size.height, 320, kHeight)); },
      [self](bool) { self->removeFromSuperview(); });
}

// Takes the banner away at once, with no slide.
void TheLittleMedalView::closeThisView() { removeFromSuperview(); }

void TheLittleMedalView::medalClickDown() {
  // Must run before bIsJump_ is set, or the guard in it would return and the tapped banner would
  // not slide out.
  hiddenMedalViewAnimation();
  bIsJump_ = true;
  // The banner leaves its superview before the jump: the jump holds it.
  auto self = std::static_pointer_cast<TheLittleMedalView>(shared_from_this());
  // The delay of 0.13 s is slightly longer than the 0.12 s slide-out, so the banner is gone before
  // the page changes.
  platform::performAfterDelay(this, "jumpToMedalView", platform::Value(), kJumpDelay, [self] { self->jumpToMedalView(); });
  // The tap is reported here, so it counts even when the medals page is already open and no jump
  // follows.
  kGATracker::sharedTracker().trackEvent("Operation", "点击成就", "跳转到成就页面", 1);
  CvnApp::currentApp().logEvent(kClickEvent);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(kClickEvent);
}

void TheLittleMedalView::jumpToMedalView() {
  // Avoids a jump to the page the user is on. A null page fails the cast, so the jump then goes
  // ahead.
  if (std::dynamic_pointer_cast<MedalTableListViewController>(visiblePage())) return;
  AppTabBar::jumpTo("medals");
}
