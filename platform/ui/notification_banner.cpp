/*
 * Builds the banner, slides it in and out and keeps track of the one on screen. show() takes down
 * the banner in the slot, puts the new one there, builds its window and starts the slide and the
 * stay timer. The timer or a tap then leads to dismiss(), whose slide ends in takeDown(); a
 * replacement or a reset goes to takeDown() directly, without a slide. Banner and window hold each
 * other while shown, and takeDown() breaks that circle.
 */
#include "platform/ui/notification_banner.h"

#include "platform/foundation/app_info.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"

namespace platform {

namespace {

constexpr double kBannerIconSize = 20;
constexpr double kBannerMargin = 12;
// 12 + 20 + 10 = 42: the text starts 10 to the right of the icon.
constexpr double kBannerTextLeft = kBannerMargin + kBannerIconSize + 10;
constexpr double kBannerActionWidth = 90;

// The icon file names Info.plist gives, in the order the phone looks at them.
std::vector<std::string> iconNamesFromInfo() {
  std::vector<std::string> names;
  // Adds nothing when the value is missing or is not a list, so the keys need no checks of their
  // own.
  auto addAll = [&](const Value& list) {
    if (const Array* items = list.asArray()) {
      for (const Value& item : *items) names.push_back(item.stringValue());
    }
  };
  Value icons = AppInfo::valueForKey("CFBundleIcons");
  if (const Dictionary* byKind = icons.asDictionary()) {
    if (const Dictionary* primary = valueFor(*byKind, "CFBundlePrimaryIcon").asDictionary()) {
      addAll(valueFor(*primary, "CFBundleIconFiles"));
    }
  }
  addAll(AppInfo::valueForKey("CFBundleIconFiles"));
  if (Value single = AppInfo::valueForKey("CFBundleIconFile"); !single.stringValue().empty()) {
    names.push_back(single.stringValue());
  }
  // The usual names come last, so they are tried only when no name from Info.plist leads to an
  // image.
  for (const char* usual : {"Icon", "icon", "AppIcon"}) names.push_back(usual);
  return names;
}

// Whether a named image would be found, asked without the log line a missing name gives.
bool hasImageResource(std::string name) {
  if (name.ends_with(".png")) name.resize(name.size() - 4);
  if (name.empty()) return false;
  return !Resources::pathForResource(name + "@2x", "png").empty() || !Resources::pathForResource(name, "png").empty();
}

// A battery on a green tile, standing in for an application without an icon file.
std::shared_ptr<Image> drawnIcon() {
  GraphicsContext context(Size(kBannerIconSize, kBannerIconSize), kMainScreenScale);
  context.setFillColor(Color::fromRGB255(52, 199, 89));
  context.beginPath();
  context.addRoundedRect(Rect(0, 0, kBannerIconSize, kBannerIconSize), 4.5);
  context.fillPath();
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(1.2);
  context.beginPath();
  // The outline runs from 4 to 15 across and 6.5 to 13.5 down. The tip and the charge below are
  // centred on the same height, 10: 8.5 to 11.5 and 8 to 12.
  context.addRoundedRect(Rect(4, 6.5, 11, 7), 1.5);
  context.strokePath();
  context.setFillColor(Color::whiteColor());
  context.fillRect(Rect(15.5, 8.5, 1.5, 3));
  context.fillRect(Rect(5.5, 8, 6, 4));
  return context.makeImage();
}

std::shared_ptr<Label> bannerLabel(const Font& font, const Color& color) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  // Touches on the text go to the banner itself, which handles the tap.
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

std::shared_ptr<NotificationBanner>& NotificationBanner::shownBanner() {
  // Made on first use together with its reset action, so the action is registered just once. The
  // slot is never deleted and stays valid while the program shuts down.
  static auto* slot = [] {
    auto* made = new std::shared_ptr<NotificationBanner>;
    registerReset("ui.notification-banner", [made] {
      // The local pointer keeps the banner alive through takeDown(), which lets go of the window
      // that holds it.
      if (std::shared_ptr<NotificationBanner> banner = std::move(*made)) banner->takeDown();
      made->reset();
    });
    return made;
  }();
  return *slot;
}

std::shared_ptr<Image> NotificationBanner::applicationIcon() {
  for (const std::string& name : iconNamesFromInfo()) {
    if (!hasImageResource(name)) continue;
    // A file that is there but gives no image does not end the search; the next name is tried.
    if (std::shared_ptr<Image> icon = Image::named(name)) return icon;
  }
  return drawnIcon();
}

NotificationBanner::NotificationBanner(BannerContent content, std::function<void()> opened)
    : View(Rect(0, -kHeight, Screen::main().bounds().size.width, kHeight)),
      content_(std::move(content)),
      opened_(std::move(opened)) {}

NotificationBanner::~NotificationBanner() {
  // The timer's callback holds the banner only weakly, so the banner can go while the timer is
  // still waiting.
  if (stayTimer_) stayTimer_->invalidate();
}

std::shared_ptr<NotificationBanner> NotificationBanner::show(BannerContent content, std::function<void()> opened) {
  std::shared_ptr<NotificationBanner>& slot = shownBanner();
  // The slot is emptied before the old banner is taken down, and the local pointer keeps that
  // banner alive meanwhile. Its opened callback is not called.
  if (std::shared_ptr<NotificationBanner> previous = std::move(slot)) previous->takeDown();
  // The constructor is private, which rules out make_shared. The pointer must exist before
  // build(), which calls shared_from_this().
  std::shared_ptr<NotificationBanner> banner(new NotificationBanner(std::move(content), std::move(opened)));
  slot = banner;
  banner->build();
  banner->slideIn();
  return banner;
}

std::shared_ptr<NotificationBanner> NotificationBanner::current() { return shownBanner(); }

void NotificationBanner::build() {
  setBackgroundColor(Color::fromWhite(0.1));
  icon_ = std::make_shared<ImageView>(applicationIcon());
  icon_->setUserInteractionEnabled(false);
  icon_->layer().setCornerRadius(4.5);
  icon_->setClipsToBounds(true);
  title_ = bannerLabel(Font::boldSystemFont(14), Color::whiteColor());
  title_->setText(content_.title);
  action_ = bannerLabel(Font::systemFont(12), Color::fromWhite(0.62));
  action_->setTextAlignment(TextAlignment::Right);
  action_->setText(content_.action);
  body_ = bannerLabel(Font::systemFont(13), Color::whiteColor());
  body_->setNumberOfLines(2);
  body_->setLineBreakMode(LineBreakMode::TruncateTail);
  body_->setText(content_.body);
  grabber_ = std::make_shared<View>();
  grabber_->setBackgroundColor(Color::fromWhite(0.45));
  grabber_->layer().setCornerRadius(2);
  grabber_->setUserInteractionEnabled(false);
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{icon_, title_, action_, body_, grabber_}) {
    addSubview(part);
  }
  // Only as high as the banner, so the window does not lie over the rest of the screen.
  window_ = std::make_shared<Window>(Rect(0, 0, Screen::main().bounds().size.width, kHeight));
  window_->setWindowLevel(kWindowLevel);
  window_->setBackgroundColor(Color::clearColor());
  window_->addSubview(shared_from_this());
  window_->setHidden(false);
  setNeedsLayout();
}

void NotificationBanner::layoutSubviews() {
  const double width = bounds().size.width;
  icon_->setFrame(Rect(kBannerMargin, 10, kBannerIconSize, kBannerIconSize));
  const bool hasAction = !content_.action.empty();
  // On a screen 320 wide the title gets 320 - 42 - 12 = 266, or 170 with an action. It then ends
  // at 212, 6 before the action text at 218.
  const double titleWidth = width - kBannerTextLeft - kBannerMargin - (hasAction ? kBannerActionWidth + 6 : 0);
  title_->setFrame(Rect(kBannerTextLeft, 9, titleWidth, 18));
  action_->setFrame(Rect(width - kBannerMargin - kBannerActionWidth, 10, kBannerActionWidth, 16));
  action_->setHidden(!hasAction);
  body_->setFrame(Rect(kBannerTextLeft, 27, width - kBannerTextLeft - kBannerMargin, 32));
  grabber_->setFrame(Rect(width / 2 - 18, kHeight - 7, 36, 4));
}

void NotificationBanner::slideIn() {
  ViewAnimationOptions options;
  options.curve = AnimationCurve::EaseOut;
  // Lets a tap count while the banner is still sliding in.
  options.allowUserInteraction = true;
  View::animate(kSlideSeconds, 0, options, [this] { setFrame(Rect(0, 0, bounds().size.width, kHeight)); });
  std::weak_ptr<NotificationBanner> weak = std::static_pointer_cast<NotificationBanner>(shared_from_this());
  // Counted from the start of the slide: 0.3 + 5 = 5.3 seconds, so the banner rests in full view
  // for 5.
  stayTimer_ = Timer::schedule(kSlideSeconds + kShownSeconds, false, [weak](Timer&) {
    if (auto banner = weak.lock()) banner->dismiss();
  });
}

void NotificationBanner::dismiss() {
  // The timer, a tap and a caller can all ask for this; only the first starts the slide.
  if (leaving_) return;
  leaving_ = true;
  if (stayTimer_) stayTimer_->invalidate();
  stayTimer_.reset();
  setUserInteractionEnabled(false);
  std::shared_ptr<NotificationBanner> self = std::static_pointer_cast<NotificationBanner>(shared_from_this());
  ViewAnimationOptions options;
  options.curve = AnimationCurve::EaseIn;
  // A banner dismissed while still sliding in turns back from where it is instead of jumping to
  // its full place first.
  options.beginFromCurrentState = true;
  View::animate(kSlideSeconds, 0, options, [this] { setFrame(Rect(0, -kHeight, bounds().size.width, kHeight)); },
                [self](bool) { self->takeDown(); });
}

// May run twice, when a banner is replaced while sliding away: once from show() and once at the
// end of its slide. The second run finds no window and a slot that is no longer its own, so it
// changes nothing. Callers must hold a pointer to the banner, as dropping the window and the slot
// may release the last others.
void NotificationBanner::takeDown() {
  if (stayTimer_) stayTimer_->invalidate();
  stayTimer_.reset();
  leaving_ = true;
  if (window_) window_->setHidden(true);
  window_.reset();
  std::shared_ptr<NotificationBanner>& slot = shownBanner();
  if (slot.get() == this) slot.reset();
}

void NotificationBanner::touchesBegan(const TouchSet&, const Event&) {}

void NotificationBanner::touchesEnded(const TouchSet&, const Event&) {
  if (leaving_) return;
  std::function<void()> opened = opened_;
  dismiss();
  // Posted instead of called, so the notification is opened after the touch has been dealt with.
  // An empty callback only dismisses the banner.
  if (opened) RunLoop::main().post(std::move(opened));
}

}  // namespace platform
