#pragma once
// Layers: what is drawn. Every view has one (its backing layer, which the view creates and owns);
// standalone layers hang under a view's layer for drawing that needs no touches (shapes,
// gradients, images, custom drawing).
//
// Geometry as on the phone: `bounds` is the layer's own coordinate space (moving its origin moves
// the content), `position` is where the anchor point (0.5, 0.5 by default: the middle) sits in
// the superlayer, and `transform` turns, scales and moves the layer about its anchor point.
// `frame` is derived from them.
//
// Model and presentation: the getters answer the model value, which a change sets at once. What
// is drawn is the presentation: the model with the running animations applied at the media
// clock's time (presentation(), presentationValue()).
//
// A change of an animatable property may start an animation by itself (an action):
//   - on a view's backing layer, only inside a view animation (see View::animate);
//   - on a standalone layer, an implicit animation of Transaction::animationDuration() (0.25 s
//     unless set) from the shown value, unless Transaction::setDisableActions(true) is in force
//     or the layer has not yet been on screen (it reached the end of a run-loop turn inside a
//     visible window), since there would be nothing to animate from.
//
// Drawn content: when a layer needs display, display() draws drawInContext (a view's drawRect)
// into a bitmap of the bounds at contentsScale, which becomes its contents and is reused until
// setNeedsDisplay or a change of the bounds' size. Layers whose drawInContext is the default draw
// nothing and keep whatever contents were set. Layers in a visible window are displayed at the
// end of the run-loop turn in which they were marked; others when they are rendered.
//
// Layers must be made with std::make_shared; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer_value.h"

namespace platform {

class GraphicsContext;
class Image;
class ReusableBitmap;
class View;
struct AnimationEvent;

// Where contents go within the bounds.
enum class ContentsGravity {
  Resize,            // stretched to fill
  ResizeAspect,      // whole, as large as fits, centred
  ResizeAspectFill,  // filling, centred, cut only when the layer masks to its bounds
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// The drawn state of a layer at one moment.
struct LayerPresentation {
  Rect bounds;
  Point position;
  Point anchorPoint{0.5, 0.5};
  AffineTransform transform;
  double opacity = 1;
  Color backgroundColor;
  double cornerRadius = 0;
  double borderWidth = 0;
  Color borderColor;
  Color shadowColor;
  Size shadowOffset;
  double shadowRadius = 0;
  double shadowOpacity = 0;

  Rect frame() const;
};

// A transition in progress: the look before it and how far it has gone (0..1, paced).
struct TransitionFrame {
  TransitionType type = TransitionType::Fade;
  TransitionSubtype subtype = TransitionSubtype::FromRight;
  double progress = 0;
  std::shared_ptr<Image> before;
};

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

  // --- Geometry (animatable: "bounds", "position", "transform" and their parts) ---------------
  const Rect& bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point position() const { return position_; }
  void setPosition(Point position);
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchorPoint);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);
  Rect frame() const;
  // Sets the bounds' size and the position (the transform is not taken into account).
  void setFrame(const Rect& frame);

  // Points between this layer's space and its superlayer's (model geometry).
  Point convertToSuperlayer(Point point) const;
  Point convertFromSuperlayer(Point point) const;

  // --- Look (animatable unless noted) ----------------------------------------------------------
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);           // clamped to 0..1
  bool isHidden() const { return hidden_; }  // not animatable
  void setHidden(bool hidden);
  const Color& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  const Color& borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color);
  // The phone's defaults: black, (0, -3), radius 3, opacity 0 (no shadow). The shadow is the
  // blurred outline of everything the layer draws (a three-pass box blur standing in for a
  // Gaussian), cast under it.
  const Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  // Cuts contents and sublayers to the bounds, rounded by the corner radius (not animatable).
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks);

  // --- Contents (not animatable) ---------------------------------------------------------------
  const std::shared_ptr<const Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<const Image> image);
  // For the renderer: the contents resampled to that many pixels, kept for the next render at the
  // same size (scaling a picture on every render costs more than drawing it pixel for pixel).
  std::shared_ptr<const Image> contentsAtPixelSize(int pixelWidth, int pixelHeight) const;
  ContentsGravity contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentsGravity gravity);
  // Pixels a point of drawn content has: 1 for standalone layers, the screen's for views.
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale);
  // Another layer whose alpha lets this one through (positioned in this layer's space).
  const std::shared_ptr<Layer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> mask);
  bool needsDisplayOnBoundsChange() const { return needsDisplayOnBoundsChange_; }
  void setNeedsDisplayOnBoundsChange(bool needs);

  // --- Tree --------------------------------------------------------------------------------------
  Layer* superlayer() const { return superlayer_; }
  // What the layer is drawn under: its superlayer, or for a mask the layer it masks.
  Layer* holder() const { return superlayer_ ? superlayer_ : maskedLayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  // Each takes the layer out of its old superlayer first. A layer cannot hold itself or one of
  // its ancestors (logged and ignored).
  void addSublayer(std::shared_ptr<Layer> layer);
  void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
  // Beside a sibling; at the back or the front when the sibling is not a sublayer.
  void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
  void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
  void removeFromSuperlayer();
  // The view this layer backs; null for a standalone layer.
  View* view() const { return view_; }

  // --- Custom properties -------------------------------------------------------------------------
  // Properties of a layer subclass kept by key. Numbers animate like built-in properties (with a
  // basic or keyframe animation of the key); while drawInContext runs, valueForKey answers the
  // presentation value, as drawing happens on the shown state.
  Value valueForKey(std::string_view key) const;
  void setValueForKey(std::string_view key, Value value);
  // Whether a change of the key, and every frame of an animation of it, redraws the layer.
  virtual bool needsDisplayForKey(std::string_view key) const;

  // --- Animatable values by key path -------------------------------------------------------------
  std::optional<LayerValue> modelValue(std::string_view keyPath) const;
  // Sets the model as the property's setter does (with its action); false for an unknown key
  // path or a value of another kind.
  bool setModelValue(std::string_view keyPath, const LayerValue& value);
  // The shown value now; nothing for an unknown key path.
  std::optional<LayerValue> presentationValue(std::string_view keyPath) const;
  LayerPresentation presentation() const;

  // --- Drawing -----------------------------------------------------------------------------------
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  void displayIfNeeded();
  // Draws drawInContext into new contents.
  virtual void display();
  // The drawing, in the bounds' coordinates. A view's layer asks its view's drawRect.
  virtual void drawInContext(GraphicsContext& context);
  // Drawing done afresh at every render, after the contents (shape and gradient layers), with
  // presentation values.
  virtual void drawDirectly(GraphicsContext& context) const;

  // --- Animations --------------------------------------------------------------------------------
  // Keeps a copy. An animation under the same key replaces the old one (which stops unfinished);
  // an empty key adds one that only removeAllAnimations removes.
  void addAnimation(const Animation& animation, std::string key = {});
  std::shared_ptr<const Animation> animationForKey(std::string_view key) const;
  void removeAnimationForKey(std::string_view key);
  void removeAllAnimations();
  // In the order they were added; unkeyed animations are not listed.
  std::vector<std::string> animationKeys() const;
  bool hasAnimations() const;
  // The transition being shown now, for the renderer.
  std::optional<TransitionFrame> transitionFrame() const;

 protected:
  // Subclasses with properties of their own answer for their property names (no dots).
  virtual std::optional<LayerValue> ownModelValue(std::string_view property) const;
  virtual bool setOwnModelValue(std::string_view property, const LayerValue& value);

  // Setters of animatable properties go through here: the action is made from the shown value,
  // the field is set, then the action runs and a redraw is asked when needsDisplayForKey says so.
  template <class T>
  void changeProperty(std::string_view key, T& field, const T& value) {
    std::shared_ptr<Animation> action = actionForKey(key);
    if (!(field == value)) noteChange();
    field = value;
    propertyChanged(key, std::move(action));
  }
  // What is drawn of the layer changed (see ScreenChanges).
  void noteChange() const;

 private:
  // Draws the contents into the context and takes its picture; false when the layer draws nothing.
  bool drawContents(GraphicsContext& context, const Rect& area);
  friend class Animator;
  friend class View;
  friend class UpdateCycle;
  struct RunningAnimation;
  struct AnimationSchedule {
    double nextEvent;  // infinite when nothing more is due
    bool running;      // some animation has started and not ended
  };

  // For the animator: marks the starts and ends due by `now` (adding their events), drops what
  // ended and goes on completion, and redraws layers whose drawn keys are animating.
  void advanceAnimations(double now, std::vector<AnimationEvent>& events);
  AnimationSchedule animationSchedule() const;
  // For the animator at the end of a turn: the animations added in it without a begin time begin
  // now; whether there were any.
  bool beginTheTurnsAnimations(double now);
  // For a picture taken between the animator's ticks: marks the layer for display when a live
  // animation changes a key it draws.
  void markAnimatedDrawing();
  bool animatesDrawnKey(const RunningAnimation& running) const;

  std::optional<LayerValue> builtInValue(std::string_view property) const;
  bool setBuiltInValue(std::string_view property, const LayerValue& value);
  std::shared_ptr<Animation> actionForKey(std::string_view key);
  void propertyChanged(std::string_view key, std::shared_ptr<Animation> action);
  void insertSublayerAt(std::shared_ptr<Layer> layer, std::size_t index);
  bool canHold(const Layer& layer) const;
  void stopAnimation(RunningAnimation& running, bool finished);
  std::optional<LayerValue> applyAnimations(std::string_view root, LayerValue value, double now) const;

  Rect bounds_;
  Point position_;
  Point anchorPoint_{0.5, 0.5};
  AffineTransform transform_;
  double opacity_ = 1;
  bool hidden_ = false;
  Color backgroundColor_ = Color::clearColor();
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  Color shadowColor_ = Color::blackColor();
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double shadowOpacity_ = 0;
  bool masksToBounds_ = false;
  std::shared_ptr<const Image> contents_;
  // While the contents are the last display's picture: its pixels, which the next display draws
  // into once the picture is let go (a layer drawn at every frame faults in no fresh pages).
  std::unique_ptr<ReusableBitmap> displayBitmap_;
  struct ScaledContents {
    std::shared_ptr<const Image> source;
    std::shared_ptr<const Image> scaled;
    // The scaled picture's pixels, resampled into again when the contents change.
    std::unique_ptr<ReusableBitmap> bitmap;
  };
  mutable ScaledContents scaledContents_;
  ContentsGravity contentsGravity_ = ContentsGravity::Resize;
  double contentsScale_ = 1;
  std::shared_ptr<Layer> mask_;
  bool needsDisplayOnBoundsChange_ = false;
  bool needsDisplay_ = false;
  // drawInContext turned out to be the default: displays draw nothing and keep the contents.
  bool drawsNothing_ = false;
  bool defaultDrawingReached_ = false;
  // Reached the end of a run-loop turn inside a visible window.
  bool onScreen_ = false;
  int drawingPresentation_ = 0;

  Layer* superlayer_ = nullptr;
  Layer* maskedLayer_ = nullptr;  // set on a mask
  std::vector<std::shared_ptr<Layer>> sublayers_;
  View* view_ = nullptr;
  std::map<std::string, Value, std::less<>> customValues_;
  std::vector<RunningAnimation> animations_;
};

}  // namespace platform
