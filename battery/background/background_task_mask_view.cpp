/*
 * Builds and drives the cover that lies over the open screen while the application is in the
 * background. The picture and both text lines are laid out once, when the shared view is first
 * asked for, from the main screen's bounds at that moment. After that, show and hide change just
 * the view's alpha and its place in the key window, so the same view goes in and out again and
 * again. A finished hide leaves the alpha at 0, and show puts it back to 1.
 */
#include "battery/background/background_task_mask_view.h"

#include "appearance/skin/skin_manager.h"
#include "battery/background/background_task_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "net/config/real_time_switch_config.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

std::shared_ptr<platform::Label> descriptionLine(double top, double width, const char* key) {
  auto label = std::make_shared<platform::Label>(platform::Rect(0, top, width, BackgroundTaskMaskView::kLineHeight));
  BackgroundTaskMaskView::configLabel(*label);
  label->setText(platform::localizedString(key));
  return label;
}

}  // namespace

BackgroundTaskMaskView& BackgroundTaskMaskView::sharedSingleton() {
  return platform::Singleton<BackgroundTaskMaskView>::get("battery.BackgroundTaskMaskView");
}

BackgroundTaskMaskView::BackgroundTaskMaskView() : View(platform::Screen::main().bounds()) {
  setBackgroundColor(UtilityHelper::marketBgColor());
  const double width = bounds().width();
  ivBattery_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("task_mask_layer.png"));
  const platform::Size picture = ivBattery_->frame().size;
  // Centres the picture across the screen at its own size: on a screen 320 wide, a picture 200
  // wide gets x = 60.
  ivBattery_->setFrame(platform::Rect((width - picture.width) / 2, kPictureTop, picture.width, picture.height));
  lblDescriptionLine1_ = descriptionLine(kFirstLineTop, width, "home_background_notification1");
  lblDescriptionLine2_ = descriptionLine(kSecondLineTop, width, "home_background_notification2");
  addSubview(ivBattery_);
  addSubview(lblDescriptionLine1_);
  addSubview(lblDescriptionLine2_);
}

void BackgroundTaskMaskView::configLabel(platform::Label& label) {
  label.setBackgroundColor(platform::Color::clearColor());
  label.setNumberOfLines(0);
  label.setTextAlignment(platform::TextAlignment::Center);
  label.setFont(platform::Font::systemFont(24));
  label.setTextColor(platform::Color::fromRGB255(123, 193, 60));
  label.setAlpha(1);
  label.setShadowColor(platform::Color::blackColor());
  label.setShadowOffset({0, -1});
}

void BackgroundTaskMaskView::show() {
  if (RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundChargingAlert()) return;
  if (!common::isIos7() || BackgroundTaskManager::sharedSingleton().isStateInactiveInBackground()) return;
  // A fade begun by an earlier hide may still be running. It is stopped before the alpha is set,
  // so that it does not go on lowering it.
  layer().removeAllAnimations();
  setAlpha(1);
  // With no key window the cover is simply not added.
  if (std::shared_ptr<platform::Window> key = platform::Window::keyWindow()) key->addSubview(shared_from_this());
}

void BackgroundTaskMaskView::hide() {
  if (!common::isIos7()) return;
  // The blocks hold the view weakly, so a waiting fade neither keeps it alive nor touches it once
  // it is gone.
  std::weak_ptr<platform::View> weak = shared_from_this();
  platform::View::animate(
      kHideSeconds, kHideDelay, {}, [weak] {
        if (auto view = weak.lock()) view->setAlpha(0);
      },
      [weak](bool) {
        if (auto view = weak.lock()) view->removeFromSuperview();
      });
}
