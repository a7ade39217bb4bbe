#include "tools/storage/blacklisted_apps_view.h"

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "tools/memory/touch_pause.h"

namespace {

std::shared_ptr<platform::Label> blacklistLabel(const platform::Rect& frame, double size) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(size));
  label->setTextColor(platform::Color::whiteColor());
  return label;
}

}  // namespace

platform::PixelSides BlacklistedAppsView::iconDrawn() {
  return platform::ImageCache::pixelsDrawn({kIconSide, kIconSide}, platform::Screen::main().scale());
}

BlacklistedAppsView::BlacklistedAppsView(const platform::Rect& frame, std::vector<BlacklistedApp> apps)
    : View(frame), apps_(std::move(apps)) {
  auto background = std::make_shared<platform::ImageView>(bounds());
  if (auto image = UIImage_Skin::imageForName("blacklistBackground.png")) background->setImage(image->stretchable(10, 10));
  addSubview(background);
  auto warning = std::make_shared<platform::ImageView>(platform::Rect(7, 7, 25, 25));
  warning->setImage(UIImage_Skin::imageForName("warning_blackList.png"));
  addSubview(warning);
  auto heading = blacklistLabel(platform::Rect(39, 11, 235, 14), 13);
  heading->setAdjustsFontSizeToFitWidth(true);
  heading->setText(platform::localizedString("storageClean_cleanMayDeleteSomeFile"));
  addSubview(heading);
  iconsScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(10, 42, 260, 36));
  iconsScrollView_->setShowsHorizontalScrollIndicator(false);
  iconsScrollView_->setContentSize({static_cast<double>(apps_.size()) * 51, 36});
  for (std::size_t i = 0; i < apps_.size(); ++i) {
    auto button = std::make_shared<platform::Button>(platform::Rect(static_cast<double>(i) * 51, 0, kIconSide, kIconSide));
    button->setTag(kFirstIconTag + static_cast<int>(i));
    askForIcon(apps_[i].iconPath, button);
    button->layer().setCornerRadius(8);
    button->setClipsToBounds(true);
    const int index = static_cast<int>(i);
    button->addTarget(this, "onClickIconButton", [this, index](platform::Control&) { onClickIconButton(index); },
                      platform::ControlEvent::kTouchUpInside);
    iconsScrollView_->addSubview(button);
  }
  addSubview(iconsScrollView_);
  iconDangerousInfoLabel_ = blacklistLabel(platform::Rect(55, 34, 215, 36), 12);
  detalLabel_ = blacklistLabel(platform::Rect(55, 51, 215, 36), 12);
  iconDangerousInfoLabel_->setAlpha(0);
  detalLabel_->setAlpha(0);
  addSubview(iconDangerousInfoLabel_);
  addSubview(detalLabel_);
}

// A list of 128 entries naming one large icon held the main thread for seconds in the constructor,
// and a SIGTERM meanwhile waited for the watchdog. Each file is decoded once, off the main thread;
// until it is, and for an icon file that cannot be read, the button has no picture.
void BlacklistedAppsView::askForIcon(const std::string& path, const std::shared_ptr<platform::Button>& button) {
  if (path.empty()) return;
  const platform::PixelSides drawn = iconDrawn();
  // Ended part way at the program's end, so that no decode holds it for the whole of its picture.
  const platform::DecodeStop atTheEnd = [] { return platform::background_work::isFinishing(); };
  iconDecodes_.ask(path, [path, drawn, atTheEnd] { return platform::Image::fromFile(path, drawn, atTheEnd); },
                   [weakButton = std::weak_ptr<platform::Button>(button)](const std::shared_ptr<platform::Image>& icon) {
                     if (auto shown = weakButton.lock(); shown && icon) shown->setImage(icon, platform::ControlState::kNormal);
                   });
}

std::shared_ptr<platform::View> BlacklistedAppsView::iconButton(int index) const {
  return iconsScrollView_->viewWithTag(kFirstIconTag + index);
}

void BlacklistedAppsView::onClickIconButton(int index) {
  if (!isResetViewFinished_ || index < 0 || index >= static_cast<int>(apps_.size())) return;
  isAnimationFinished_ = false;
  // No touch reaches the application until the app's name and danger text have faded in.
  std::shared_ptr<const void> pause = pauseTouches();
  for (std::size_t i = 0; i < apps_.size(); ++i) iconButton(static_cast<int>(i))->setHidden(static_cast<int>(i) != index);
  auto button = iconButton(index);
  appInitFrame_ = button->frame();
  appTag_ = kFirstIconTag + index;
  iconDangerousInfoLabel_->setText(apps_[index].appName);
  detalLabel_->setText(apps_[index].appDangerInfo);
  const double left = iconsScrollView_->contentOffset().x;
  platform::View::animate(0.5, [button, left] {
    platform::Rect frame = button->frame();
    frame.origin.x = left;
    button->setFrame(frame);
  });
  platform::performAfterDelay(weak_from_this(), "showDangerInfo", {}, 0.5, [this, pause] {
    platform::View::animate(0.3, [this] {
      iconDangerousInfoLabel_->setAlpha(1);
      detalLabel_->setAlpha(1);
    }, [weak = weak_from_this(), this, pause](bool) mutable {
      pause.reset();
      if (weak.lock()) isAnimationFinished_ = true;
    });
  });
}

bool BlacklistedAppsView::pointInside(platform::Point point, const platform::Event*) const {
  if (point.y < -30 || point.y > 100 || !isAnimationFinished_ || !isResetViewFinished_) return false;
  if (appTag_ == 0) return true;
  // A touch anywhere in the band while an app is open closes it and goes on to the views behind;
  // the hit test is where the panel hears of that touch, so it closes from there.
  const_cast<BlacklistedAppsView*>(this)->resetViewWithPoint(point);
  return false;
}

void BlacklistedAppsView::resetViewWithPoint(platform::Point /*point*/) {
  if (appTag_ == 0) return;
  isResetViewFinished_ = false;
  // The touch that closes the app goes on; the next ones wait until the icons are back.
  std::shared_ptr<const void> pause = pauseTouches();
  iconButton(appTag_ - kFirstIconTag)->setFrame(appInitFrame_);
  for (std::size_t i = 0; i < apps_.size(); ++i) iconButton(static_cast<int>(i))->setHidden(false);
  iconDangerousInfoLabel_->setAlpha(0);
  detalLabel_->setAlpha(0);
  platform::performAfterDelay(weak_from_this(), "resetFlag", {}, 0.3, [this, pause]() mutable {
    pause.reset();
    isResetViewFinished_ = true;
    appTag_ = 0;
  });
}
