/*
 * Lays out one app's icon with its name beneath it, and redoes the layout and the fading whenever
 * the frame is set.
 */
#include "tools/storage/scanning_app_view.h"

#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tools/memory/memory_clear_table_view.h"

ScanningAppView::ScanningAppView(const platform::Rect& frame, const MBAppInfo& appInfo) : platform::View(frame) {
  iconView_ = std::make_shared<platform::ImageView>();
  showAppIcon(iconView_, appInfo);
  iconView_->layer().setCornerRadius(10);
  iconView_->setClipsToBounds(true);
  textLabel_ = std::make_shared<platform::Label>();
  textLabel_->setText(appInfo.name);
  textLabel_->setFont(platform::Font::systemFont(10));
  textLabel_->setTextColor(platform::Color::whiteColor());
  textLabel_->setTextAlignment(platform::TextAlignment::Center);
  textLabel_->setBackgroundColor(platform::Color::clearColor());
  addSubview(iconView_);
  addSubview(textLabel_);
  // The base constructor took the frame without reaching this class's setFrame, so the parts are
  // placed here; the width's alphas are not applied yet.
  layoutParts();
}

void ScanningAppView::configIconAlpha(double iconAlpha, double textAlpha) {
  iconView_->setAlpha(iconAlpha);
  textLabel_->setAlpha(textAlpha);
}

void ScanningAppView::setFrame(const platform::Rect& frame) {
  platform::View::setFrame(frame);
  // The widths are compared exactly: a scaled width of 43.98 matches none of them and keeps the
  // alphas it had.
  const double width = frame.size.width;
  if (width == 60) configIconAlpha(1, 1);
  if (width == 44) configIconAlpha(0.8, 0.5);
  if (width == 36) configIconAlpha(0.5, 0.3);
  layoutParts();
}

void ScanningAppView::layoutParts() {
  const platform::Size size = bounds().size;
  iconView_->setFrame(platform::Rect(0, 0, size.width, size.width));
  // The label stays 60 wide and centred whatever the icon's width: in a 36 by 52 view it starts at
  // x -12, 6 below the icon, and is 10 high.
  textLabel_->setFrame(platform::Rect((size.width - 60) / 2, size.width + 6, 60, size.height - size.width - 6));
}
