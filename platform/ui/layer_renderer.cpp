/*
 * Draws a layer tree into a graphics context by recursion. One step places the context in the
 * layer's own coordinates, the next sets up mask, shadow and group, and the last paints
 * background, contents, sublayers and border, sending each sublayer back to the first step. A
 * running transition stands in for the painting step and calls it for the new look. Alpha travels
 * down as an argument and becomes 1 inside a group, because the group applies it once. Clips and
 * transforms live in the shared context, so saves and restores must stay paired.
 */
#include "platform/ui/layer_renderer.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/layer.h"

namespace platform {

namespace {

// Below this an opacity draws nothing visible at 8 bits a channel.
constexpr double kInvisible = 1.0 / 512;

Rect gravityRect(ContentsGravity gravity, Size image, const Rect& box) {
  // An empty image takes the whole box, which also keeps the divisions below away from zero.
  if (gravity == ContentsGravity::Resize || image.width <= 0 || image.height <= 0) return box;
  if (gravity == ContentsGravity::ResizeAspect || gravity == ContentsGravity::ResizeAspectFill) {
    double sx = box.width() / image.width;
    double sy = box.height() / image.height;
    // For a 100 by 50 image in a 200 by 200 box the ratios are 2 and 4. The smaller gives 200 by
    // 100 with bands above and below; the larger gives 400 by 200, reaching 100 past the box on
    // the left and right.
    double s = gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    Size fitted{image.width * s, image.height * s};
    return Rect(box.midX() - fitted.width / 2, box.midY() - fitted.height / 2, fitted.width, fitted.height);
  }
  // The other gravities keep the image's own size. It starts centred, and each switch then moves
  // one axis only, so a corner gravity appears in both and an edge gravity stays centred on the
  // other axis.
  double x = box.midX() - image.width / 2;
  double y = box.midY() - image.height / 2;
  switch (gravity) {
    case ContentsGravity::Left:
    case ContentsGravity::TopLeft:
    case ContentsGravity::BottomLeft:
      x = box.minX();
      break;
    case ContentsGravity::Right:
    case ContentsGravity::TopRight:
    case ContentsGravity::BottomRight:
      x = box.maxX() - image.width;
      break;
    default:
      break;
  }
  switch (gravity) {
    case ContentsGravity::Top:
    case ContentsGravity::TopLeft:
    case ContentsGravity::TopRight:
      // The y axis grows downwards here: the top edge is the smallest y.
      y = box.minY();
      break;
    case ContentsGravity::Bottom:
    case ContentsGravity::BottomLeft:
    case ContentsGravity::BottomRight:
      y = box.maxY() - image.height;
      break;
    default:
      break;
  }
  return Rect(x, y, image.width, image.height);
}

// The side the new look comes from, as a unit step.
Point transitionDirection(TransitionSubtype subtype) {
  switch (subtype) {
    case TransitionSubtype::FromRight:
      return {1, 0};
    case TransitionSubtype::FromLeft:
      return {-1, 0};
    case TransitionSubtype::FromTop:
      return {0, -1};
    case TransitionSubtype::FromBottom:
      return {0, 1};
  }
  // Reached only by a value outside the enumeration, which is treated as coming from the right.
  return {1, 0};
}

// The old picture faded out and the new one faded in; null unless both have the same pixels.
std::shared_ptr<Image> crossFade(const Image& before, const std::shared_ptr<Image>& after, double f) {
  // The loop below indexes both buffers with one counter, so the sizes must agree.
  if (!after || after->pixelWidth() != before.pixelWidth() || after->pixelHeight() != before.pixelHeight()) {
    return nullptr;
  }
  PixelBuffer mixed = before.pixels();
  PixelBuffer fresh = after->pixels();
  for (std::size_t i = 0; i < mixed.bytes.size(); ++i) {
    // Expects f from 0 to 1, or the result could leave the byte's range. With f at 0.25, bytes 200
    // and 100 give 175, and two bytes of 255 stay 255.
    mixed.bytes[i] = static_cast<std::uint8_t>(std::lround(mixed.bytes[i] * (1 - f) + fresh.bytes[i] * f));
  }
  return Image::fromPixels(mixed, after->scale());
}

class Renderer {
 public:
  explicit Renderer(GraphicsContext& context, const std::function<bool(const Layer&)>* shows = nullptr)
      : ctx_(context), shows_(shows) {}

  void layer(Layer& layer, double alpha) {
    // Returning here also leaves out the sublayers, and the layer is not asked to display itself,
    // since that happens in body.
    if (layer.isHidden() || (shows_ && !(*shows_)(layer))) return;
    LayerPresentation p = layer.presentation();
    if (alpha * p.opacity < kInvisible) return;
    Rect b = p.bounds.standardized();
    ctx_.saveState();
    ctx_.translate(p.position.x, p.position.y);
    if (!p.transform.isIdentity()) ctx_.concat(p.transform);
    // Puts the anchor point at the origin, so the transform above turns and scales about it. With
    // position (100, 100), bounds of 40 by 20 from zero and an anchor of (0.5, 0.5), the top left
    // corner lands at (80, 90).
    ctx_.translate(-b.origin.x - p.anchorPoint.x * b.size.width, -b.origin.y - p.anchorPoint.y * b.size.height);
    body(layer, p, alpha);
    ctx_.restoreState();
  }

  // Expects the context to be in the layer's bounds coordinates already. It checks neither hiding
  // nor the filter, so a caller that needs those must go through layer().
  void body(Layer& layer, const LayerPresentation& p, double alpha) {
    // Must come before the contents are looked at below, as displaying may change them.
    layer.displayIfNeeded();
    bool shadowed = p.shadowOpacity > 0 && !p.shadowColor.isClear();
    std::optional<TransitionFrame> transition = layer.transitionFrame();
    // A shadow needs the group even at full opacity, so that the combined shape casts it and not
    // each part. Any sublayer also counts as several things, so a faded parent is grouped and
    // hands its sublayers an alpha of 1.
    bool grouped = shadowed || (p.opacity < 1 && drawsSeveralThings(layer, p));
    ctx_.saveState();
    if (layer.mask()) clipToMask(*layer.mask(), p.bounds.standardized());
    alpha *= p.opacity;
    if (grouped) {
      ctx_.setAlpha(alpha);
      if (shadowed) {
        ctx_.setShadow(p.shadowOffset, p.shadowRadius, p.shadowColor.withAlpha(p.shadowColor.alpha * p.shadowOpacity));
      }
      ctx_.beginTransparencyLayer();
      // The group already carries the opacity; passing it on would apply it twice, turning 0.5
      // into 0.25.
      alpha = 1;
    }
    if (transition) {
      drawTransition(layer, p, *transition, alpha);
    } else {
      drawPlain(layer, p, alpha);
    }
    if (grouped) ctx_.endTransparencyLayer();
    ctx_.restoreState();
  }

 private:
  static bool drawsSeveralThings(const Layer& layer, const LayerPresentation& p) {
    int things = (!p.backgroundColor.isClear() ? 1 : 0) + (layer.contents() ? 1 : 0) +
                 (p.borderWidth > 0 && !p.borderColor.isClear() ? 1 : 0);
    return things > 1 || !layer.sublayers().empty();
  }

  // Leaves the path current in the context for the caller to fill, clip or stroke.
  void boundsPath(const Rect& box, double radius) {
    ctx_.beginPath();
    if (radius > 0) {
      ctx_.addRoundedRect(box, radius);
    } else {
      ctx_.addRect(box);
    }
  }

  void drawPlain(Layer& layer, const LayerPresentation& p, double alpha) {
    Rect box = p.bounds.standardized();
    // Set before the clip's saveState, so the border drawn after the restore still has this alpha.
    ctx_.setAlpha(alpha);
    if (!p.backgroundColor.isClear()) {
      ctx_.setFillColor(p.backgroundColor);
      boundsPath(box, p.cornerRadius);
      ctx_.fillPath();
    }
    if (layer.masksToBounds()) {
      ctx_.saveState();
      boundsPath(box, p.cornerRadius);
      ctx_.clip();
    }
    if (const std::shared_ptr<const Image>& image = layer.contents()) drawContents(layer, *image, box);
    layer.drawDirectly(ctx_);
    // The list is copied with its shared pointers, so the loop and the sublayers in it stay valid
    // if drawing one changes the tree.
    std::vector<std::shared_ptr<Layer>> sublayers = layer.sublayers();
    for (const std::shared_ptr<Layer>& sublayer : sublayers) this->layer(*sublayer, alpha);
    if (layer.masksToBounds()) ctx_.restoreState();
    // Drawn after the clip is gone, and above the sublayers.
    drawBorder(p, box);
  }

  // Unscaled pictures draw pixel for pixel; a picture drawn larger or smaller on a still,
  // upright layer is resampled once and kept.
  void drawContents(const Layer& layer, const Image& image, const Rect& box) {
    Rect place = gravityRect(layer.contentsGravity(), image.size(), box);
    AffineTransform t = ctx_.currentTransform();
    // The size computed below uses only the diagonal of the transform, which is no measure of a
    // turned or skewed picture. An animated layer could ask for a new size on each frame, so it
    // draws from the original.
    if (layer.hasAnimations() || t.b != 0 || t.c != 0) {
      ctx_.drawImage(image, place);
      return;
    }
    // The absolute value allows for mirrored axes. A place 50 wide under a transform scale of 2
    // and a context scale of 2 asks for 200 pixels.
    long w = std::lround(std::abs(t.a) * place.width() * ctx_.scale());
    long h = std::lround(std::abs(t.d) * place.height() * ctx_.scale());
    std::shared_ptr<const Image> shown = layer.contentsAtPixelSize(static_cast<int>(w), static_cast<int>(h));
    ctx_.drawImage(*shown, place);
  }

  void drawBorder(const LayerPresentation& p, const Rect& box) {
    if (p.borderWidth <= 0 || p.borderColor.isClear()) return;
    // The border lies inside the bounds.
    Rect inner = box.insetBy(p.borderWidth / 2, p.borderWidth / 2);
    if (inner.isNull()) return;
    ctx_.setStrokeColor(p.borderColor);
    ctx_.setLineWidth(p.borderWidth);
    boundsPath(inner, std::max(p.cornerRadius - p.borderWidth / 2, 0.0));
    ctx_.strokePath();
  }

  // Renders the mask into a context of its own, the size of the box and shifted so that the box's
  // origin falls at zero. The mask goes through layer(), so its own position, opacity and
  // sublayers count.
  void clipToMask(Layer& mask, const Rect& box) {
    GraphicsContext maskContext(box.size, ctx_.scale(), false);
    maskContext.translate(-box.origin.x, -box.origin.y);
    Renderer(maskContext).layer(mask, 1);
    std::shared_ptr<Image> picture = maskContext.makeImage();
    if (picture) {
      ctx_.clipToMask(*picture, box);
    } else {
      // Without a mask picture nothing may show, so the clip becomes empty instead of being left
      // open.
      ctx_.clipToRect(Rect(box.origin, Size{0, 0}));
    }
  }

  // Moves by `offset` and scales about the middle of the box, then draws.
  void placed(const Rect& box, Point offset, Size scale, const std::function<void()>& draw) {
    // A flip halfway through has a scale of zero: there is nothing to see, and the transform could
    // not be inverted.
    if (scale.width <= 0 || scale.height <= 0) return;
    ctx_.saveState();
    // The middle of the box lands at itself plus the offset. The offset is applied outside the
    // scale, so shrinking does not shorten the travel.
    ctx_.translate(offset.x + box.midX(), offset.y + box.midY());
    ctx_.scaleBy(scale.width, scale.height);
    ctx_.translate(-box.midX(), -box.midY());
    draw();
    ctx_.restoreState();
  }

  void drawOld(const TransitionFrame& t, const Rect& box, Point offset, Size scale, double opacity, double alpha) {
    if (!t.before || opacity < kInvisible) return;
    placed(box, offset, scale, [&] {
      ctx_.setAlpha(alpha * opacity);
      ctx_.drawImage(*t.before, box);
    });
  }

  void drawNew(Layer& layer, const LayerPresentation& p, Point offset, Size scale, double opacity, double alpha) {
    if (opacity < kInvisible) return;
    placed(p.bounds.standardized(), offset, scale, [&] {
      if (opacity >= 1) {
        drawPlain(layer, p, alpha);
        return;
      }
      // The new look is composed at full strength and faded as one, so its overlapping parts do
      // not show through each other.
      ctx_.setAlpha(alpha * opacity);
      ctx_.beginTransparencyLayer();
      drawPlain(layer, p, 1);
      ctx_.endTransparencyLayer();
    });
  }

  // Each pixel a mix of the old and the new look, so that an opaque layer stays opaque throughout.
  void drawCrossFade(Layer& layer, const LayerPresentation& p, const TransitionFrame& t, double f, double alpha) {
    Rect box = p.bounds.standardized();
    GraphicsContext fresh(box.size, ctx_.scale(), false);
    fresh.translate(-box.origin.x, -box.origin.y);
    Renderer(fresh).drawPlain(layer, p, 1);
    // Without an old picture, or with one of another pixel size, there is no mix, and the new look
    // fades in alone by f.
    std::shared_ptr<Image> mixed = t.before ? crossFade(*t.before, fresh.makeImage(), f) : nullptr;
    ctx_.setAlpha(alpha);
    if (mixed) {
      ctx_.drawImage(*mixed, box);
    } else {
      drawNew(layer, p, {}, {1, 1}, f, alpha);
    }
  }

  // Paints both looks for the current progress, clipped to the bounds so that sliding pictures do
  // not spill out. The order of the calls decides which look lies on top: the new one in MoveIn,
  // the old one in Reveal.
  void drawTransition(Layer& layer, const LayerPresentation& p, const TransitionFrame& t, double alpha) {
    Rect box = p.bounds.standardized();
    double f = std::clamp(t.progress, 0.0, 1.0);
    Point dir = transitionDirection(t.subtype);
    // The two offsets always differ by one full box, so in a push the pictures touch. From the
    // right with a width of 100 and f at 0.25, the old one sits at -25 and the new one at 75.
    Point away{-dir.x * box.width() * f, -dir.y * box.height() * f};
    Point coming{dir.x * box.width() * (1 - f), dir.y * box.height() * (1 - f)};
    Size whole{1, 1};
    ctx_.saveState();
    ctx_.clipToRect(box);
    switch (t.type) {
      case TransitionType::Fade:
        drawCrossFade(layer, p, t, f, alpha);
        break;
      case TransitionType::Push:
        drawOld(t, box, away, whole, 1, alpha);
        drawNew(layer, p, coming, whole, 1, alpha);
        break;
      case TransitionType::MoveIn:
        drawOld(t, box, {}, whole, 1, alpha);
        drawNew(layer, p, coming, whole, 1, alpha);
        break;
      case TransitionType::Reveal:
        drawNew(layer, p, {}, whole, 1, alpha);
        drawOld(t, box, away, whole, 1, alpha);
        break;
      case TransitionType::Cube: {
        // Full size at both ends and 0.7 halfway.
        double shrink = 1 - 0.3 * std::sin(std::numbers::pi * f);
        drawOld(t, box, away, {shrink, shrink}, 1, alpha);
        drawNew(layer, p, coming, {shrink, shrink}, 1, alpha);
        break;
      }
      case TransitionType::Flip: {
        // Narrows to nothing in the first half and widens again in the second: 0.5 at f = 0.25, 0
        // at 0.5, 0.5 at 0.75. The look is swapped while it has no width.
        double narrow = f < 0.5 ? 1 - 2 * f : 2 * f - 1;
        Size scale = dir.y == 0 ? Size{narrow, 1} : Size{1, narrow};
        if (f < 0.5) {
          drawOld(t, box, {}, scale, 1, alpha);
        } else {
          drawNew(layer, p, {}, scale, 1, alpha);
        }
        break;
      }
    }
    ctx_.restoreState();
  }

  GraphicsContext& ctx_;
  // Borrowed from the caller and null when there is no filter; it must outlive the renderer.
  const std::function<bool(const Layer&)>* shows_;
};

}  // namespace

void renderLayer(GraphicsContext& context, Layer& layer) { Renderer(context).layer(layer, 1); }

void renderLayer(GraphicsContext& context, Layer& layer, const std::function<bool(const Layer&)>& shows) {
  Renderer(context, &shows).layer(layer, 1);
}

void renderLayerContent(GraphicsContext& context, Layer& layer) {
  LayerPresentation p = layer.presentation();
  // Starting at body passes over the opacity check in layer(), so it is repeated here.
  if (p.opacity < kInvisible) return;
  Renderer(context).body(layer, p, 1);
}

namespace {

// Shifts the context so that the bounds' origin falls on the picture's corner, which matters when
// the bounds do not start at zero. The context must be newly made, and the picture is taken from
// it at the end.
std::shared_ptr<Image> renderLayerContentInto(GraphicsContext& context, Layer& layer, const Rect& box) {
  context.translate(-box.origin.x, -box.origin.y);
  renderLayerContent(context, layer);
  return context.takeImage();
}

}  // namespace

std::shared_ptr<Image> renderLayerContent(Layer& layer, double scale) {
  Rect box = layer.presentation().bounds.standardized();
  GraphicsContext context(box.size, scale, false);
  return renderLayerContentInto(context, layer, box);
}

std::shared_ptr<Image> renderLayerContent(ReusableBitmap& bitmap, Layer& layer, double scale) {
  Rect box = layer.presentation().bounds.standardized();
  GraphicsContext context(bitmap, box.size, scale, false);
  return renderLayerContentInto(context, layer, box);
}

}  // namespace platform
