#pragma once
// The image button of the night screen: an image shown centred at a set size, a second image while
// touched, and a call when a touch ends within 20 points around it. The night-screen view routes
// its touches to it by hand. Main thread only.

#include <functional>
#include <memory>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class ScreenSafeButtonView : public platform::View {
 public:
  // How far outside its bounds a touch may end and still count.
  static constexpr double kTouchSlack = 20;

  explicit ScreenSafeButtonView(const platform::Rect& frame);

  // Set it before the first setNormalImage; unset, the image's own size.
  void setImageSize(platform::Size size) { imageSize_ = size; }
  void setNormalImage(std::shared_ptr<const platform::Image> image);
  void setHighLightedImage(std::shared_ptr<const platform::Image> image) { highLightedImage_ = std::move(image); }
  void addTouchUpInsideTaget(std::function<void()> action) { action_ = std::move(action); }

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

  const platform::ImageView* imageView() const { return imageView_.get(); }

 private:
  void show(const std::shared_ptr<const platform::Image>& image);

  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<const platform::Image> normalImage_;
  std::shared_ptr<const platform::Image> highLightedImage_;
  std::function<void()> action_;
  std::optional<platform::Size> imageSize_;
};
