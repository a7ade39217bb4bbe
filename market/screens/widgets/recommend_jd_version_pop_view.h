#pragma once
// The pop-up that presents the application's edition for jailbroken devices: one numbered
// promotion picture (skin image "JDVersion_image<n>", green where there is none) with a
// "立即体验" button drawn on it and a close button at its top right corner, over a translucent black
// mask on the key window, brought in with a short springing zoom. Both buttons close it, taking
// the mask away with it. Main thread.

#include <memory>

#include "platform/ui/view.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

class RecommendJDVersionPopView : public platform::View {
 public:
  static constexpr double kPictureWidth = 285;
  static constexpr double kPictureHeight = 420;
  static constexpr double kShowSeconds = 0.3;
  static constexpr double kPictureCornerRadius = 14;
  static constexpr double kTitleRightInset = 35;
  static constexpr const char* kTryTitle = "立即体验";

  static std::shared_ptr<RecommendJDVersionPopView> create(const platform::Rect& frame);
  explicit RecommendJDVersionPopView(const platform::Rect& frame);

  void updatePopView(int pictureNumber);
  void showView();
  void onButtonClick();

  platform::ImageView& imageView() const { return *imageView_; }
  platform::Button& button() const { return *button_; }
  platform::Button& buttonClose() const { return *buttonClose_; }
  platform::View& mongoliaView() const { return *mongoliaView_; }

 private:
  void initView();

  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::View> mongoliaView_;
  std::shared_ptr<platform::Button> buttonClose_;
};
