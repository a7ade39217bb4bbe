/*
 * Draws one preview page as an image view with a shadow and a centred spinner. showPicture resizes
 * the frame to the picture's shape, working from the frame and tag already set, so for a tall
 * picture the tag must come first. A null picture clears the image and spins again.
 */
#include "appearance/skins/skin_preview_view.h"

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/layer.h"

SkinPreviewView::SkinPreviewView(const platform::Rect& frame) : platform::ImageView(frame) {
  layer().setShadowColor(platform::Color::blackColor());
  layer().setShadowRadius(5);
  layer().setShadowOpacity(0.8);
  layer().setShadowOffset({1, -1});
  layer().setMasksToBounds(false);
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(
      platform::Rect((frame.width() - 20) / 2, (frame.height() - 20) / 2, 20, 20), platform::ActivityIndicatorStyle::White);
  activityView_->setHidesWhenStopped(true);
  addSubview(activityView_);
  activityView_->startAnimating();
}

void SkinPreviewView::showPicture(std::shared_ptr<const platform::Image> picture) {
  if (!picture) {
    if (!activityView_->isAnimating()) activityView_->startAnimating();
    setImage(nullptr);
    return;
  }
  // Both ratios are width over height. A 640 by 480 picture gives 1.33 against the page's 0.94, so
  // the width stays 320, the height becomes 240 and y becomes 51.
  const double ratio = picture->size().width / picture->size().height;
  const double pageRatio = kPageWidth / kPageHeight;
  platform::Rect shown = frame();
  if (ratio > pageRatio) {
    shown.size.height = kPageWidth / ratio;
    shown.origin.y = (kPageHeight - shown.size.height) / 2;
  } else if (ratio < pageRatio) {
    shown.size.width = ratio * kPageHeight;
    shown.origin.x = (kPageWidth - shown.size.width) / 2 + kPageWidth * (tag() - kFirstPageTag);
  }
  setFrame(shown);
  setImage(std::move(picture));
  activityView_->stopAnimating();
  activityView_->setCenter({shown.width() / 2, shown.height() / 2});
}
