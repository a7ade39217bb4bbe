#pragma once
// The values a layer's animatable properties take, and the arithmetic animations do on them.
//
// Key paths name a property and, after a dot, a part of it: "bounds.size.width", "position.x",
// "transform.scale", "transform.rotation.z". A transform's parts are those of its decomposition
// into translation, rotation, skew and scale, so that "transform.rotation" of a scaled transform
// turns it without losing the scale.

#include <optional>
#include <string_view>
#include <variant>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace platform {

using LayerValue = std::variant<double, Point, Size, Rect, AffineTransform, Color>;

// Between a and b at the fraction t (curves may overshoot 0..1). Transforms interpolate their
// parts, turning the shorter way, so a turn given as several keyframe transforms keeps its size.
// Values of different kinds switch from a to b halfway; so do pattern colours.
LayerValue interpolate(const LayerValue& a, const LayerValue& b, double t);

// Sums and differences for by-values, additive and cumulative animations: transforms concatenate
// (a then b), colours add their components, the others add member by member. Values of different
// kinds give a.
LayerValue addValues(const LayerValue& a, const LayerValue& b);
LayerValue subtractValues(const LayerValue& a, const LayerValue& b);

// How far apart two values are, for keyframes paced at an even speed: numbers and points by
// their distance; other kinds count 1 a step.
double valueDistance(const LayerValue& a, const LayerValue& b);

// The part of a value a key path's remainder names ("x", "size.width", "scale", "rotation.z",
// "translation.x"), or nothing when the value has no such part.
std::optional<LayerValue> partOfValue(const LayerValue& whole, std::string_view part);
// The value with that part replaced; nothing when it has no such part or the kinds differ.
std::optional<LayerValue> withPartOfValue(const LayerValue& whole, std::string_view part, const LayerValue& value);

// A transform as translation, rotation, skew and scale: the matrix is
// translation · rotation · skew(x by skew·y) · scale.
struct TransformParts {
  double translationX = 0;
  double translationY = 0;
  double rotation = 0;
  double skew = 0;
  double scaleX = 1;
  double scaleY = 1;
};
TransformParts decomposeTransform(const AffineTransform& transform);
AffineTransform composeTransform(const TransformParts& parts);

}  // namespace platform
