#pragma once
// A toolbar: a 44-point band of bar button items laid out from the left, 12 points in from the
// edges and 10 points apart. Flexible spaces share the width left over; fixed spaces take their
// width. The navigation controller keeps one at the bottom of its view for the top page's
// toolbar items.
//
// Main thread only.

#include <memory>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform {

class Image;

class Toolbar : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kEdgeMargin = 12;
  static constexpr double kItemGap = 10;

  explicit Toolbar(const Rect& frame = Rect(0, 0, 320, kHeight));
  ~Toolbar() override;

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  // Clear: the style's colour.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  const std::shared_ptr<const Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<const Image> image);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  double itemWidth(BarButtonItem& item);

  std::vector<std::shared_ptr<BarButtonItem>> items_;
  BarStyle barStyle_ = BarStyle::Default;
  Color tintColor_ = Color::clearColor();
  bool translucent_ = false;
  std::shared_ptr<const Image> backgroundImage_;
  std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace platform
