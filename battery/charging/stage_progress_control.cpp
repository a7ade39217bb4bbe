#include "battery/charging/stage_progress_control.h"

#include <cmath>

#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using platform::Rect;
using platform::Size;

Rect stageControlCentred(const Rect& bounds, Size size) {
  return Rect((bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width, size.height);
}

Size stageControlHalfSize(const std::shared_ptr<platform::Image>& image) {
  return image ? Size{image->size().width / 2, image->size().height / 2} : Size{};
}

}  // namespace

StageProgressControl::StageProgressControl(const Rect& frame) : platform::Control(frame) {
  subProgressView_ = std::make_shared<SubProgressHalo>(bounds().size);
  addSubview(subProgressView_);
  addCentredImage("stage_progress_control_bk.png");
  addCentredImage("stageprogresshalo.png");
  std::shared_ptr<platform::Image> fill = platform::Image::named("stage_progress_control_bk2.png");
  progressView_ = std::make_shared<OrbixCircularProgressView>(stageControlCentred(bounds(), stageControlHalfSize(fill)));
  progressView_->setThicknessRatio(1.0f);
  progressView_->setProgressTintColor(platform::Color::clearColor());
  progressView_->setTrackTintColor(platform::Color::clearColor());
  progressView_->setProgressTintImage(fill);
  progressView_->setUserInteractionEnabled(false);
  addSubview(progressView_);
  addCentredImage("stage_progress_control_bk5.png");
  addCentredImage("stage_progress_control_bk_middle.png");
  progressTitleLabel_ = std::make_shared<platform::Label>(Rect(0, (bounds().size.height - 30) / 2, bounds().size.width, 30));
  progressTitleLabel_->setBackgroundColor(platform::Color::clearColor());
  progressTitleLabel_->setTextAlignment(platform::TextAlignment::Center);
  progressTitleLabel_->setTextColor(platform::Color::fromRGB255(232, 198, 46));
  addSubview(progressTitleLabel_);
}

void StageProgressControl::addCentredImage(const char* name) {
  std::shared_ptr<platform::Image> image = platform::Image::named(name);
  auto view = std::make_shared<platform::ImageView>(image);
  view->setFrame(stageControlCentred(bounds(), stageControlHalfSize(image)));
  view->setUserInteractionEnabled(false);
  addSubview(view);
}

float StageProgressControl::progress() const { return progressView_->progress(); }

void StageProgressControl::setProgress(float progress, bool animated) {
  if (animated) progressView_->setAnimationDuration(2 * std::fabs(progress - progressView_->progress()));
  progressView_->setProgress(progress, animated);
}
