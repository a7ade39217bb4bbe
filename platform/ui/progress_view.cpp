/*
 * Shows progress in two parts: drawRect paints the track, and a subview is the fill, whose width
 * follows the progress. Setters for the fill go through updateFill, and those for the track ask
 * for a redraw. Keeping the fill as a view of its own lets View::animate slide its frame.
 */
#include "platform/ui/progress_view.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"
#include "platform/ui/image_view.h"

namespace platform {

namespace {

const Color kDefaultProgressTint = Color::fromRGB255(0, 122, 255);
const Color kDefaultTrackTint = Color::fromWhite(0.85);

double heightForStyle(ProgressViewStyle style) {
  return style == ProgressViewStyle::Bar ? ProgressView::kBarHeight : ProgressView::kDefaultHeight;
}

}  // namespace

ProgressView::ProgressView(ProgressViewStyle style) : ProgressView(Rect(0, 0, 150, heightForStyle(style)), style) {}

ProgressView::ProgressView(const Rect& frame, ProgressViewStyle style)
    : View(frame), style_(style), fill_(std::make_shared<ImageView>()) {
  // The rounded track leaves the corners of the bounds unpainted, so what lies behind must show
  // there.
  setOpaque(false);
  addSubview(fill_);
  updateFill();
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style) {
  style_ = style;
  setNeedsDisplay();
}

// A bar 200 wide at a progress of 0.25 has a fill 50 wide.
Rect ProgressView::fillFrame() const { return Rect(0, 0, bounds().width() * progress_, bounds().height()); }

void ProgressView::setProgress(double progress, bool animated) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  // The new value is already stored, so fillFrame() gives the final width and only the frame is
  // animated towards it.
  if (animated) {
    View::animate(kAnimationDuration, [this] { fill_->setFrame(fillFrame()); });
  } else {
    fill_->setFrame(fillFrame());
  }
}

void ProgressView::setProgressTintColor(const Color& color) {
  progressTint_ = color;
  updateFill();
}

void ProgressView::setTrackTintColor(const Color& color) {
  trackTint_ = color;
  setNeedsDisplay();
}

void ProgressView::setProgressImage(std::shared_ptr<const Image> image) {
  progressImage_ = std::move(image);
  updateFill();
}

void ProgressView::setTrackImage(std::shared_ptr<const Image> image) {
  trackImage_ = std::move(image);
  setNeedsDisplay();
}

void ProgressView::updateFill() {
  fill_->setImage(progressImage_);
  // A clear tint means none was chosen and gives the default colour. Behind an image the
  // background is clear, so the image's transparent parts show the track.
  fill_->setBackgroundColor(progressImage_ ? Color::clearColor()
                                           : (progressTint_.isClear() ? kDefaultProgressTint : progressTint_));
  // An image brings its own rounded ends; a flat tint is rounded like the track.
  fill_->layer().setCornerRadius(progressImage_ ? 0 : bounds().height() / 2);
  fill_->setFrame(fillFrame());
}

// The width asked for is kept; only the height comes from the style.
Size ProgressView::sizeThatFits(Size size) const { return {size.width, heightForStyle(style_)}; }

// The fill's width and corner radius both derive from the bounds, so they are worked out again at
// each layout.
void ProgressView::layoutSubviews() { updateFill(); }

void ProgressView::drawRect(GraphicsContext& context, const Rect&) {
  // A track image takes the place of the rounded tint altogether.
  if (trackImage_) {
    context.drawImage(*trackImage_, bounds());
    return;
  }
  context.setFillColor(trackTint_.isClear() ? kDefaultTrackTint : trackTint_);
  context.addRoundedRect(bounds(), bounds().height() / 2);
  context.fillPath();
}

}  // namespace platform
