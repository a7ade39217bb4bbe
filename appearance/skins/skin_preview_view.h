#pragma once
// SkinPreviewView: one page of the skin preview, 320 by 342 points at x = 320 * i, tag 1000 + i.
// It spins until its picture arrives, then fits the picture into the page, keeping its shape, and
// casts a soft shadow. Main thread.

#include <memory>

#include "platform/ui/image_view.h"

namespace platform {
class ActivityIndicatorView;
}

class SkinPreviewView final : public platform::ImageView {
 public:
  static constexpr double kPageWidth = 320;
  static constexpr double kPageHeight = 342;
  static constexpr int kFirstPageTag = 1000;

  explicit SkinPreviewView(const platform::Rect& frame);

  // Fits the picture into the page and stops the spinner; nothing starts it again.
  void showPicture(std::shared_ptr<const platform::Image> picture);
  bool hasPicture() const { return image() != nullptr; }
  platform::ActivityIndicatorView& activityView() const { return *activityView_; }

 private:
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
};
