#include "plans/night/screen_safe_button_view.h"

#include "platform/ui/image_view.h"

ScreenSafeButtonView::ScreenSafeButtonView(const platform::Rect& frame) : platform::View(frame) {}

void ScreenSafeButtonView::setNormalImage(std::shared_ptr<const platform::Image> image) {
  normalImage_ = std::move(image);
  if (!imageView_) {
    imageView_ = std::make_shared<platform::ImageView>(normalImage_);
    addSubview(imageView_);
  }
  const platform::Size size = imageSize_.value_or(normalImage_ ? normalImage_->size() : platform::Size{});
  const platform::Rect box = bounds();
  imageView_->setFrame(platform::Rect((box.size.width - size.width) * 0.5, (box.size.height - size.height) * 0.5,
                                      size.width, size.height));
  show(normalImage_);
}

void ScreenSafeButtonView::show(const std::shared_ptr<const platform::Image>& image) {
  if (imageView_) imageView_->setImage(image);
}

void ScreenSafeButtonView::touchesBegan(const platform::TouchSet&, const platform::Event&) {
  show(highLightedImage_ ? highLightedImage_ : normalImage_);
}

void ScreenSafeButtonView::touchesMoved(const platform::TouchSet&, const platform::Event&) { show(normalImage_); }

void ScreenSafeButtonView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  if (touches.empty()) return;
  const platform::Point p = touches.front()->locationInView(this);
  const platform::Size size = bounds().size;
  if (p.x > -kTouchSlack && p.x < size.width + kTouchSlack && p.y > -kTouchSlack && p.y < size.height + kTouchSlack) {
    show(normalImage_);
    if (action_) action_();
  }
}

void ScreenSafeButtonView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
  platform::View::touchesCancelled(touches, event);
}
