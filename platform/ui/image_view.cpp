/*
 * Chooses what the layer shows: a still image, plain or highlighted, or the current frame of a
 * running sequence. The timer doubles as the animating flag. While it runs, the still setters only
 * store their values, and showStill() picks them up once stopAnimating() has cleared it. Each tick
 * works out its frame from the time since the start.
 */
#include "platform/ui/image_view.h"

#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

constexpr double kDefaultFrameInterval = 1.0 / 30;
// Clock readings near 1.7e9 seconds are exact to a few tenths of a microsecond, so a frame due
// now may read as a hair short of it.
constexpr double kFrameTolerance = 1e-4;

}  // namespace

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

// The size is read in the delegated constructor, before the body moves the pointer away.
ImageView::ImageView(std::shared_ptr<const Image> image) : ImageView(image ? Rect(Point{}, image->size()) : Rect()) {
  setImage(std::move(image));
}

// The timer's callback holds a bare this, so it must not outlive the view.
ImageView::~ImageView() {
  timer_.stop();
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
  image_ = std::move(image);
  if (!isAnimating()) showStill();
}

void ImageView::setHighlightedImage(std::shared_ptr<const Image> image) {
  highlightedImage_ = std::move(image);
  if (!isAnimating()) showStill();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  if (!isAnimating()) showStill();
}

void ImageView::showStill() { layer().setContents(highlighted_ && highlightedImage_ ? highlightedImage_ : image_); }

void ImageView::setAnimationImages(std::vector<std::shared_ptr<const Image>> images) {
  animationImages_ = std::move(images);
  // showFrame() takes the index modulo the image count, so an empty list must not stay in play.
  if (animationImages_.empty()) stopAnimating();
}

void ImageView::setAnimationDuration(double seconds) { animationDuration_ = std::max(0.0, seconds); }

void ImageView::setAnimationRepeatCount(int count) { animationRepeatCount_ = std::max(0, count); }

double ImageView::frameInterval() const {
  if (animationDuration_ <= 0) return kDefaultFrameInterval;
  return animationDuration_ / static_cast<double>(animationImages_.size());
}

void ImageView::startAnimating() {
  if (animationImages_.empty() || isAnimating()) return;
  animationStart_ = nowSince1970();
  timer_.start(frameInterval(), true, [this](Timer&) { showFrame(); });
  showFrame();
}

void ImageView::stopAnimating() {
  if (!timer_) return;
  timer_.stop();
  showStill();
}

void ImageView::showFrame() {
  // The frame follows the clock rather than counting ticks, so a late tick shows the right image.
  double elapsed = nowSince1970() - animationStart_;
  // With 3 images over 0.3 s, a reading of 0.0999999 s gives 0.999999; the tolerance lifts it past
  // 1, so the second image shows on time. With 2 repeats, index 6 ends the play.
  auto index = static_cast<std::size_t>(std::floor(elapsed / frameInterval() + kFrameTolerance));
  std::size_t count = animationImages_.size();
  if (animationRepeatCount_ > 0 && index >= count * static_cast<std::size_t>(animationRepeatCount_)) {
    stopAnimating();
    return;
  }
  layer().setContents(animationImages_[index % count]);
}

Size ImageView::sizeThatFits(Size size) const { return image_ ? image_->size() : size; }

}  // namespace platform
