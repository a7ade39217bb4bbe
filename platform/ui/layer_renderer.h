#pragma once
// Draws layer trees as they are shown now: presentation values at the media clock's time,
// hidden and fully transparent layers skipped with their sublayers, each layer drawn as its
// background (rounded by the corner radius), contents placed by their gravity, direct drawing,
// sublayers (cut to the rounded bounds when it masks to them) and border, under its shadow,
// opacity and mask. Layers that need display are drawn first. A layer with an opacity below 1 and
// more than one thing to draw is composed in a group of its own, so its parts do not show through
// each other. Main thread only.

#include <functional>
#include <memory>

namespace platform {

class GraphicsContext;
class Image;
class Layer;
class ReusableBitmap;

// The layer in its superlayer's coordinates (position, anchor point and transform applied).
void renderLayer(GraphicsContext& context, Layer& layer);
// The same, leaving out the layers (with their sublayers) for which `shows` answers false.
void renderLayer(GraphicsContext& context, Layer& layer, const std::function<bool(const Layer&)>& shows);
// The layer in its own bounds' coordinates, leaving out its position and transform, and drawn even
// when it is hidden itself (its hidden sublayers are not): it was asked for by name.
void renderLayerContent(GraphicsContext& context, Layer& layer);
// A picture of the layer's bounds at that scale; null for empty bounds.
std::shared_ptr<Image> renderLayerContent(Layer& layer, double scale);
// The same, drawn into the bitmap's pixels when no earlier picture holds them (see ReusableBitmap).
std::shared_ptr<Image> renderLayerContent(ReusableBitmap& bitmap, Layer& layer, double scale);

}  // namespace platform
