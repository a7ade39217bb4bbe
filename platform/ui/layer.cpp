/*
 * Keeps a tree of layers with their look, contents and running animations. The fields hold the
 * model values; what is shown is worked out on demand by running the live animations over them at
 * the current media time, so animating does not alter the model. Setters mark the change, and
 * displayIfNeeded later draws marked contents into a bitmap. An animation passes from
 * addAnimation, through beginTheTurnsAnimations if it had no begin time, to advanceAnimations,
 * which starts and ends it. Parents own their sublayers and masks, while the links back are raw
 * pointers that the tree methods keep in step.
 */
#include "platform/ui/layer.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/log.h"
#include "platform/graphics/current_context.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animator.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/screen_changes.h"
#include "platform/ui/transaction.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/view.h"

namespace platform {

// One animation on a layer with its timing and state. The property and transition pointers look
// into the object that animation owns, so they stay valid as long as it does, and at most one of
// them is set.
struct Layer::RunningAnimation {
  std::string key;
  std::shared_ptr<Animation> animation;
  PropertyAnimation* property = nullptr;
  TransitionAnimation* transition = nullptr;
  std::string root;  // property animations: the property and the part of it animated
  std::string part;
  double begin = 0;
  double end = 0;
  std::shared_ptr<Image> before;  // transitions: the look when it was added
  // Added without a begin time, in a turn not ended yet: shown at its first moment until it begins.
  bool beginsWithTheTurn = false;
  bool started = false;
  bool stopped = false;
  std::uint64_t order = 0;

  // Where the animation's time starts for a reading at `now`.
  double beginShownAt(double now) const { return beginsWithTheTurn ? now : begin; }
};

namespace {

// The pixels lent to first displays, one bitmap a thread (see ScratchBitmap).
ScratchBitmap& firstDisplayScratch() {
  thread_local ScratchBitmap scratch;
  return scratch;
}

// Splits at the first dot: "bounds.size.width" gives the root "bounds" and the part "size.width".
// Without a dot the part is empty, which means the whole value.
std::pair<std::string, std::string> splitKeyPath(std::string_view keyPath) {
  std::size_t dot = keyPath.find('.');
  if (dot == std::string_view::npos) return {std::string(keyPath), {}};
  return {std::string(keyPath.substr(0, dot)), std::string(keyPath.substr(dot + 1))};
}

// Lays the bounds out around the anchor, transforms them, then moves them to the position. Bounds
// of 100 by 40 with the anchor at (0.5, 0.5) and the position at (60, 30) give (-50, -20, 100, 40)
// and so the frame (10, 10, 100, 40). The origin of the bounds plays no part, so scrolling leaves
// the frame alone.
Rect frameOf(const Rect& bounds, Point position, Point anchor, const AffineTransform& transform) {
  Rect local(-anchor.x * bounds.size.width, -anchor.y * bounds.size.height, bounds.size.width, bounds.size.height);
  Rect turned = transform.isIdentity() ? local : transform.apply(local);
  return turned.offsetBy(position.x, position.y);
}

// Calls `set` with the value when it holds a T.
template <class T, class Set>
bool assignAs(const LayerValue& value, Set set) {
  const T* typed = std::get_if<T>(&value);
  // A value of another type is refused, not converted, and the caller learns of it from the
  // result.
  if (!typed) return false;
  set(*typed);
  return true;
}

template <class T>
std::optional<T> as(const std::optional<LayerValue>& value) {
  if (!value) return std::nullopt;
  if (const T* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

}  // namespace

Rect LayerPresentation::frame() const { return frameOf(bounds, position, anchorPoint, transform); }

// Defined here because RunningAnimation is complete only in this file, and the vector of them
// needs the complete type.
Layer::Layer() = default;

// Sublayers and the mask may be held by others and outlive this layer, so their raw links back to
// it are cleared.
Layer::~Layer() {
  for (const std::shared_ptr<Layer>& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
  if (mask_) mask_->maskedLayer_ = nullptr;
}

void Layer::noteChange() const { ScreenChanges::layerChanged(*this); }

// --- Geometry ------------------------------------------------------------------------------------

void Layer::setBounds(const Rect& bounds) {
  // Copied before the change, as the size comparison and the view both need the old rectangle.
  Rect old = bounds_;
  changeProperty("bounds", bounds_, bounds);
  // Moving the origin alone, as scrolling does, neither redraws the contents nor tells the view.
  if (old.size == bounds.size) return;
  if (needsDisplayOnBoundsChange_) setNeedsDisplay();
  if (view_) view_->layerBoundsChanged(old);
}

void Layer::setPosition(Point position) { changeProperty("position", position_, position); }
void Layer::setAnchorPoint(Point anchorPoint) { changeProperty("anchorPoint", anchorPoint_, anchorPoint); }
void Layer::setTransform(const AffineTransform& transform) { changeProperty("transform", transform_, transform); }

Rect Layer::frame() const { return frameOf(bounds_, position_, anchorPoint_, transform_); }

// The reverse of frame() for a layer without a transform: a frame of (10, 10, 100, 40) with a
// centred anchor puts the position at (60, 30). The size goes to the bounds as given, so under a
// transform frame() reads back something else.
void Layer::setFrame(const Rect& frame) {
  Rect r = frame.standardized();
  setPosition({r.origin.x + anchorPoint_.x * r.size.width, r.origin.y + anchorPoint_.y * r.size.height});
  // The origin of the bounds is kept, so a scrolled layer stays scrolled when its frame changes.
  setBounds(Rect(bounds_.origin, r.size));
}

// Measures the point from the anchor, transforms it, then adds the position. With bounds of 100 by
// 40, a centred anchor and the position at (60, 30), the point (0, 0) becomes (-50, -20) and then
// (10, 10).
Point Layer::convertToSuperlayer(Point p) const {
  Point local{p.x - bounds_.origin.x - anchorPoint_.x * bounds_.size.width,
              p.y - bounds_.origin.y - anchorPoint_.y * bounds_.size.height};
  Point turned = transform_.apply(local);
  return {turned.x + position_.x, turned.y + position_.y};
}

// Undoes convertToSuperlayer in the opposite order: position first, then the transform, then the
// anchor and the bounds origin.
Point Layer::convertFromSuperlayer(Point p) const {
  Point local = transform_.inverted().apply(Point{p.x - position_.x, p.y - position_.y});
  return {local.x + bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
          local.y + bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
}

// --- Look ----------------------------------------------------------------------------------------

void Layer::setOpacity(double opacity) { changeProperty("opacity", opacity_, std::clamp(opacity, 0.0, 1.0)); }
// Hiding is set directly and is not among the key paths below, so it takes effect at once and
// cannot be animated by name.
void Layer::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  noteChange();
}
void Layer::setBackgroundColor(const Color& color) { changeProperty("backgroundColor", backgroundColor_, color); }
// A negative radius is stored as 0, as are a negative border width and shadow radius.
void Layer::setCornerRadius(double radius) { changeProperty("cornerRadius", cornerRadius_, std::max(radius, 0.0)); }
void Layer::setBorderWidth(double width) { changeProperty("borderWidth", borderWidth_, std::max(width, 0.0)); }
void Layer::setBorderColor(const Color& color) { changeProperty("borderColor", borderColor_, color); }
void Layer::setShadowColor(const Color& color) { changeProperty("shadowColor", shadowColor_, color); }
void Layer::setShadowOffset(Size offset) { changeProperty("shadowOffset", shadowOffset_, offset); }
void Layer::setShadowRadius(double radius) { changeProperty("shadowRadius", shadowRadius_, std::max(radius, 0.0)); }
void Layer::setShadowOpacity(double opacity) {
  changeProperty("shadowOpacity", shadowOpacity_, std::clamp(opacity, 0.0, 1.0));
}
void Layer::setMasksToBounds(bool masks) {
  if (masks == masksToBounds_) return;
  masksToBounds_ = masks;
  noteChange();
}
void Layer::setContents(std::shared_ptr<const Image> image) {
  // Images are compared by identity, so a different image object with the same pixels still counts
  // as a change.
  if (image == contents_) return;
  contents_ = std::move(image);
  // The new image was not drawn by this layer. Without the bitmap, the next display takes the
  // first-display path, which replaces the contents only if something is really drawn.
  displayBitmap_.reset();
  noteChange();
}
// Gives the contents scaled to a pixel size, keeping one scaled copy for repeated calls. Resizable
// images, images already of that size and sizes outside 1 to 4096 get the contents as they are.
std::shared_ptr<const Image> Layer::contentsAtPixelSize(int pixelWidth, int pixelHeight) const {
  constexpr int kLargest = 4096;
  if (!contents_ || contents_->isResizable()) return contents_;
  if (contents_->pixelWidth() == pixelWidth && contents_->pixelHeight() == pixelHeight) return contents_;
  if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kLargest || pixelHeight > kLargest) return contents_;
  ScaledContents& cache = scaledContents_;
  // The copy is good for one source at one size. Callers that alternate between two sizes scale
  // again on each call.
  bool fits = cache.source == contents_ && cache.scaled && cache.scaled->pixelWidth() == pixelWidth &&
              cache.scaled->pixelHeight() == pixelHeight;
  if (!fits) {
    // The old picture is let go first, so that the new one takes its pixels.
    cache.source.reset();
    cache.scaled.reset();
    if (!cache.bitmap) cache.bitmap = std::make_unique<ReusableBitmap>();
    std::shared_ptr<const Image> scaled = contents_->scaledTo(*cache.bitmap, Size{double(pixelWidth), double(pixelHeight)});
    // On failure the cache's source is still empty, so the next call tries again, and this one
    // falls back to the unscaled picture.
    if (!scaled) return contents_;
    cache.source = contents_;
    cache.scaled = std::move(scaled);
  }
  return cache.scaled;
}

void Layer::setContentsGravity(ContentsGravity gravity) {
  if (gravity == contentsGravity_) return;
  contentsGravity_ = gravity;
  noteChange();
}

void Layer::setContentsScale(double scale) {
  if (scale <= 0 || scale == contentsScale_) return;
  contentsScale_ = scale;
  // A layer already found to draw nothing has no drawing that a new scale could sharpen.
  if (!drawsNothing_) setNeedsDisplay();
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
  if (mask == mask_) return;
  // The old mask may live on elsewhere, so its link is cleared before the reference to it is let
  // go.
  if (mask_) mask_->maskedLayer_ = nullptr;
  mask_ = std::move(mask);
  if (mask_) mask_->maskedLayer_ = this;
  noteChange();
}
void Layer::setNeedsDisplayOnBoundsChange(bool needs) { needsDisplayOnBoundsChange_ = needs; }

// --- Tree ----------------------------------------------------------------------------------------

bool Layer::canHold(const Layer& layer) const {
  // Starts with this layer itself, so both adding a layer to itself and adding an ancestor are
  // caught. Either would close a loop, and walks like this one would not end.
  for (const Layer* ancestor = this; ancestor; ancestor = ancestor->superlayer_) {
    if (ancestor == &layer) return false;
  }
  return true;
}

// The other insertion methods end here. The index counts positions before the layer is taken from
// its old place, and a null layer is ignored.
void Layer::insertSublayerAt(std::shared_ptr<Layer> layer, std::size_t index) {
  if (!layer) return;
  if (!canHold(*layer)) {
    log("ui", "a layer cannot hold itself or one of its ancestors");
    return;
  }
  if (layer->superlayer_ == this) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
    auto current = static_cast<std::size_t>(it - sublayers_.begin());
    // Taking out an earlier sibling moves the later ones down. Moving A to index 2 in [A, B, C]
    // leaves [B, C], so the index becomes 1 and the result is [B, A, C].
    if (current < index) --index;
    sublayers_.erase(it);
  } else {
    layer->removeFromSuperlayer();
  }
  // Clamped after the removal, when the count is final; a larger index means the end.
  index = std::min(index, sublayers_.size());
  // Set before the insertion, which moves the pointer away and leaves layer empty.
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
  noteChange();
  UpdateCycle::schedule();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayerAt(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
  insertSublayerAt(std::move(layer), index);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& s) { return s.get() == sibling; });
  // An unknown sibling puts the layer first, beneath the others.
  insertSublayerAt(std::move(layer), it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& s) { return s.get() == sibling; });
  // An unknown sibling puts the layer last, on top of the others.
  std::size_t index =
      it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1;
  insertSublayerAt(std::move(layer), index);
}

void Layer::removeFromSuperlayer() {
  // Remembered because superlayer_ is cleared before the parent is told of the change.
  Layer* parent = superlayer_;
  if (!parent) return;
  auto it = std::find_if(parent->sublayers_.begin(), parent->sublayers_.end(),
                         [&](const auto& s) { return s.get() == this; });
  // Kept alive until it is fully out.
  std::shared_ptr<Layer> keep = *it;
  parent->sublayers_.erase(it);
  superlayer_ = nullptr;
  parent->noteChange();
}

// --- Custom properties ---------------------------------------------------------------------------

Value Layer::valueForKey(std::string_view key) const {
  auto it = customValues_.find(key);
  Value model = it == customValues_.end() ? Value() : it->second;
  // While the layer draws itself, a number under animation reads as its shown value, so drawing
  // code gets the in-between steps without asking for them. Outside drawing, the stored value is
  // returned.
  if (drawingPresentation_ == 0 || !hasAnimations()) return model;
  std::optional<double> shown = as<double>(presentationValue(key));
  return shown ? Value(*shown) : model;
}

void Layer::setValueForKey(std::string_view key, Value value) {
  // Setting nil removes the key, so a declared property reads as zero again through modelValue.
  if (value.isNil()) {
    if (auto it = customValues_.find(key); it != customValues_.end()) customValues_.erase(it);
  } else {
    customValues_.insert_or_assign(std::string(key), std::move(value));
  }
  noteChange();
  if (needsDisplayForKey(key)) setNeedsDisplay();
}

// A key answered with true redraws the layer when it is set and while it is animated, and reads as
// zero before it is first set.
bool Layer::needsDisplayForKey(std::string_view) const { return false; }

// --- Key paths -----------------------------------------------------------------------------------

std::optional<LayerValue> Layer::ownModelValue(std::string_view) const { return std::nullopt; }
// False passes the value on to the custom values in setModelValue.
bool Layer::setOwnModelValue(std::string_view, const LayerValue&) { return false; }

// The names here must match those in setBuiltInValue: setModelValue uses this lookup to decide
// whether that method handles a key.
std::optional<LayerValue> Layer::builtInValue(std::string_view property) const {
  if (property == "bounds") return bounds_;
  if (property == "position") return position_;
  if (property == "anchorPoint") return anchorPoint_;
  if (property == "transform") return transform_;
  if (property == "opacity") return opacity_;
  if (property == "backgroundColor") return backgroundColor_;
  if (property == "cornerRadius") return cornerRadius_;
  if (property == "borderWidth") return borderWidth_;
  if (property == "borderColor") return borderColor_;
  if (property == "shadowColor") return shadowColor_;
  if (property == "shadowOffset") return shadowOffset_;
  if (property == "shadowRadius") return shadowRadius_;
  if (property == "shadowOpacity") return shadowOpacity_;
  return std::nullopt;
}

// Goes through the public setters, so clamping and change handling apply as for a direct call. A
// value of the wrong type gives false and changes nothing.
bool Layer::setBuiltInValue(std::string_view property, const LayerValue& value) {
  if (property == "bounds") return assignAs<Rect>(value, [&](const Rect& v) { setBounds(v); });
  if (property == "position") return assignAs<Point>(value, [&](Point v) { setPosition(v); });
  if (property == "anchorPoint") return assignAs<Point>(value, [&](Point v) { setAnchorPoint(v); });
  if (property == "transform") return assignAs<AffineTransform>(value, [&](const auto& v) { setTransform(v); });
  if (property == "opacity") return assignAs<double>(value, [&](double v) { setOpacity(v); });
  if (property == "backgroundColor") return assignAs<Color>(value, [&](const Color& v) { setBackgroundColor(v); });
  if (property == "cornerRadius") return assignAs<double>(value, [&](double v) { setCornerRadius(v); });
  if (property == "borderWidth") return assignAs<double>(value, [&](double v) { setBorderWidth(v); });
  if (property == "borderColor") return assignAs<Color>(value, [&](const Color& v) { setBorderColor(v); });
  if (property == "shadowColor") return assignAs<Color>(value, [&](const Color& v) { setShadowColor(v); });
  if (property == "shadowOffset") return assignAs<Size>(value, [&](Size v) { setShadowOffset(v); });
  if (property == "shadowRadius") return assignAs<double>(value, [&](double v) { setShadowRadius(v); });
  if (property == "shadowOpacity") return assignAs<double>(value, [&](double v) { setShadowOpacity(v); });
  return false;
}

// Looks the root up among the built-in properties, then the layer's own, then the custom values,
// and takes the part from the whole. An unknown root gives nothing.
std::optional<LayerValue> Layer::modelValue(std::string_view keyPath) const {
  auto [root, part] = splitKeyPath(keyPath);
  std::optional<LayerValue> whole = builtInValue(root);
  if (!whole) whole = ownModelValue(root);
  if (!whole) {
    auto it = customValues_.find(root);
    // A custom value that is not a number yields nothing, and so cannot be animated.
    if (it != customValues_.end() && it->second.isNumber()) {
      whole = it->second.doubleValue();
    } else if (it == customValues_.end() && needsDisplayForKey(root)) {
      whole = 0.0;  // a declared property not yet set reads as zero
    }
  }
  if (!whole) return std::nullopt;
  return partOfValue(*whole, part);
}

// Writes a part by reading the whole, replacing the part and storing the whole again: for
// "position.x" the complete position goes back through setPosition. It fails if the root is
// unknown or the part does not fit.
bool Layer::setModelValue(std::string_view keyPath, const LayerValue& value) {
  auto [root, part] = splitKeyPath(keyPath);
  std::optional<LayerValue> current = modelValue(root);
  if (!current) return false;
  std::optional<LayerValue> whole = withPartOfValue(*current, part, value);
  if (!whole) return false;
  if (builtInValue(root)) return setBuiltInValue(root, *whole);
  if (setOwnModelValue(root, *whole)) return true;
  // Custom values accept numbers alone by this route.
  return assignAs<double>(*whole, [&](double v) { setValueForKey(root, Value(v)); });
}

std::optional<LayerValue> Layer::presentationValue(std::string_view keyPath) const {
  auto [root, part] = splitKeyPath(keyPath);
  std::optional<LayerValue> model = modelValue(root);
  if (!model) return std::nullopt;
  // The whole root is animated before the part is taken, so an animation of the complete value
  // shows up in its parts too.
  std::optional<LayerValue> shown = applyAnimations(root, *model, mediaTime());
  if (!shown) return std::nullopt;
  return partOfValue(*shown, part);
}

// Runs the animations of one root in the order they were added, feeding the result of one to the
// next. Later ones therefore build on or replace earlier ones. An animation with nothing to show
// at this time, or whose value does not fit, is passed over.
std::optional<LayerValue> Layer::applyAnimations(std::string_view root, LayerValue value, double now) const {
  for (const RunningAnimation& running : animations_) {
    if (!running.property || running.root != root) continue;
    // An animation waiting for the end of the turn begins at now for this reading, so its elapsed
    // time is 0 and it shows its first moment.
    std::optional<AnimationMoment> moment = running.animation->momentAt(now - running.beginShownAt(now));
    if (!moment) continue;
    std::optional<LayerValue> current = partOfValue(value, running.part);
    if (!current) continue;
    std::optional<LayerValue> animated = running.property->valueAt(*moment, *current);
    if (!animated) continue;
    if (std::optional<LayerValue> whole = withPartOfValue(value, running.part, *animated)) value = *whole;
  }
  return value;
}

LayerPresentation Layer::presentation() const {
  LayerPresentation p{bounds_,          position_,     anchorPoint_,  transform_,   opacity_,
                      backgroundColor_, cornerRadius_, borderWidth_,  borderColor_, shadowColor_,
                      shadowOffset_,    shadowRadius_, shadowOpacity_};
  if (animations_.empty()) return p;
  // Read once, so that the properties all belong to the same instant.
  double now = mediaTime();
  auto shown = [&]<class T>(std::string_view key, T& field) {
    // The field supplies the model value and keeps it when the result is missing or of another
    // type.
    if (auto v = as<T>(applyAnimations(key, field, now))) field = *v;
  };
  shown("bounds", p.bounds);
  shown("position", p.position);
  shown("anchorPoint", p.anchorPoint);
  shown("transform", p.transform);
  shown("opacity", p.opacity);
  shown("backgroundColor", p.backgroundColor);
  shown("cornerRadius", p.cornerRadius);
  shown("borderWidth", p.borderWidth);
  shown("borderColor", p.borderColor);
  shown("shadowColor", p.shadowColor);
  shown("shadowOffset", p.shadowOffset);
  shown("shadowRadius", p.shadowRadius);
  shown("shadowOpacity", p.shadowOpacity);
  // The setter limits the model value alone; an animated value may still leave the range of 0 to
  // 1.
  p.opacity = std::clamp(p.opacity, 0.0, 1.0);
  return p;
}

// --- Actions -------------------------------------------------------------------------------------

std::shared_ptr<Animation> Layer::actionForKey(std::string_view key) {
  // A layer with a view leaves the choice to it, including whether to animate at all. The rest
  // applies to layers standing alone.
  if (view_) return view_->actionForLayer(*this, key);
  if (!onScreen_ || Transaction::disableActions()) return nullptr;
  std::optional<LayerValue> shown = presentationValue(key);
  if (!shown) return nullptr;
  auto action = BasicAnimation::make(std::string(key));
  // Starts from what is shown now, so a change made during an animation goes on from there without
  // a jump. This has to be asked before the new value is stored, or the start would already be the
  // new value.
  action->fromValue = *shown;
  action->duration = Transaction::animationDuration();
  action->timingFunction = TimingFunction::standard();
  return action;
}

void Layer::propertyChanged(std::string_view key, std::shared_ptr<Animation> action) {
  // Adding under the property's name replaces a running action of the same property. Without an
  // action the change simply shows at once.
  if (action) addAnimation(*action, std::string(key));
  if (needsDisplayForKey(key)) setNeedsDisplay();
}

// --- Drawing -------------------------------------------------------------------------------------

void Layer::setNeedsDisplay() {
  // Just marks the layer; several calls before the next display cost one drawing.
  needsDisplay_ = true;
  UpdateCycle::schedule();
}

void Layer::displayIfNeeded() {
  if (needsDisplay_) display();
}

void Layer::display() {
  // Cleared before drawing, so a request made while drawing survives for the next display.
  needsDisplay_ = false;
  if (drawsNothing_) return;
  Rect area = bounds_.standardized();
  if (displayBitmap_) {
    // The contents are the last display's: let go, its pixels take the new picture.
    contents_.reset();
    // The scaled copy's source may be the same image, and this second reference would keep the
    // pixels in use.
    scaledContents_.source.reset();
    GraphicsContext context(*displayBitmap_, area.size, contentsScale_, false);
    if (!drawContents(context, area)) displayBitmap_.reset();
    return;
  }
  // A first display may find that the layer draws nothing (most plain views): it draws on lent
  // pixels, so that finding out makes and frees no bitmap; a picture is copied out of them.
  GraphicsContext context(firstDisplayScratch(), area.size, contentsScale_);
  // Having drawn once, the layer gets a bitmap of its own, and later displays take the branch
  // above.
  if (drawContents(context, area)) displayBitmap_ = std::make_unique<ReusableBitmap>();
}

// Draws into the given context and takes the result as the contents. Returns false, leaving
// contents_ as it finds it, when the default drawing was reached; display then skips this layer
// from now on.
bool Layer::drawContents(GraphicsContext& context, const Rect& area) {
  // Brings the origin of the bounds to the picture's corner: with an origin of (0, 50), something
  // drawn at y = 50 lands at 0.
  context.translate(-area.origin.x, -area.origin.y);
  defaultDrawingReached_ = false;
  // Lets valueForKey answer with animated numbers during the drawing. It must be balanced by the
  // decrement below, or model reads would go on returning shown values.
  ++drawingPresentation_;
  pushContext(context);
  drawInContext(context);
  popContext();
  --drawingPresentation_;
  if (defaultDrawingReached_) {
    drawsNothing_ = true;
    return false;
  }
  // The context ends after this, so its pixels become the contents without a copy unless lent.
  contents_ = context.takeImage();
  noteChange();
  return true;
}

void Layer::drawInContext(GraphicsContext& context) {
  if (view_) {
    view_->drawRect(context, bounds_.standardized());
  } else {
    // Arriving here means that no override drew anything, which drawContents takes as a sign that
    // the layer has no drawing.
    defaultDrawingReached_ = true;
  }
}

void Layer::drawDirectly(GraphicsContext&) const {}

// --- Animations ----------------------------------------------------------------------------------

void Layer::addAnimation(const Animation& animation, std::string key) {
  RunningAnimation running;
  // The layer works on its own copy, so the caller may change or reuse the original afterwards.
  running.animation = animation.clone();
  if (auto* property = dynamic_cast<PropertyAnimation*>(running.animation.get())) {
    // Read before an animation with the same key is removed below, so the new one can start from
    // where the old one stood.
    std::optional<LayerValue> shown = presentationValue(property->keyPath);
    if (!shown) {
      logOnce("ui.animation." + property->keyPath, "ui",
              "no animatable property \"" + property->keyPath + "\"; animation dropped");
      return;
    }
    property->resolve(*shown);
    running.property = property;
    std::tie(running.root, running.part) = splitKeyPath(property->keyPath);
  } else if (auto* transition = dynamic_cast<TransitionAnimation*>(running.animation.get())) {
    running.transition = transition;
    // The look is captured now, so changes the transition should lead to must be made after it is
    // added.
    running.before = renderLayerContent(*this, kMainScreenScale);
  }
  Animation& copy = *running.animation;
  // The time the rest of the turn takes (building the page that fades in over this one) comes out
  // of no animation of the turn: they begin together as it ends, as the phone's begin when their
  // transaction is committed.
  running.beginsWithTheTurn = copy.beginTime <= 0;
  // For an animation without a begin time this is provisional; beginTheTurnsAnimations sets the
  // real times.
  running.begin = running.beginsWithTheTurn ? mediaTime() : copy.beginTime;
  running.end = running.begin + copy.activeDuration();
  running.key = std::move(key);
  running.order = Animator::shared().nextOrder();
  // An animation replaced by its key is reported as stopped but not finished. Those with an empty
  // key pile up beside each other.
  if (!running.key.empty()) removeAnimationForKey(running.key);
  animations_.push_back(std::move(running));
  if (animations_.back().beginsWithTheTurn) {
    Animator::shared().beginWithTheTurn(*this);
  } else {
    Animator::shared().track(*this, animations_.back().begin);
  }
}

// Gives the waiting animations their common begin time. One added at 10.0 with an active length of
// 0.25 in a turn that ends at 10.3 runs from 10.3 to 10.55. Returns whether there were any.
bool Layer::beginTheTurnsAnimations(double now) {
  bool begun = false;
  for (RunningAnimation& running : animations_) {
    if (!running.beginsWithTheTurn) continue;
    running.beginsWithTheTurn = false;
    running.animation->beginTime = now;
    running.begin = now;
    running.end = now + running.animation->activeDuration();
    begun = true;
  }
  return begun;
}

std::shared_ptr<const Animation> Layer::animationForKey(std::string_view key) const {
  // The empty key marks unnamed animations, which cannot be looked up or removed by key.
  if (key.empty()) return nullptr;
  for (const RunningAnimation& running : animations_) {
    if (running.key == key) return running.animation;
  }
  return nullptr;
}

void Layer::stopAnimation(RunningAnimation& running, bool finished) {
  // The flag keeps an animation that has already ended, and stays on the layer, from being
  // reported a second time.
  if (running.stopped) return;
  running.stopped = true;
  noteChange();
  Animator::shared().reportStop(running.animation, finished, running.order);
}

void Layer::removeAnimationForKey(std::string_view key) {
  if (key.empty()) return;
  auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& r) { return r.key == key; });
  if (it == animations_.end()) return;
  // Moved out of the list before the stop is reported, so the layer no longer shows it by then and
  // the reference passed on does not point into the list.
  RunningAnimation removed = std::move(*it);
  animations_.erase(it);
  stopAnimation(removed, false);
}

void Layer::removeAllAnimations() {
  std::vector<RunningAnimation> removed;
  // Empties the list in one step, so the loop does not walk a vector that could change under it.
  removed.swap(animations_);
  for (RunningAnimation& running : removed) stopAnimation(running, false);
}

bool Layer::hasAnimations() const { return !animations_.empty(); }

// Moves the animations on to now, collecting start and stop events for the caller. Events carry
// the planned begin or end time and the order number, not now, so they can be put in sequence
// however late the call comes.
void Layer::advanceAnimations(double now, std::vector<AnimationEvent>& events) {
  bool redraw = false;
  bool stepped = false;  // something shown moved on
  for (auto it = animations_.begin(); it != animations_.end();) {
    RunningAnimation& running = *it;
    // Noted before the animation may stop below, so its final step still counts as a change and is
    // redrawn.
    bool wasLive = !running.stopped;
    if (!running.started && !running.beginsWithTheTurn && now >= running.begin - Animator::kTimeTolerance) {
      running.started = true;
      events.push_back({running.begin, running.order, true, false, running.animation});
    }
    // Follows the start check, so an animation whose whole span fell between two calls starts and
    // stops in one call, in that order.
    if (running.started && !running.stopped && now >= running.end - Animator::kTimeTolerance) {
      running.stopped = true;
      events.push_back({running.end, running.order, false, true, running.animation});
    }
    if (wasLive && running.started) stepped = true;
    if (wasLive && animatesDrawnKey(running)) redraw = true;
    // One that is not removed on completion stays in the list, where readings still consult it.
    // The event shares the animation, so erasing it here does not end its life.
    if (running.stopped && running.animation->removedOnCompletion) {
      it = animations_.erase(it);
    } else {
      ++it;
    }
  }
  if (stepped) noteChange();
  if (redraw) setNeedsDisplay();
}

bool Layer::animatesDrawnKey(const RunningAnimation& running) const {
  return running.property && needsDisplayForKey(running.root);
}

// Asks for a redraw if an unfinished animation drives a value that the layer's drawing depends on.
void Layer::markAnimatedDrawing() {
  bool drawnKeyAnimates = std::any_of(animations_.begin(), animations_.end(), [this](const RunningAnimation& running) {
    return !running.stopped && animatesDrawnKey(running);
  });
  if (drawnKeyAnimates) setNeedsDisplay();
}

// Tells when this layer next needs attention and whether something is running. With one animation
// due to start at 12 and another ending at 11, the next event is at 11; with nothing pending it is
// infinity.
Layer::AnimationSchedule Layer::animationSchedule() const {
  AnimationSchedule schedule{std::numeric_limits<double>::infinity(), false};
  for (const RunningAnimation& running : animations_) {
    // Those waiting for the turn to end have no real begin time yet, so they are left out.
    if (running.stopped || running.beginsWithTheTurn) continue;
    if (!running.started) {
      schedule.nextEvent = std::min(schedule.nextEvent, running.begin);
    } else {
      schedule.running = true;
      schedule.nextEvent = std::min(schedule.nextEvent, running.end);
    }
  }
  return schedule;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const RunningAnimation& running : animations_) {
    if (!running.key.empty()) keys.push_back(running.key);
  }
  return keys;
}

std::optional<TransitionFrame> Layer::transitionFrame() const {
  double now = mediaTime();
  // Searched from the newest, so the latest transition with something to show wins over earlier
  // ones.
  for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
    if (!it->transition) continue;
    std::optional<AnimationMoment> moment = it->animation->momentAt(now - it->beginShownAt(now));
    if (!moment) continue;
    return TransitionFrame{it->transition->type, it->transition->subtype, moment->fraction, it->before};
  }
  return std::nullopt;
}

}  // namespace platform
