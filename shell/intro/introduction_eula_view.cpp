#include "shell/intro/introduction_eula_view.h"

#include "common/helpers/common.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"

using platform::Color;
using platform::Rect;

// --- Underlined button --------------------------------------------------------------------------------

std::shared_ptr<UIUnderlinedButton> UIUnderlinedButton::underlinedButton() {
  return std::make_shared<UIUnderlinedButton>();
}

UIUnderlinedButton::UIUnderlinedButton() : platform::Button(Rect(), platform::ButtonType::Custom) {}

void UIUnderlinedButton::drawRect(platform::GraphicsContext& context, const Rect& rect) {
  platform::Button::drawRect(context, rect);
  const platform::Label& title = titleLabel();
  const Rect frame = title.frame();
  // Two points under the baseline, across the title.
  const double y = frame.maxY() + title.font().descender() + 2;
  context.setStrokeColor(title.textColor());
  context.strokeLine({frame.origin.x, y}, {frame.maxX(), y});
}

// --- Agreement page -----------------------------------------------------------------------------------

bool IntroductionEulaView::isUserAcceptedEula() { return platform::UserDefaults::standard().boolForKey(kAcceptedKey); }

IntroductionEulaView::IntroductionEulaView(const Rect& frame) : IntroductBaseView(frame, "", true) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
  configTitleStrip();
  configAcceptEulaCheckbox();
  configEulaLinkButton();
  styleStartButton();
  CvnApp::currentApp().logEvent("eula.view");
  kGATracker::sharedTracker().trackPageview("引导.许可协议查看");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("eula.view");
}

void IntroductionEulaView::configTitleStrip() {
  auto strip = std::make_shared<platform::Label>(Rect(0, 0, kPageWidth, 44));
  std::shared_ptr<platform::Image> bar = platform::Image::named("navigationviewbackground.png");
  strip->setBackgroundColor(bar ? Color::fromPatternImage(bar) : Color::clearColor());
  strip->setTextColor(Color::whiteColor());
  strip->setTextAlignment(platform::TextAlignment::Center);
  strip->setFont(platform::Font::boldSystemFont(18));
  strip->setText(platform::localizedString("introduction_thank_you"));
  addSubview(strip);
  auto picture = std::make_shared<platform::ImageView>(platform::Image::named("introduction_top_ad.png"));
  picture->setFrame(Rect(0, 44, kPageWidth, 263));
  addSubview(picture);
}

void IntroductionEulaView::configAcceptEulaCheckbox() {
  const double top = startButton()->frame().origin.y - 37;
  setAcceptEulaButton(std::make_shared<platform::Button>(Rect(5, top, 50, 32), platform::ButtonType::Custom));
  acceptEulaButton_->setImage(platform::Image::named("introduction_accept_button_unchecked.png"),
                              platform::ControlState::kNormal);
  acceptEulaButton_->setImage(platform::Image::named("introduction_accept_button_checked.png"),
                              platform::ControlState::kSelected);
  acceptEulaButton_->setSelected(eulaSelectedFlag_);
  acceptEulaButton_->addTarget(
      this, "userSwitchEulaState:", [this](platform::Control&) { userSwitchEulaState(); },
      platform::ControlEvent::kTouchUpInside);
  addSubview(acceptEulaButton_);
}

void IntroductionEulaView::configEulaLinkButton() {
  eulaLinkButton_ = UIUnderlinedButton::underlinedButton();
  const std::string title = platform::localizedString("introduction_accept_eula_link");
  const platform::Font font = platform::Font::systemFont(16);
  eulaLinkButton_->setTitle(title, platform::ControlState::kNormal);
  eulaLinkButton_->titleLabel().setFont(font);
  eulaLinkButton_->setTitleColor(Color::fromRGB255(91, 124, 64), platform::ControlState::kNormal);
  const double width = std::min(kPageWidth - 62, std::ceil(platform::measureText(title, font).width));
  eulaLinkButton_->setFrame(Rect(57, startButton()->frame().origin.y - 30, width, 18));
  eulaLinkButton_->addTarget(
      this, "userPressedEulaLink:", [this](platform::Control&) { userPressedEulaLink(); },
      platform::ControlEvent::kTouchUpInside);
  addSubview(eulaLinkButton_);
}

void IntroductionEulaView::styleStartButton() {
  platform::Button& start = *startButton();
  start.setUserInteractionEnabled(eulaSelectedFlag_);
  if (auto image = platform::Image::named(eulaSelectedFlag_ ? "introduct_medal_start.png"
                                                            : "introduct_medal_start_disabled.png")) {
    start.setBackgroundImage(image->stretchable(70, 20), platform::ControlState::kNormal);
  }
}

void IntroductionEulaView::userSwitchEulaState() {
  setEulaSelectedFlag(!eulaSelectedFlag_);
  acceptEulaButton_->setSelected(eulaSelectedFlag_);
  styleStartButton();
}

void IntroductionEulaView::userPressedEulaLink() {
  if (openEulaText_) openEulaText_();
}

void IntroductionEulaView::startRightNow() {
  // Acceptance needs the ticked box: the button is inert without it, and a call from elsewhere
  // records nothing either.
  if (!eulaSelectedFlag_) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(true, kAcceptedKey);
  defaults.synchronize();
  if (delegate_) delegate_->startRightNowInMedalView();
  CvnApp::currentApp().logEvent("eula.accept");
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "引导.许可协议", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("eula.accept");
}
