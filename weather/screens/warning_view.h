#pragma once
// A strip of the today row: a small button with a text on the left and a text or a picture on the
// right, 112 × 32 points. Its background picture is set by the row that holds it.

#include <memory>

#include "platform/ui/button.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class WarningView : public platform::Button {
 public:
  explicit WarningView(const platform::Rect& frame);

  platform::Label& labelLeftTitle() const { return *labelLeftTitle_; }
  platform::Label& labelRightTitle() const { return *labelRightTitle_; }
  platform::ImageView& rightImageView() const { return *rightImageView_; }

 private:
  std::shared_ptr<platform::Label> labelLeftTitle_;
  std::shared_ptr<platform::Label> labelRightTitle_;
  std::shared_ptr<platform::ImageView> rightImageView_;
};
