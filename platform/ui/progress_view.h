#pragma once
// A progress bar: a rounded track with a fill from the left as wide as the progress (0 to 1).
// Track and fill take tint colours or images (stretchable images keep their caps). An animated
// change slides the fill over kAnimationDuration on the main run loop's clock, while progress()
// answers the new value at once.
//
// Main thread only.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {

class ImageView;

// The phone's numbering: the default bar and the thinner bar for toolbars.
enum class ProgressViewStyle : int { Default = 0, Bar = 1 };

class ProgressView : public View {
 public:
  static constexpr double kDefaultHeight = 9;
  static constexpr double kBarHeight = 11;
  static constexpr double kAnimationDuration = 0.25;

  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
  ProgressView(const Rect& frame, ProgressViewStyle style = ProgressViewStyle::Default);

  ProgressViewStyle progressViewStyle() const { return style_; }
  void setProgressViewStyle(ProgressViewStyle style);
  double progress() const { return progress_; }
  // Clamped to 0..1.
  void setProgress(double progress, bool animated = false);

  // Clear tints take the style's colours.
  const Color& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const Color& color);
  const Color& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const Color& color);
  const std::shared_ptr<const Image>& progressImage() const { return progressImage_; }
  void setProgressImage(std::shared_ptr<const Image> image);
  const std::shared_ptr<const Image>& trackImage() const { return trackImage_; }
  void setTrackImage(std::shared_ptr<const Image> image);

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  Rect fillFrame() const;
  void updateFill();

  ProgressViewStyle style_;
  double progress_ = 0;
  Color progressTint_ = Color::clearColor();
  Color trackTint_ = Color::clearColor();
  std::shared_ptr<const Image> progressImage_;
  std::shared_ptr<const Image> trackImage_;
  std::shared_ptr<ImageView> fill_;
};

}  // namespace platform
