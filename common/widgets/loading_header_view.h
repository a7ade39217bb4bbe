#pragma once
// LoadingHeaderView: an older pull-to-refresh header (arrow, text, spinner) kept in the kit; the
// list screens use the newer header. setType shows one of its three states: 0 pull, 1 release,
// 2 loading. Main thread only.

#include <memory>

#include "platform/graphics/affine_transform.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// All six components equal as 32-bit floats.
bool isEqualAffineTransform(const platform::AffineTransform& a, const platform::AffineTransform& b);

class LoadingHeaderView : public platform::View {
 public:
  static constexpr double kArrowTurnDuration = 0.3;

  explicit LoadingHeaderView(const platform::Rect& frame);

  // Other values do nothing.
  void setType(int type);

  platform::ImageView& arrowImageView() const { return *loadingArrowImageView_; }
  platform::Label& loadingLabel() const { return *loadingLabel_; }
  platform::ActivityIndicatorView& activityIndicatorView() const { return *activitiyIndicatorView_; }

 private:
  void showArrowTurnedBy(double radians, const char* text);

  std::shared_ptr<platform::ImageView> loadingArrowImageView_;
  std::shared_ptr<platform::Label> loadingLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> activitiyIndicatorView_;
};
