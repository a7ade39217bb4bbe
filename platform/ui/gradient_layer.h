#pragma once
// A layer filled with a linear gradient: colours at locations (0..1; evenly spread when not
// given) from startPoint to endPoint, both in unit coordinates of the bounds ((0.5, 0) to
// (0.5, 1) by default: top to bottom). The end colours extend to the edges. Animatable:
// "startPoint", "endPoint".

#include <optional>
#include <vector>

#include "platform/ui/layer.h"

namespace platform {

class GradientLayer : public Layer {
 public:
  static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> colors) { colors_ = std::move(colors); noteChange(); }
  const std::vector<double>& locations() const { return locations_; }
  // Ignored unless there is one a colour.
  void setLocations(std::vector<double> locations) { locations_ = std::move(locations); noteChange(); }
  Point startPoint() const { return startPoint_; }
  void setStartPoint(Point point);
  Point endPoint() const { return endPoint_; }
  void setEndPoint(Point point);

  void drawDirectly(GraphicsContext& context) const override;

 protected:
  std::optional<LayerValue> ownModelValue(std::string_view property) const override;
  bool setOwnModelValue(std::string_view property, const LayerValue& value) override;

 private:
  std::vector<Color> colors_;
  std::vector<double> locations_;
  Point startPoint_{0.5, 0};
  Point endPoint_{0.5, 1};
};

}  // namespace platform
