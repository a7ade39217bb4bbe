/*
 * Builds a picture with two buttons once, then puts it over a dark mask on the key window and
 * takes both away again when a button is tapped. The views are made in initView, which create
 * calls, so an object made by the constructor alone has nothing for the other methods to work on.
 * The mask is no child of the pop-up but lies beside it in the window, so showing and closing
 * handle the two separately.
 */
#include "market/screens/widgets/recommend_jd_version_pop_view.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/foundation/format.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<RecommendJDVersionPopView> RecommendJDVersionPopView::create(const Rect& frame) {
  auto popup = std::make_shared<RecommendJDVersionPopView>(frame);
  // This can't move into the constructor: weak_from_this, which initView uses, gives an empty
  // pointer until make_shared has finished.
  popup->initView();
  return popup;
}

RecommendJDVersionPopView::RecommendJDVersionPopView(const Rect& frame) : platform::View(frame) {}

void RecommendJDVersionPopView::initView() {
  setBackgroundColor(Color::clearColor());
  // Centres the picture in the screen's height: a height of 480 gives (480 - 420) / 2 = 30. The
  // close button is placed from the same value.
  const int pictureTop = (common::screenHeight() - static_cast<int>(kPictureHeight)) / 2;
  imageView_ = std::make_shared<platform::ImageView>(Rect(17, pictureTop, kPictureWidth, kPictureHeight));
  imageView_->setBackgroundColor(Color::greenColor());
  imageView_->layer().setCornerRadius(kPictureCornerRadius);
  imageView_->layer().setMasksToBounds(true);
  // The picture passes touches on to the button drawn on it.
  imageView_->setUserInteractionEnabled(true);
  addSubview(imageView_);
  // The pop-up owns its buttons and they keep the closure, so a strong pointer in it would form a
  // cycle and the pop-up would never be freed.
  std::weak_ptr<platform::View> weak = weak_from_this();
  auto close = [weak](platform::Control&) {
    if (auto popup = std::static_pointer_cast<RecommendJDVersionPopView>(weak.lock())) popup->onButtonClick();
  };
  button_ = std::make_shared<platform::Button>(Rect(30, 360, 260, 39));
  button_->setTitle(std::string(kTryTitle), platform::ControlState::kNormal);
  button_->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
  button_->titleLabel().setFont(platform::Font::boldSystemFont(17));
  // The button reaches past the picture's right edge; its title stays over the picture's centre.
  button_->setTitleEdgeInsets({0, 0, 0, kTitleRightInset});
  button_->addTarget(this, "onButtonClick:", close, platform::ControlEvent::kTouchUpInside);
  imageView_->addSubview(button_);
  buttonClose_ = std::make_shared<platform::Button>(Rect(263, pictureTop - 5, 44, 44));
  buttonClose_->setBackgroundImage(platform::Image::named("appModulePreviewViewClose.png"), platform::ControlState::kNormal);
  buttonClose_->setBackgroundColor(Color::clearColor());
  buttonClose_->addTarget(this, "onButtonClick:", close, platform::ControlEvent::kTouchUpInside);
  // Added to the pop-up and not to the picture, because the button sticks out above and to the
  // right of it and the picture clips what lies outside its bounds.
  addSubview(buttonClose_);
  mongoliaView_ = std::make_shared<platform::View>(frame());
  mongoliaView_->setBackgroundColor(Color::blackColor());
  mongoliaView_->setAlpha(0.5);
}

void RecommendJDVersionPopView::updatePopView(int pictureNumber) {
  imageView_->setImage(UIImage_Skin::imageForName(platform::format("JDVersion_image%d", {pictureNumber})));
}

void RecommendJDVersionPopView::showView() {
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  // Without a key window nothing is shown, and the caller isn't told.
  if (!window) return;
  auto spring = platform::KeyframeAnimation::make("transform");
  // The last value is the identity, so the pop-up ends at its own size and doesn't jump when the
  // animation is over.
  spring->values = {platform::AffineTransform::scale(0.4, 0.4), platform::AffineTransform::scale(1.3, 1.3),
                    platform::AffineTransform::scale(1.0, 1.0), platform::AffineTransform::scale(0.9, 0.9),
                    platform::AffineTransform()};
  spring->duration = kShowSeconds;
  layer().addAnimation(*spring, "showBgImageViewAnimation");
  // The mask goes in first: views added later lie on top, so the pop-up stays bright and gets the
  // touches.
  window->addSubview(mongoliaView_);
  setFrame(window->frame());
  window->addSubview(shared_from_this());
}

void RecommendJDVersionPopView::onButtonClick() {
  // Kept alive while it takes itself and its mask away.
  std::shared_ptr<platform::View> self = shared_from_this();
  mongoliaView_->removeFromSuperview();
  removeFromSuperview();
}
