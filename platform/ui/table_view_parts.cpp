/*
 * Draws the small pieces that tables and their cells are put together from: accessories, editing
 * controls, backgrounds and section titles. The constructors fix a size where the piece has one of
 * its own, and set whether it lets the background show through and whether it takes touches. What
 * varies, such as a style, a title or a position, is kept in fields that drawRect() reads. The
 * reorder grip is the one that handles touches itself, passing them on through onTouch.
 */
#include "platform/ui/table_view_parts.h"

#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"

namespace platform {

namespace {

const Color kAccessoryGrey = Color::fromWhite(0.5);
const Color kCheckmarkBlue = Color::fromRGB255(50, 79, 133);
const Color kDetailBlue = Color::fromRGB255(36, 112, 216);
const Color kDeleteRed = Color::fromRGB255(204, 18, 18);
const Color kInsertGreen = Color::fromRGB255(52, 170, 66);
const Color kGroupedTitle = Color::fromRGB255(76, 86, 108);

constexpr double kDeleteButtonPadding = 12;
constexpr double kDeleteButtonHeight = 30;
constexpr double kTitleMargin = 12;
constexpr double kGroupedTitleMargin = 20;

// The box holds the line's corner points. The stroke spreads beyond it by half its width and at
// the caps, so callers leave room around it.
void chevron(GraphicsContext& context, const Rect& box, const Color& color, double width) {
  context.setStrokeColor(color);
  context.setLineWidth(width);
  context.setLineCap(LineCap::Square);
  context.setLineJoin(LineJoin::Miter);
  context.beginPath();
  context.moveTo({box.minX(), box.minY()});
  context.lineTo({box.maxX(), box.midY()});
  context.lineTo({box.minX(), box.maxY()});
  context.strokePath();
}

// Saving and restoring the state confines the shadow to what draw() paints.
void withShadow(GraphicsContext& context, const Color& color, const std::function<void()>& draw) {
  context.saveState();
  context.setShadow({0, 1}, 0, color);
  draw();
  context.restoreState();
}

}  // namespace

// --- Accessories -------------------------------------------------------------------------------------

TableAccessoryView::TableAccessoryView(TableViewCellAccessoryType type)
    : View(Rect(0, 0, type == TableViewCellAccessoryType::Checkmark ? 15 : 11, 15)), type_(type) {
  // Clear and not opaque, so that the cell's background, selected or not, shows around the mark.
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
  // Touches pass through to what lies beneath, so tapping the mark acts on the row.
  setUserInteractionEnabled(false);
}

void TableAccessoryView::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  if (type_ == TableViewCellAccessoryType::DisclosureIndicator) {
    // The view of 11 by 15 leaves a box of 6 by 10, with room for the thick line.
    chevron(context, b.insetBy(2.5, 2.5), kAccessoryGrey, 3);
    return;
  }
  // Any type but the disclosure indicator is drawn as a checkmark. At 15 by 15 it runs from (2,
  // 7.5) down to (6, 13) and up to (13.5, 1.5).
  context.setStrokeColor(kCheckmarkBlue);
  context.setLineWidth(2.5);
  context.setLineCap(LineCap::Round);
  context.setLineJoin(LineJoin::Round);
  context.beginPath();
  context.moveTo({b.minX() + 2, b.midY()});
  context.lineTo({b.minX() + b.width() * 0.4, b.maxY() - 2});
  context.lineTo({b.maxX() - 1.5, b.minY() + 1.5});
  context.strokePath();
}

// Larger than the disc of 22 drawn in it, which gives the finger more to hit. Unlike the plain
// accessories it takes touches.
TableDetailButton::TableDetailButton() : Control(Rect(0, 0, 29, 31)) {
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
}

void TableDetailButton::drawRect(GraphicsContext& context, const Rect&) {
  Rect disc = Rect(bounds().midX() - 11, bounds().midY() - 11, 22, 22);
  context.setFillColor(isHighlighted() ? kDetailBlue.withAlpha(0.6) : kDetailBlue);
  context.fillEllipse(disc);
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(2);
  // A line of width 2 reaches 1 to either side, so on an oval inset by 1 its outer edge meets the
  // disc's.
  context.strokeEllipse(disc.insetBy(1, 1));
  chevron(context, Rect(disc.midX() - 2.5, disc.midY() - 4.5, 5, 9), Color::whiteColor(), 2.5);
}

// --- Editing -------------------------------------------------------------------------------------------

TableDeleteButton::TableDeleteButton(std::string title) : title_(std::move(title)) {
  // Must measure with the font that drawRect() uses, or the title would not fit its button. A
  // title 50 wide gives a button of 74.
  Size text = measureText(title_, Font::boldSystemFont(15));
  setFrame(Rect(0, 0, text.width + 2 * kDeleteButtonPadding, kDeleteButtonHeight));
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
}

void TableDeleteButton::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  context.setFillColor(isHighlighted() ? Color::fromRGB255(150, 10, 10) : kDeleteRed);
  context.beginPath();
  // The inset keeps the rounded edge off the border of the view.
  context.addRoundedRect(b.insetBy(0.5, 0.5), 6);
  context.fillPath();
  Font font = Font::boldSystemFont(15);
  Size text = measureText(title_, font);
  context.setFillColor(Color::whiteColor());
  context.drawText(title_, Point{b.midX() - text.width / 2, b.midY() - text.height / 2}, font);
}

TableEditingControl::TableEditingControl(TableViewCellEditingStyle style) : Control(Rect(0, 0, 29, 29)), style_(style) {
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
}

void TableEditingControl::drawRect(GraphicsContext& context, const Rect&) {
  // In the view of 29 by 29 the disc spans 4 to 25 both ways.
  Rect disc(bounds().midX() - 10.5, bounds().midY() - 10.5, 21, 21);
  context.setFillColor(style_ == TableViewCellEditingStyle::Insert ? kInsertGreen : kDeleteRed);
  context.fillEllipse(disc);
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(2);
  context.strokeEllipse(disc.insetBy(1, 1));
  context.setFillColor(Color::whiteColor());
  // The bar alone is the minus for deleting; the upright one added for Insert makes it a plus.
  context.fillRect(Rect(disc.midX() - 6, disc.midY() - 1.5, 12, 3));
  if (style_ == TableViewCellEditingStyle::Insert) context.fillRect(Rect(disc.midX() - 1.5, disc.midY() - 6, 3, 12));
}

TableReorderControl::TableReorderControl() : View(Rect(0, 0, 32, 44)) {
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
}

void TableReorderControl::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  context.setFillColor(Color::fromWhite(0.6));
  // Three bars of 2, spaced 5 apart about the middle: in a view 44 high their tops are at 16, 21
  // and 26.
  for (int i = -1; i <= 1; ++i) context.fillRect(Rect(b.midX() - 9, b.midY() + i * 5 - 1, 18, 2));
}

// This and the three handlers below report the first touch of the set with its phase. Without an
// onTouch they do nothing.
void TableReorderControl::touchesBegan(const TouchSet& touches, const Event&) {
  if (onTouch) onTouch(*touches.front(), TouchPhase::Began);
}
void TableReorderControl::touchesMoved(const TouchSet& touches, const Event&) {
  if (onTouch) onTouch(*touches.front(), TouchPhase::Moved);
}
void TableReorderControl::touchesEnded(const TouchSet& touches, const Event&) {
  if (onTouch) onTouch(*touches.front(), TouchPhase::Ended);
}
void TableReorderControl::touchesCancelled(const TouchSet& touches, const Event&) {
  if (onTouch) onTouch(*touches.front(), TouchPhase::Cancelled);
}

// --- Backgrounds ---------------------------------------------------------------------------------------

TableSelectionBackground::TableSelectionBackground(TableViewCellSelectionStyle style) : style_(style) {
  setUserInteractionEnabled(false);
}

void TableSelectionBackground::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  // Styles other than Gray get the blue gradient.
  Gradient gradient = style_ == TableViewCellSelectionStyle::Gray
                          ? Gradient::evenlySpaced({Color::fromWhite(0.88), Color::fromWhite(0.72)})
                          : Gradient::evenlySpaced({Color::fromRGB255(5, 140, 245), Color::fromRGB255(1, 93, 230)});
  // Both points have the same x, so the colors change from top to bottom only.
  context.drawLinearGradient(gradient, {0, b.minY()}, {0, b.maxY()}, {true, true});
}

TableGroupBackground::TableGroupBackground() {
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
  setUserInteractionEnabled(false);
}

// The position decides the outline, so a change needs a redraw; the same goes for the line color
// below.
void TableGroupBackground::setPosition(Position position) {
  position_ = position;
  setNeedsDisplay();
}

void TableGroupBackground::setLineColor(const Color& color) {
  lineColor_ = color;
  setNeedsDisplay();
}

// The outline is drawn half a point inside the bounds; rows below the first leave out their top
// edge, which the row above draws as its bottom line.
void TableGroupBackground::drawRect(GraphicsContext& context, const Rect&) {
  // A line of width 1 centered half a point inside covers exactly the outermost point: on a top
  // edge at 0.5 it fills 0 to 1.
  Rect b = bounds().insetBy(0.5, 0.5);
  // Bounds too small for the inset leave nothing to draw.
  if (b.isNull()) return;
  bool roundTop = position_ == Position::Single || position_ == Position::Top;
  bool roundBottom = position_ == Position::Single || position_ == Position::Bottom;
  // A radius of 0 makes the lines below meet in a square corner, so one path serves all four
  // positions.
  double top = roundTop ? kCornerRadius : 0;
  double bottom = roundBottom ? kCornerRadius : 0;
  constexpr double quarter = std::numbers::pi / 2;
  Path outline;
  outline.moveTo({b.minX(), b.minY() + top});
  // With y running down, angles grow clockwise on screen: half a turn is the left side and three
  // quarters the top. The outline thus goes on around from the top left corner to the right, down
  // and back.
  if (roundTop) outline.addArc({b.minX() + top, b.minY() + top}, top, 2 * quarter, 3 * quarter, false);
  outline.lineTo({b.maxX() - top, b.minY()});
  if (roundTop) outline.addArc({b.maxX() - top, b.minY() + top}, top, 3 * quarter, 4 * quarter, false);
  outline.lineTo({b.maxX(), b.maxY() - bottom});
  if (roundBottom) outline.addArc({b.maxX() - bottom, b.maxY() - bottom}, bottom, 0, quarter, false);
  outline.lineTo({b.minX() + bottom, b.maxY()});
  if (roundBottom) outline.addArc({b.minX() + bottom, b.maxY() - bottom}, bottom, quarter, 2 * quarter, false);
  outline.close();
  context.setFillColor(Color::whiteColor());
  context.beginPath();
  context.addPath(outline);
  context.fillPath();

  Path edges;
  if (roundTop) {
    // The first row of a group, or its only one, draws its whole outline, top edge included.
    edges = outline;
  } else {
    // Starts half a point higher, at the very top of the bounds, so that the side lines join those
    // of the row above without a gap. The path goes down the right side, along the bottom and up
    // the left, and stays open at the top.
    edges.moveTo({b.maxX(), b.minY() - 0.5});
    edges.lineTo({b.maxX(), b.maxY() - bottom});
    if (roundBottom) edges.addArc({b.maxX() - bottom, b.maxY() - bottom}, bottom, 0, quarter, false);
    edges.lineTo({b.minX() + bottom, b.maxY()});
    if (roundBottom) edges.addArc({b.minX() + bottom, b.maxY() - bottom}, bottom, quarter, 2 * quarter, false);
    edges.lineTo({b.minX(), b.minY() - 0.5});
  }
  context.setStrokeColor(lineColor_);
  context.setLineWidth(1);
  // A new path is begun because the fill and the stroke follow different shapes when the top edge
  // is left out.
  context.beginPath();
  context.addPath(edges);
  context.strokePath();
}

// --- Section titles --------------------------------------------------------------------------------------

TableSectionTitleView::TableSectionTitleView(std::string title, bool grouped, bool footer)
    : title_(std::move(title)), grouped_(grouped), footer_(footer) {
  setBackgroundColor(Color::clearColor());
  setOpaque(false);
  // A title takes no touches, so a finger on it reaches what lies beneath.
  setUserInteractionEnabled(false);
}

void TableSectionTitleView::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  TextOptions oneLine{TextAlignment::Left, LineBreakMode::TruncateTail, 1};
  // A plain title is a shaded band with one line of white text, centered by its measured height
  // and cut at the end if too long. It paints its full bounds, which hides the rows that pass
  // under a stuck header.
  if (!grouped_) {
    Gradient band = Gradient::evenlySpaced({Color::fromRGB255(144, 159, 171), Color::fromRGB255(184, 193, 200)});
    context.drawLinearGradient(band, {0, b.minY()}, {0, b.maxY()}, {true, true});
    Font font = Font::boldSystemFont(18);
    double top = b.midY() - measureText(title_, font).height / 2;
    withShadow(context, Color::fromWhite(0, 0.45), [&] {
      context.setFillColor(Color::whiteColor());
      context.drawText(title_, Rect(kTitleMargin, top, b.width() - 2 * kTitleMargin, b.height()), font, oneLine);
    });
    return;
  }
  Font font = footer_ ? Font::systemFont(15) : Font::boldSystemFont(17);
  // A grouped footer may run over several lines and is centered; a header keeps to one line.
  TextOptions options = footer_ ? TextOptions{TextAlignment::Center, LineBreakMode::WordWrap, 0} : oneLine;
  Rect area(kGroupedTitleMargin, 0, b.width() - 2 * kGroupedTitleMargin, b.height());
  // Measured within the area's width, since the wrapped height is needed to place the text.
  Size text = measureText(title_, font, area.size, options.lineBreak, options.numberOfLines);
  // A header sits just above its group, a footer just below.
  double top = footer_ ? 6 : b.maxY() - text.height - 6;
  withShadow(context, Color::whiteColor(), [&] {
    context.setFillColor(kGroupedTitle);
    context.drawText(title_, Rect(area.minX(), top, area.width(), text.height), font, options);
  });
}

}  // namespace platform
