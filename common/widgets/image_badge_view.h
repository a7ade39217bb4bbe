#pragma once
// ImageBadgeView: a badge picture with a centred title one point above its middle, used for the
// badges of the tab bar. Main thread only.

#include <memory>
#include <string_view>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class ImageBadgeView : public platform::ImageView {
 public:
  // The picture of that name from the resources, at its own size at (0, 0).
  static std::shared_ptr<ImageBadgeView> badgeWithImage(std::string_view imageName);

  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<platform::Label> label) { titleLabel_ = std::move(label); }

 private:
  std::shared_ptr<platform::Label> titleLabel_;
};
