/*
 * Builds the scanning band and the storage-full alert from skin pictures and localized texts. The
 * band draws its apps once, at construction, from the installed-apps port, and both the still
 * icons and the rolling ones work from that list. Starting and stopping switch the light and the
 * roll together, with one flag keeping a second start from stacking on a running one. The alert is
 * laid out once and hands the user's confirmation to a callback before it leaves the screen.
 */
#include "tools/storage/storage_scan_views.h"

#include <limits>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tools/storage/scanning_app_view.h"

namespace {

constexpr double kBandCentreY = 57;
// Read in parallel with the scales by slot, so both need one entry per still icon. Slot 2 is the
// full-size middle, 60 by 78 at x 155; the outer slots shrink to 36 by 46.8.
constexpr double kBandPositions[] = {27, 87, 155, 226, 284};
constexpr double kBandScales[] = {0.6, 0.733, 1, 0.733, 0.6};
constexpr const char* kBandLightAnimation = "scanLight";

}  // namespace

std::vector<MBAppInfo> ScanningView::bandApps(std::vector<MBAppInfo> apps) {
  if (apps.empty()) return {};
  // Shuffles in place from the back: each pass swaps the last of the first n entries with a random
  // one among them. A single app skips the loop, which also keeps n above zero for the remainder.
  for (std::size_t n = apps.size(); n >= 2; --n) {
    std::swap(apps[n - 1], apps[static_cast<std::size_t>(platform::random::rand()) % n]);
  }
  std::vector<MBAppInfo> band;
  band.reserve(kBandEntries);
  // Wraps round the shuffled list: with 7 apps, entry 7 is app 0 again. Beyond 180 apps, the rest
  // of the shuffle is left out.
  for (std::size_t i = 0; i < kBandEntries; ++i) band.push_back(apps[i % apps.size()]);
  return band;
}

ScanningView::ScanningView(const platform::Rect& frame) : View(frame) {
  if (auto pattern = UIImage_Skin::imageForName("scanbg.png")) {
    auto background = std::make_shared<platform::ImageView>(bounds());
    background->setImage(pattern->stretchable(4, 59));
    addSubview(background);
  }
  apps_ = bandApps(installedAppsPort().get()->getAllApps());
  buildRollingViews();
  // The band holds 180 entries or none, so this gives five icons or none; with fewer than five
  // apps installed, icons repeat.
  for (std::size_t i = 0; i < std::min<std::size_t>(5, apps_.size()); ++i) {
    auto app = std::make_shared<ScanningAppView>(platform::Rect(0, 0, 60 * kBandScales[i], 78 * kBandScales[i]), apps_[i]);
    app->setCenter({kBandPositions[i], kBandCentreY});
    app->configIconAlpha(1, 1);
    addSubview(app);
    picArray_.push_back(app);
  }
  scanningLightView_ = std::make_shared<platform::ImageView>(platform::Rect(52, -5, 139, 123));
  scanningLightView_->setImage(UIImage_Skin::imageForName("scanlight.png"));
  scanningLightView_->setHidden(true);
  // Added after the still icons so that the light passes over them.
  addSubview(scanningLightView_);
}

void ScanningView::startScanning() {
  if (animating_) return;
  animating_ = true;
  scanningLightView_->setHidden(false);
  auto sweep = platform::KeyframeAnimation::make("transform");
  // Carries the light's left edge from x 52 to 170 and back in 0.7 s. It repeats without end, so
  // stopping has to remove it by its key.
  sweep->values = {platform::AffineTransform(), platform::AffineTransform::translation(118, 0), platform::AffineTransform()};
  sweep->duration = 0.7;
  sweep->repeatCount = std::numeric_limits<double>::infinity();
  scanningLightView_->layer().addAnimation(*sweep, kBandLightAnimation);
  rollIcons();
}

void ScanningView::stopScanning() {
  animating_ = false;
  scanningLightView_->layer().removeAnimationForKey(kBandLightAnimation);
  scanningLightView_->setHidden(true);
  stopRoll();
}

StorageFullAlertView::StorageFullAlertView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::fromWhite(0, 0.9));
  // The layout's y values fit the taller screen; elsewhere everything moves up by 48, the button
  // from 414 to 366.
  const double lift = common::isIphone5orTouch5() ? 0 : 48;
  const double width = frame.size.width;
  auto picture = std::make_shared<platform::ImageView>(platform::Rect(30, 220 - lift, 245, 123));
  picture->setImage(UIImage_Skin::imageForName("tipspic.png"));
  addSubview(picture);
  const struct {
    const char* key;
    platform::Rect frame;
    double alpha;
    double size;
  } texts[] = {
      {"storageClean_tip_smallTips", {0, 127, width, 19}, 1, 20},
      {"storageClean_tip_showThisWindow", {20, 172, width - 40, 18}, 0.9, 14},
      {"storageClean_tip_isNormalClickConplete", {20, 198, width - 40, 18}, 0.9, 14},
      {"storageClean_tip_spaceWasFull", {40, 247.5, width - 80, 40}, 0.5, 13},
      {"storageClean_tip_complete", {64, 310.5, 90, 18}, 1, 15},
      {"storageClean_tip_setting", {170, 310.5, 90, 18}, 0.5, 15},
  };
  // Runs after the picture is added, because the lower texts lie on top of it.
  for (const auto& text : texts) {
    auto label = std::make_shared<platform::Label>(platform::Rect(text.frame.origin.x, text.frame.origin.y - lift, text.frame.size.width,
                                                                  text.frame.size.height));
    label->setText(platform::localizedString(text.key));
    label->setTextColor(platform::Color::whiteColor());
    label->setAlpha(text.alpha);
    label->setFont(platform::Font::systemFont(text.size));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(platform::Color::clearColor());
    addSubview(label);
  }
  auto button = std::make_shared<platform::Button>(platform::Rect(45, 414 - lift, 230, 48));
  button->setBackgroundColor(platform::Color::fromRGB255(87, 138, 215));
  button->layer().setBorderColor(platform::Color::fromRGB255(75, 128, 213));
  button->layer().setBorderWidth(0.5);
  button->setTitle(platform::localizedString("storageClean_tip_iknow"), platform::ControlState::kNormal);
  button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  button->addTarget(this, "pressKnowButton", [this](platform::Control&) { pressKnowButton(); }, platform::ControlEvent::kTouchUpInside);
  addSubview(button);
}

void StorageFullAlertView::pressKnowButton() {
  // Holds the alert through both calls, since the callback or the removal may drop the last other
  // reference. The alert must therefore be owned by a shared pointer.
  auto keep = shared_from_this();
  if (understood_) understood_();
  removeFromSuperview();
}
