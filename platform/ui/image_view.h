#pragma once
// An image view: shows an image placed by the view's content mode (scale to fill by default;
// aspect fit, aspect fill, centre, the sides and the corners), another image while highlighted,
// or a sequence of images played as an animation on the main run loop's clock.
//
// The image becomes the layer's contents, so showing one costs no drawing; stretchable images
// keep their caps. No user interaction by default, as on the phone.
//
// Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {

class Timer;

class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = {});
  // Framed at the origin with the image's size in points.
  explicit ImageView(std::shared_ptr<const Image> image);
  ~ImageView() override;

  const std::shared_ptr<const Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image);
  const std::shared_ptr<const Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<const Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // --- Animation ---------------------------------------------------------------------------------
  const std::vector<std::shared_ptr<const Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<const Image>> images);
  // One pass through the images; 0 means a thirtieth of a second an image.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds);
  // Passes to play; 0 plays until stopped.
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count);
  // Plays from the first image; the still image comes back when it stops.
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return static_cast<bool>(timer_); }

  // The image's size; the present size when there is none.
  Size sizeThatFits(Size size) const override;

 private:
  double frameInterval() const;
  void showFrame();
  void showStill();

  std::shared_ptr<const Image> image_;
  std::shared_ptr<const Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<const Image>> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  MemberTimer timer_;
  double animationStart_ = 0;
};

}  // namespace platform
