/*
 * Keeps a button's look in step with its state. The content setters store values in a map keyed by
 * state and then run updateContent, which resolves them for the present state and pushes them into
 * the label and the image view; a state change takes the same path through stateDidChange. Layout
 * and sizing read the title and image back from those two subviews, not from the map, so content
 * has to be pushed before it is measured. The background is resolved later, in drawRect, and is
 * painted by the button itself.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace platform {

namespace {

const Color kRoundedRectTitle = Color::fromRGB255(50, 79, 133);
const Color kRoundedRectHighlight = Color::fromRGB255(4, 124, 240);
constexpr double kRoundedRectRadius = 9;
constexpr double kGlowDiameter = 40;

// Positions on whole pixels of the screen, so that text and images stay sharp.
double onPixel(double value) { return std::round(value * kMainScreenScale) / kMainScreenScale; }

// Origin and size are rounded separately. At a scale of 2, an x of 10.3 becomes 10.5 and a width
// of 20.2 becomes 20.
Rect onPixels(const Rect& rect) {
  return Rect(onPixel(rect.origin.x), onPixel(rect.origin.y), onPixel(rect.size.width), onPixel(rect.size.height));
}

// The image with its painted parts washed over by the tint; the caps of a stretchable image stay.
std::shared_ptr<const Image> tinted(const Image& image, const Color& tint) {
  GraphicsContext context(image.size(), image.scale());
  Rect whole(Point{}, image.size());
  context.drawImage(image, whole);
  // Source-atop paints only where the image already has coverage and keeps its alpha, so
  // transparent parts stay transparent. The image must be drawn first, or there would be nothing
  // for the tint to land on.
  context.setBlendMode(BlendMode::SourceAtop);
  context.setFillColor(tint);
  context.fillRect(whole);
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  // What the context hands back knows nothing of the caps, so they are put on again; without them
  // a stretchable background would stretch its corners while highlighted.
  if (image.isResizable()) return made->resizable(image.capInsets());
  return made;
}

// White fades from 0.9 alpha in the middle to clear at the rim, so the square image shows no
// edges.
std::shared_ptr<const Image> makeGlow() {
  GraphicsContext context({kGlowDiameter, kGlowDiameter}, kMainScreenScale);
  Point middle{kGlowDiameter / 2, kGlowDiameter / 2};
  Gradient glow{{{0, Color::fromWhite(1, 0.9)}, {1, Color::fromWhite(1, 0)}}};
  context.drawRadialGradient(glow, middle, 0, middle, kGlowDiameter / 2);
  return context.makeImage();
}

// Where a span of `length` starts within [start, start + room) by the alignment.
double alignedStart(double start, double room, double length, ContentHorizontalAlignment alignment) {
  // With a room of 100 and a length of 40, Left adds 0, Right 60 and Center 30. A length beyond
  // the room gives Right and Center a negative offset, so callers cap it where that matters. Fill
  // starts at the left because the caller widens the span instead.
  switch (alignment) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
      return start;
    case ContentHorizontalAlignment::Right:
      return start + room - length;
    case ContentHorizontalAlignment::Center:
      break;
  }
  return start + (room - length) / 2;
}

// The vertical placement of something of that height in the area.
Rect placedVertically(const Rect& area, double x, double width, double height, ContentVerticalAlignment alignment) {
  // Fill ignores the given height and takes the area's; the other cases keep the height even when
  // it exceeds the area.
  switch (alignment) {
    case ContentVerticalAlignment::Top:
      return Rect(x, area.minY(), width, height);
    case ContentVerticalAlignment::Bottom:
      return Rect(x, area.maxY() - height, width, height);
    case ContentVerticalAlignment::Fill:
      return Rect(x, area.minY(), width, area.height());
    case ContentVerticalAlignment::Center:
      break;
  }
  return Rect(x, area.minY() + (area.height() - height) / 2, width, height);
}

}  // namespace

// The label and image view exist for the button's whole life, which is why the accessors can
// return references. The closing updateContent hides both, as there is no content yet.
Button::Button(const Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
  setOpaque(false);
  titleLabel_->setFont(Font::boldSystemFont(15));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  addSubview(imageView_);
  addSubview(titleLabel_);
  updateContent();
}

std::shared_ptr<Button> Button::make(ButtonType type) { return std::make_shared<Button>(Rect(), type); }

// --- Content by state --------------------------------------------------------------------------------

template <class T>
T Button::lookUp(ControlStates state, T StateContent::*field) const {
  // A state's entry may exist with this field unset, for example when only its colour was given,
  // so the field is tested as well as the entry. A combined state such as selected and highlighted
  // is a key of its own: without a value it goes straight to normal, not to selected or
  // highlighted alone.
  auto exact = content_.find(state);
  if (exact != content_.end() && exact->second.*field) return exact->second.*field;
  auto normal = content_.find(ControlState::kNormal);
  if (normal != content_.end()) return normal->second.*field;
  return T{};
}

void Button::setTitle(std::optional<std::string> title, ControlStates state) {
  // Passing nullopt unsets the title, so the state shows the normal one again. An empty string
  // counts as a value and gives that state no title at all.
  content_[state].title = std::move(title);
  updateContent();
}

std::optional<std::string> Button::titleForState(ControlStates state) const {
  return lookUp(state, &StateContent::title);
}

void Button::setTitleColor(std::optional<Color> color, ControlStates state) {
  content_[state].titleColor = std::move(color);
  updateContent();
}

std::optional<Color> Button::titleColorForState(ControlStates state) const {
  return lookUp(state, &StateContent::titleColor);
}

void Button::setTitleShadowColor(std::optional<Color> color, ControlStates state) {
  content_[state].titleShadowColor = std::move(color);
  updateContent();
}

std::optional<Color> Button::titleShadowColorForState(ControlStates state) const {
  return lookUp(state, &StateContent::titleShadowColor);
}

void Button::setImage(std::shared_ptr<const Image> image, ControlStates state) {
  content_[state].image = std::move(image);
  updateContent();
}

std::shared_ptr<const Image> Button::imageForState(ControlStates state) const {
  return lookUp(state, &StateContent::image);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, ControlStates state) {
  content_[state].backgroundImage = std::move(image);
  updateContent();
}

std::shared_ptr<const Image> Button::backgroundImageForState(ControlStates state) const {
  return lookUp(state, &StateContent::backgroundImage);
}

std::string Button::currentTitle() const { return titleForState(state()).value_or(std::string()); }

Color Button::currentTitleColor() const {
  // A colour set for the state, or for normal, wins outright, so a disabled button with a normal
  // colour is not faded. The built-in colours come after that, with highlighted tested before
  // disabled.
  if (std::optional<Color> color = titleColorForState(state())) return *color;
  if (type_ == ButtonType::Custom || isHighlighted()) return Color::whiteColor();
  return isEnabled() ? kRoundedRectTitle : kRoundedRectTitle.withAlpha(0.5);
}

Color Button::currentTitleShadowColor() const {
  return titleShadowColorForState(state()).value_or(Color::clearColor());
}

std::shared_ptr<const Image> Button::currentImage() const { return imageForState(state()); }

std::shared_ptr<const Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

std::shared_ptr<const Image> Button::imageForDrawing(std::shared_ptr<const Image> StateContent::*field,
                                                     AdjustedImage& cache) const {
  // An image set for exactly this state is returned untouched; only one borrowed from normal is
  // darkened or paled.
  ControlStates now = state();
  auto exact = content_.find(now);
  if (exact != content_.end() && exact->second.*field) return exact->second.*field;
  std::shared_ptr<const Image> image = lookUp(now, field);
  // When both apply, darkening decides the tint below.
  bool darken = isHighlighted() && adjustsWhenHighlighted_;
  bool pale = !isEnabled() && adjustsWhenDisabled_;
  if (!image || (!darken && !pale)) return image;
  // The cache holds one copy, keyed by source image and kind of tint. Holding the source also
  // keeps it alive, so a new image cannot turn up at the same address and match by mistake.
  if (cache.source != image || cache.darkened != darken) {
    std::shared_ptr<const Image> adjusted =
        tinted(*image, darken ? Color::fromWhite(0, 0.33) : Color::fromWhite(1, 0.5));
    // If tinting failed, the plain image is stored in its place, so a failure is not retried on
    // each call.
    cache = AdjustedImage{image, darken, adjusted ? adjusted : image};
  }
  return cache.adjusted;
}

void Button::updateContent() {
  // The text goes in first because the hidden flag is read back from the label, and titleSize
  // later measures that same text.
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(currentTitleShadowColor());
  titleLabel_->setHidden(titleLabel_->text().empty());
  std::shared_ptr<const Image> image = imageForDrawing(&StateContent::image, adjustedImage_);
  imageView_->setImage(image);
  imageView_->setHidden(image == nullptr);
  if (glowView_) glowView_->setHidden(!(showsTouch_ && isHighlighted()));
  setNeedsLayout();
  // The background image and the default box depend on the state too, but are painted in drawRect,
  // so a redraw is asked for as well as a layout.
  setNeedsDisplay();
}

void Button::stateDidChange() { updateContent(); }

// --- Layout ---------------------------------------------------------------------------------------------

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

Size Button::titleSize() const {
  const std::string& title = titleLabel_->text();
  // Measured with the label's present font, so a font set directly on the label counts at the next
  // layout.
  return title.empty() ? Size{} : measureText(title, titleLabel_->font());
}

Size Button::imageSize() const {
  const std::shared_ptr<const Image>& image = imageView_->image();
  return image ? image->size() : Size{};
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
  Size image = imageSize();
  if (image.width <= 0 && image.height <= 0) return Rect(contentRect.center(), Size{});
  Rect area = contentRect.inset(imageInsets_);
  // Room for the title is reserved so that image and title are placed as one pair, but no more
  // than the image leaves over. In an area 200 wide, a 20 wide image and a 30 wide title centre as
  // a span of 50, which puts the image at 75.
  double title = std::min(titleSize().width, std::max(0.0, area.width() - image.width));
  double width = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill ? std::max(0.0, area.width() - title)
                                                                                  : image.width;
  double x = alignedStart(area.minX(), area.width(), width + title, contentHorizontalAlignment());
  return onPixels(placedVertically(area, x, width, image.height, contentVerticalAlignment()));
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
  Size title = titleSize();
  if (title.width <= 0) return Rect(contentRect.center(), Size{});
  Rect area = contentRect.inset(titleInsets_);
  double image = imageSize().width;
  // The image keeps its full width and the title gets the rest, never less than 0; a longer title
  // is cut in the middle by the label. The image's width is added to x afterwards, so in the
  // example of 200, 20 and 30 the title starts at 95.
  double room = std::max(0.0, area.width() - image);
  double width = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill ? room : std::min(title.width, room);
  double x = alignedStart(area.minX(), area.width(), image + width, contentHorizontalAlignment()) + image;
  return onPixels(placedVertically(area, x, width, title.height, contentVerticalAlignment()));
}

// Both rectangles come from the same content rectangle but apply their own insets, so moving one
// does not move the other. Subclasses can override either.
void Button::layoutSubviews() {
  Rect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
  if (glowView_) glowView_->setCenter(bounds().center());
}

// The proposed size is ignored, and image and title insets do not count. A 20 wide image and a 16
// wide title with content insets of 4 and 8 need 48; a 200 wide background raises that to 200,
// without the insets being added again.
Size Button::sizeThatFits(Size) const {
  Size image = imageSize();
  Size title = titleSize();
  Size fit{image.width + title.width + contentInsets_.left + contentInsets_.right,
           std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom};
  if (std::shared_ptr<const Image> background = currentBackgroundImage()) {
    fit.width = std::max(fit.width, background->size().width);
    fit.height = std::max(fit.height, background->size().height);
  }
  return fit;
}

// --- Highlight look --------------------------------------------------------------------------------------

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
  adjustsWhenHighlighted_ = adjusts;
  updateContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
  adjustsWhenDisabled_ = adjusts;
  updateContent();
}

void Button::setShowsTouchWhenHighlighted(bool shows) {
  showsTouch_ = shows;
  // The glow view is made on first use and kept when the option is turned off; updateContent then
  // hides it, and also sets its visibility right after it is made.
  if (shows && !glowView_) {
    glowView_ = std::make_shared<ImageView>(makeGlow());
    addSubview(glowView_);
  }
  updateContent();
}

// --- Drawing ------------------------------------------------------------------------------------------------

void Button::drawDefaultBackground(GraphicsContext& context) const {
  // The stroke is 1 wide and centred on the path, so half a point of inset keeps it inside the
  // bounds instead of having its outer half clipped.
  Rect box = backgroundRectForBounds(bounds()).insetBy(0.5, 0.5);
  if (box.isNull()) return;
  context.addRoundedRect(box, kRoundedRectRadius);
  Color fill = isHighlighted() ? kRoundedRectHighlight : Color::whiteColor();
  // Only the fill fades when disabled; the outline keeps its full strength.
  context.setFillColor(isEnabled() ? fill : fill.withAlpha(0.5));
  context.setStrokeColor(Color::fromWhite(0.6));
  context.setLineWidth(1);
  context.fillAndStrokePath();
}

void Button::drawRect(GraphicsContext& context, const Rect&) {
  // The background has its own cache slot. Sharing one with the image would make the two evict
  // each other and be tinted anew each time.
  if (std::shared_ptr<const Image> background = imageForDrawing(&StateContent::backgroundImage, adjustedBackground_)) {
    context.drawImage(*background, backgroundRectForBounds(bounds()));
  } else if (type_ != ButtonType::Custom) {
    drawDefaultBackground(context);
  }
}

}  // namespace platform
