/*
 * Turns the shared drawing moves into calls on one borrowed graphics context, and derives output
 * file names from piece names. Panels and outlines both build their shape through roundedPath and
 * then clip to it or stroke it. Only panel saves and restores the context; the other moves leave
 * their colours, line width and caps set, so each sets the colours it needs before drawing.
 */
#include "artgen/art_canvas.h"

#include <algorithm>

#include "artgen/art_style.h"
#include "artgen/icon_font.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gradient.h"
#include "platform/graphics/image.h"

namespace art {

void Canvas::roundedPath(const Rect& rect, double radius) {
  context_.beginPath();
  if (radius <= 0) {
    context_.addRect(rect);
  } else {
    // Capped at half the shorter side so that opposite corners never overlap: a 28 x 18 panel
    // takes at most 9, which makes a pill.
    context_.addRoundedRect(rect, std::min(radius, std::min(rect.size.width, rect.size.height) / 2));
  }
}

void Canvas::panel(const Rect& rect, double radius, const Color& top, const Color& bottom) {
  // The clip would otherwise stay in force and cut off whatever is drawn next.
  context_.saveState();
  roundedPath(rect, radius);
  context_.clip();
  context_.drawLinearGradient(platform::Gradient::evenlySpaced({top, bottom}), Point(0, rect.origin.y),
                              Point(0, rect.origin.y + rect.size.height), {true, true});
  context_.restoreState();
}

void Canvas::outline(const Rect& rect, double radius, const Color& color, double weight) {
  if (weight <= 0) weight = kLineWeight;
  // A stroke straddles its path, so the path moves in by half the weight and the radius shrinks
  // with it. At weight 2, a 50-point square with radius 25 is stroked along a 48-point one with
  // radius 24.
  const double inset = weight / 2;
  Rect inner(rect.origin.x + inset, rect.origin.y + inset, rect.size.width - weight, rect.size.height - weight);
  roundedPath(inner, std::max(0.0, radius - inset));
  context_.setStrokeColor(color);
  context_.setLineWidth(weight);
  context_.strokePath();
}

void Canvas::hairline(double y, double x0, double x1, const Color& color) {
  context_.setFillColor(color);
  // The strip is half of kLineWeight tall and y is its top edge, so a line along a bottom edge
  // must start that much higher.
  context_.fillRect(Rect(x0, y, x1 - x0, kLineWeight / 2));
}

void Canvas::icon(std::string_view name, Point center, double side, const Color& color) {
  std::shared_ptr<platform::Image> image = iconImage(name, side, color);
  context_.drawImage(*image, Rect(center.x - side / 2, center.y - side / 2, side, side));
}

void Canvas::badge(Point center, double radius, const Color& fill, const Color& ring) {
  // The ring is a full disc under the fill, so a translucent fill lets it show through. The radius
  // includes the ring and must exceed 1.5 line weights.
  context_.setFillColor(ring);
  context_.fillEllipse(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
  const double inner = radius - 1.5 * kLineWeight;
  context_.setFillColor(fill);
  context_.fillEllipse(Rect(center.x - inner, center.y - inner, 2 * inner, 2 * inner));
}

void Canvas::label(std::string_view text, const Rect& rect, double pointSize, const Color& color, bool bold) {
  platform::Font font = bold ? platform::Font::boldSystemFont(pointSize) : platform::Font::systemFont(pointSize);
  Size measured = platform::measureText(text, font);
  context_.setFillColor(color);
  // Text larger than the rectangle gets a negative offset and spills evenly over both sides;
  // nothing clips it.
  context_.drawText(text, Point(rect.origin.x + (rect.size.width - measured.width) / 2,
                                rect.origin.y + (rect.size.height - measured.height) / 2),
                    font);
}

void Canvas::chevron(Point center, double height, int direction, const Color& color, double weight) {
  const double half = height / 2;
  // For height 14 and direction 1 this is -5.6: the ends lie 2.8 left of the centre and the tip
  // 2.8 right.
  const double depth = -half * 0.8 * direction;  // the open side, away from the tip
  context_.beginPath();
  context_.moveTo(Point(center.x + depth / 2, center.y - half));
  context_.lineTo(Point(center.x - depth / 2, center.y));
  context_.lineTo(Point(center.x + depth / 2, center.y + half));
  context_.setStrokeColor(color);
  context_.setLineWidth(weight);
  context_.setLineCap(platform::LineCap::Round);
  context_.setLineJoin(platform::LineJoin::Round);
  context_.strokePath();
}

std::string fileNameFor(const std::string& name) {
  std::string stem = name;
  const bool jpeg = stem.ends_with(".jpg");
  // Both suffixes are four characters long. Any other ending stays in the stem and gets ".png"
  // after it.
  if (stem.ends_with(".png") || jpeg) stem.resize(stem.size() - 4);
  if (!stem.ends_with("@2x")) stem += "@2x";
  return stem + (jpeg ? ".jpg" : ".png");
}

}  // namespace art
