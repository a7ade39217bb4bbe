#include "common/helpers/k_folder.h"

#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/screen.h"

namespace UIView_ScreenShot {

std::shared_ptr<platform::Image> screenShot(platform::View& view) {
  view.layoutIfNeeded();
  platform::Animator::shared().prepareFrame();
  const platform::Rect bounds = view.bounds();
  // Opaque: what the view leaves uncovered comes out black.
  platform::GraphicsContext context(view.frame().size, platform::Screen::main().scale(), true);
  context.translate(-bounds.origin.x, -bounds.origin.y);
  platform::renderLayerContent(context, view.layer());
  return context.takeImage();
}

}  // namespace UIView_ScreenShot

namespace UIImage_Cut {

std::shared_ptr<platform::Image> imageCutInRect(const platform::Image& image, const platform::Rect& rect) {
  const double scale = image.scale() > 0 ? image.scale() : 1;
  const platform::Rect pixels(std::round(rect.origin.x * scale), std::round(rect.origin.y * scale),
                              std::round(rect.size.width * scale), std::round(rect.size.height * scale));
  return image.cropped(pixels, scale);
}

}  // namespace UIImage_Cut

std::shared_ptr<KFolder> KFolder::folderWithBaseView(std::shared_ptr<platform::View> baseView,
                                                     std::shared_ptr<platform::View> contentView,
                                                     platform::Point separatePosition, double height) {
  return std::make_shared<KFolder>(std::move(baseView), std::move(contentView), separatePosition, height);
}

KFolder::KFolder(std::shared_ptr<platform::View> baseView, std::shared_ptr<platform::View> contentView,
                 platform::Point separatePosition, double height)
    : View(baseView->bounds()),
      baseView_(std::move(baseView)),
      contentView_(std::move(contentView)),
      position_(separatePosition),
      height_(height) {
  setBackgroundColor(platform::Color::blackColor());
  const double width = baseView_->bounds().size.width;
  const double fullHeight = baseView_->bounds().size.height;
  const double y = position_.y;
  std::shared_ptr<platform::Image> picture = UIView_ScreenShot::screenShot(*baseView_);

  contentView_->setFrame(platform::Rect(0, y, width, height_));
  addSubview(contentView_);
  topImageView_ = makeHalf(picture, platform::Rect(0, 0, width, y));
  // Only the top half casts a shadow, over the gap below it.
  topImageView_->layer().setMasksToBounds(false);
  topImageView_->layer().setShadowColor(platform::Color::blackColor());
  topImageView_->layer().setShadowOffset({0, 2});
  topImageView_->layer().setShadowOpacity(0.5);
  topImageView_->layer().setShadowRadius(3);
  bottomImageView_ = makeHalf(picture, platform::Rect(0, y, width, fullHeight - y));
}

std::shared_ptr<platform::ImageView> KFolder::makeHalf(const std::shared_ptr<platform::Image>& picture,
                                                       const platform::Rect& frame) {
  auto half = std::make_shared<platform::ImageView>(frame);
  if (picture) half->setImage(UIImage_Cut::imageCutInRect(*picture, frame));
  half->setUserInteractionEnabled(true);
  auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, frame.size.width, frame.size.height),
                                                   platform::ButtonType::Custom);
  button->addTarget(this, "imageViewPressed:", [this](platform::Control&) { imageViewPressed(); },
                    platform::ControlEvent::kTouchUpInside);
  half->addSubview(button);
  addSubview(half);
  return half;
}

void KFolder::open() {
  if (isOpen_ || isAnimating_) return;
  auto still = std::make_shared<platform::ImageView>(contentView_->bounds());
  still->setImage(UIView_ScreenShot::screenShot(*contentView_));
  still->setTag(kContentPictureTag);
  contentView_->addSubview(still);
  if (delegate_) delegate_->folderWillOpen(*this);
  slide("folderOpen", position_.y + height_);
}

void KFolder::close() {
  if (!isOpen_ || isAnimating_) return;
  auto still = std::make_shared<platform::ImageView>(contentView_->bounds());
  still->setImage(UIView_ScreenShot::screenShot(*contentView_));
  still->setTag(kContentPictureTag);
  contentView_->addSubview(still);
  if (delegate_) delegate_->folderWillClose(*this);
  slide("folderClose", position_.y);
}

void KFolder::slide(const char* name, double bottomY) {
  // Marked at once, so that a second open or close before the start callback does nothing.
  isAnimating_ = true;
  View::beginAnimations(name);
  View::setAnimationDuration(kDuration);
  View::setAnimationDelegate(std::static_pointer_cast<KFolder>(shared_from_this()));
  platform::Rect frame = bottomImageView_->frame();
  frame.origin.y = bottomY;
  bottomImageView_->setFrame(frame);
  View::commitAnimations();
}

void KFolder::imageViewPressed() {
  if (isOpen_ && !isAnimating_) close();
}

void KFolder::animationDidStart(const std::string&, const platform::Value&) { isAnimating_ = true; }

void KFolder::animationDidStop(const std::string& name, bool, const platform::Value&) {
  isAnimating_ = false;
  while (std::shared_ptr<platform::View> still = contentView_->viewWithTag(kContentPictureTag)) {
    if (still.get() == contentView_.get()) break;
    still->removeFromSuperview();
  }
  if (name == "folderOpen") {
    isOpen_ = true;
    if (delegate_) delegate_->folderDidOpen(*this);
  } else if (name == "folderClose") {
    isOpen_ = false;
    if (delegate_) delegate_->folderDidClose(*this);
  }
}
