#include "tools/deviceinfo/device_gauges.h"

#include <algorithm>
#include <cmath>

#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

constexpr const char* kDeviceRingBackgroundImage = "device_info_progress_bk.png";
constexpr const char* kDeviceRingMaskImage = "device_info_progress_mask.png";
constexpr const char* kDeviceSubProgressImage = "device_info_blue_round.png";
constexpr double kDeviceRingReplayInterval = 2.0;
constexpr double kDeviceRingSecondsPerWhole = 2.0;
constexpr double kDeviceSubProgressTurn = 5.0;

platform::Size imageSizeOrZero(const std::shared_ptr<platform::Image>& image) {
  return image ? image->size() : platform::Size{0, 0};
}

}  // namespace

DeviceProgressControl::DeviceProgressControl(const platform::Rect& frame, std::string_view imageName)
    : Control(frame) {
  auto picture = platform::Image::named(imageName);
  const platform::Size pictureSize = imageSizeOrZero(picture);
  auto pictureView = std::make_shared<platform::ImageView>(
      platform::Rect(2, 2, std::max(0.0, pictureSize.width - 4), std::max(0.0, pictureSize.height - 4)));
  pictureView->setImage(picture);
  addSubview(pictureView);

  auto ringImage = platform::Image::named(kDeviceRingBackgroundImage);
  const platform::Size ringSize = imageSizeOrZero(ringImage);
  progressView_ = std::make_shared<OrbixCircularProgressView>(
      platform::Rect(-3.5, -3.5, ringSize.width + 10, ringSize.height + 10));
  progressView_->setThicknessRatio(1);
  progressView_->setProgressTintColor(platform::Color::clearColor());
  progressView_->setTrackTintColor(platform::Color::clearColor());
  progressView_->setProgressTintImage(ringImage);
  // The ring keeps its start at the foot (its default start angle); the bright ring is shown
  // through the value's own sector, running the way a clock's hands do (docs/tools.md).
  progressView_->setClockwise(false);
  addSubview(progressView_);

  auto mask = platform::Image::named(kDeviceRingMaskImage);
  auto maskView = std::make_shared<platform::ImageView>(mask);
  maskView->setFrame(platform::Rect(platform::Point{0, 0}, imageSizeOrZero(mask)));
  addSubview(maskView);
  subProgressView_ = std::make_shared<platform::View>(
      platform::Rect(platform::Point{0, 0}, imageSizeOrZero(platform::Image::named(kDeviceSubProgressImage))));
  subProgressView_->setAlpha(0);
}

float DeviceProgressControl::progress() const { return progressView_->progress(); }

void DeviceProgressControl::beginAnimationOnce() {
  if (fCurrentProgress_ >= 1) {
    progressView_->setProgress(1, false);
    stopAnimation();
  } else if (fCurrentProgress_ <= 0) {
    stopAnimation();
    progressView_->setProgress(0, false);
  } else {
    progressView_->setProgressFromZero(fCurrentProgress_);
  }
}

void DeviceProgressControl::beginAnimationNotFromZeroOnce() { progressView_->setProgressTo(fCurrentProgress_); }

void DeviceProgressControl::setEndWithoutAnimation() {
  if (fCurrentProgress_ >= 1) progressView_->setProgress(1, false);
  if (fCurrentProgress_ <= 0) progressView_->setProgress(0, false);
}

void DeviceProgressControl::beginAnimation() {
  if (timerAni_.isRunning()) return;
  if (fCurrentProgress_ >= 1 || fCurrentProgress_ <= 0) {
    beginAnimationOnce();
    stopAnimation();
    return;
  }
  timerAni_.start(kDeviceRingReplayInterval, true,
                  [this](platform::Timer&) { progressView_->setProgressFromZero(fCurrentProgress_); });
}

void DeviceProgressControl::stopAnimation() {
  timerAni_.stop();
  setEndWithoutAnimation();
}

void DeviceProgressControl::setProgress(float progress, bool animated) {
  if (animated) {
    progressView_->setAnimationDuration(
        static_cast<float>(std::abs(progress - progressView_->progress()) * kDeviceRingSecondsPerWhole));
  }
  progressView_->setProgress(progress, animated);
}

void DeviceProgressControl::beginSubProgressAnimation() {
  if (isSubProgressAnimation_) return;
  subProgressView_->setAlpha(1);
  isSubProgressAnimation_ = true;
  doSubProgressAnimation();
}

void DeviceProgressControl::stopSubProgressAnimation() {
  subProgressView_->setAlpha(0);
  subProgressTimer_.stop();
  isSubProgressAnimation_ = false;
}

void DeviceProgressControl::doSubProgressAnimation() {
  if (!isSubProgressAnimation_) return;
  ++subProgressTurns_;
  subProgressTimer_.start(kDeviceSubProgressTurn, false, [this](platform::Timer&) { doSubProgressAnimation(); });
}

DeviceHDiskBarView::DeviceHDiskBarView(const platform::Rect& frame) : View(frame) {
  auto background = std::make_shared<platform::ImageView>(platform::Rect(platform::Point{0, 0}, frame.size));
  background->setImage(platform::Image::named("electricitybar_bg.png"));
  addSubview(background);
  barView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 0, frame.size.height));
  // Round ends, so that the strip stays inside the rounded mask laid over it.
  barView_->layer().setCornerRadius(frame.size.height / 2);
  addSubview(barView_);
}

platform::Color DeviceHDiskBarView::getBarViewColor(double share) {
  if (share < 0.2) return platform::Color::fromRGB255(123, 193, 60);
  if (share < 0.6) return platform::Color::fromRGB255(244, 146, 68);
  return platform::Color::fromRGB255(249, 83, 83);
}

std::shared_ptr<platform::Label> DeviceHDiskBarView::getFontLabel(const platform::Rect& frame, double fontSize) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(fontSize));
  return label;
}

void DeviceHDiskBarView::setBarWidth(double width) {
  platform::Rect frame = barView_->frame();
  frame.size.width = width;
  barView_->setFrame(frame);
}

void DeviceHDiskBarView::configStaticBarView(double share) {
  barView_->setBackgroundColor(getBarViewColor(share));
  setBarWidth(bounds().size.width * share);
}

void DeviceHDiskBarView::showAnimated(bool animated, double share, double growingInterval, double bouncingInterval,
                                      double bouncingBackInterval) {
  if (!animated) {
    configStaticBarView(share);
    return;
  }
  barView_->setBackgroundColor(getBarViewColor(share));
  const double width = bounds().size.width;
  const double over = share > 0.95 ? width : width * (share + 0.05);
  const double under = share < 0.05 ? 0 : width * (share - 0.05);
  // The chain's completions live in the strip's own layer: they hold the strip weakly, so that a bar
  // that goes while it settles takes its strip with it.
  std::weak_ptr<platform::View> strip = barView_;
  auto setWidth = [strip](double w) {
    std::shared_ptr<platform::View> shown = strip.lock();
    if (!shown) return;
    platform::Rect frame = shown->frame();
    frame.size.width = w;
    shown->setFrame(frame);
  };
  platform::View::animate(growingInterval, [setWidth, over] { setWidth(over); },
                          [setWidth, under, width, share, bouncingInterval, bouncingBackInterval](bool) {
                            platform::View::animate(bouncingInterval, [setWidth, under] { setWidth(under); },
                                                    [setWidth, width, share, bouncingBackInterval](bool) {
                                                      platform::View::animate(bouncingBackInterval, [setWidth, width, share] {
                                                        setWidth(width * share);
                                                      });
                                                    });
                          });
}

void DeviceHDiskBarView::showAnimated1(bool animated, double share, double growingInterval, double, double) {
  if (!animated) {
    configStaticBarView(share);
    return;
  }
  barView_->setBackgroundColor(getBarViewColor(share));
  const double width = bounds().size.width * share;
  platform::View::animate(growingInterval, [this, width] { setBarWidth(width); });
}
