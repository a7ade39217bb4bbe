#pragma once
// A layer that draws a path: filled, then stroked from strokeStart to strokeEnd (fractions of the
// path's length, so a progress ring grows by animating "strokeEnd"). Coordinates are the layer's
// own. Animatable: "strokeStart", "strokeEnd", "lineWidth", "fillColor", "strokeColor".

#include <optional>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/path.h"
#include "platform/ui/layer.h"

namespace platform {

class ShapeLayer : public Layer {
 public:
  static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

  const Path& path() const { return path_; }
  void setPath(Path path) { path_ = std::move(path); noteChange(); }
  // Black by default; clear fills nothing.
  const Color& fillColor() const { return fillColor_; }
  void setFillColor(const Color& color);
  // Clear (no stroke) by default.
  const Color& strokeColor() const { return strokeColor_; }
  void setStrokeColor(const Color& color);
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width);
  double strokeStart() const { return strokeStart_; }
  void setStrokeStart(double fraction);
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double fraction);
  LineCap lineCap() const { return lineCap_; }
  void setLineCap(LineCap cap) { lineCap_ = cap; noteChange(); }
  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin join) { lineJoin_ = join; noteChange(); }
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule) { fillRule_ = rule; noteChange(); }

  void drawDirectly(GraphicsContext& context) const override;

 protected:
  std::optional<LayerValue> ownModelValue(std::string_view property) const override;
  bool setOwnModelValue(std::string_view property, const LayerValue& value) override;

 private:
  template <class T>
  T shown(std::string_view key, const T& model) const;

  Path path_;
  Color fillColor_ = Color::blackColor();
  Color strokeColor_ = Color::clearColor();
  double lineWidth_ = 1;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
  LineCap lineCap_ = LineCap::Butt;
  LineJoin lineJoin_ = LineJoin::Miter;
  FillRule fillRule_ = FillRule::NonZero;
};

}  // namespace platform
