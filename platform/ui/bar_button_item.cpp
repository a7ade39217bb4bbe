#include "platform/ui/bar_button_item.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform {

namespace {

constexpr double kTitlePadding = 10;
constexpr double kImagePadding = 8;
constexpr double kMinimumButtonWidth = 30;
constexpr double kGlyphSize = 20;

// A rounded box, darker than whatever bar it sits on (a Done item is blue), as a stretchable image.
std::shared_ptr<const Image> borderedBackground(BarButtonItemStyle style, const Color& tint) {
  constexpr double kWidth = 13;
  constexpr double kHeight = BarButtonItem::kButtonHeight;
  GraphicsContext context({kWidth, kHeight}, kMainScreenScale);
  Rect box = Rect(0, 0, kWidth, kHeight).insetBy(0.5, 0.5);
  Color fill = Color::fromWhite(0, 0.28);
  if (style == BarButtonItemStyle::Done) fill = Color::fromRGB255(40, 100, 205);
  if (!tint.isClear()) fill = tint;
  context.addRoundedRect(box, 5);
  context.setFillColor(fill);
  context.fillPath();
  context.saveState();
  context.addRoundedRect(box, 5);
  context.clip();
  Gradient gloss{{{0, Color::fromWhite(1, 0.22)}, {0.5, Color::fromWhite(1, 0.06)}, {0.5, Color::fromWhite(0, 0)},
                  {1, Color::fromWhite(0, 0.1)}}};
  context.drawLinearGradient(gloss, {0, 0}, {0, kHeight});
  context.restoreState();
  context.addRoundedRect(box, 5);
  context.setStrokeColor(Color::fromWhite(0, 0.45));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  return made->resizable(EdgeInsets{14, 6, 15, 6});
}

void drawRefresh(GraphicsContext& context) {
  Point middle{10, 11};
  context.setLineWidth(2.5);
  context.beginPath();
  context.addArc(middle, 6.5, -std::numbers::pi / 3, std::numbers::pi * 1.45, false);
  context.strokePath();
  context.beginPath();
  context.moveTo({17.5, 1.5});
  context.lineTo({17.5, 8.5});
  context.lineTo({10.5, 7});
  context.closePath();
  context.fillPath();
}

void drawAction(GraphicsContext& context) {
  context.setLineWidth(2);
  context.beginPath();
  context.moveTo({6, 8});
  context.lineTo({3, 8});
  context.lineTo({3, 18});
  context.lineTo({17, 18});
  context.lineTo({17, 8});
  context.lineTo({14, 8});
  context.strokePath();
  context.strokeLine({10, 3}, {10, 13});
  context.beginPath();
  context.moveTo({10, 0.5});
  context.lineTo({14, 5});
  context.lineTo({6, 5});
  context.closePath();
  context.fillPath();
}

// A white picture of the system item, or null for the items shown by a title.
std::shared_ptr<const Image> systemGlyph(BarButtonSystemItem item) {
  GraphicsContext context({kGlyphSize, kGlyphSize}, kMainScreenScale);
  context.setFillColor(Color::whiteColor());
  context.setStrokeColor(Color::whiteColor());
  context.setLineCap(LineCap::Round);
  switch (item) {
    case BarButtonSystemItem::Add:
      context.fillRect(Rect(8.5, 3, 3, 14));
      context.fillRect(Rect(3, 8.5, 14, 3));
      break;
    case BarButtonSystemItem::Stop:
      context.setLineWidth(3);
      context.strokeLine({4, 4}, {16, 16});
      context.strokeLine({16, 4}, {4, 16});
      break;
    case BarButtonSystemItem::Refresh:
      drawRefresh(context);
      break;
    case BarButtonSystemItem::Action:
      drawAction(context);
      break;
    case BarButtonSystemItem::Play:
      context.beginPath();
      context.moveTo({5, 3});
      context.lineTo({17, 10});
      context.lineTo({5, 17});
      context.closePath();
      context.fillPath();
      break;
    case BarButtonSystemItem::Pause:
      context.fillRect(Rect(4, 3, 4, 14));
      context.fillRect(Rect(12, 3, 4, 14));
      break;
    default:
      return nullptr;
  }
  return context.makeImage();
}

// The title the phone shows for a system item drawn as text.
std::string systemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Compose: return "Compose";
    case BarButtonSystemItem::Reply: return "Reply";
    case BarButtonSystemItem::Organize: return "Organize";
    case BarButtonSystemItem::Bookmarks: return "Bookmarks";
    case BarButtonSystemItem::Search: return "Search";
    case BarButtonSystemItem::Camera: return "Camera";
    case BarButtonSystemItem::Trash: return "Trash";
    case BarButtonSystemItem::Rewind: return "Rewind";
    case BarButtonSystemItem::FastForward: return "Forward";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    default: return {};
  }
}

}  // namespace

void drawBarBackground(GraphicsContext& context, const Rect& rect, BarStyle style, const Color& tint,
                       bool translucent) {
  Color base = Color::fromRGB255(109, 132, 162);
  if (style != BarStyle::Default) base = Color::fromWhite(0.1);
  if (!tint.isClear()) base = tint.withAlpha(1);
  if (translucent) base = base.withAlpha(0.7);
  auto lighter = [&](double by) {
    return Color::fromRGB(base.red + (1 - base.red) * by, base.green + (1 - base.green) * by,
                          base.blue + (1 - base.blue) * by, base.alpha);
  };
  context.saveState();
  context.clipToRect(rect);
  Gradient gradient{{{0, lighter(0.45)}, {0.5, lighter(0.2)}, {0.5, base}, {1, base}}};
  context.drawLinearGradient(gradient, {rect.minX(), rect.minY()}, {rect.minX(), rect.maxY()});
  context.setFillColor(Color::fromWhite(1, 0.35));
  context.fillRect(Rect(rect.minX(), rect.minY(), rect.width(), 0.5));
  context.setFillColor(Color::fromWhite(0, 0.5));
  context.fillRect(Rect(rect.minX(), rect.maxY() - 1, rect.width(), 1));
  context.restoreState();
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->title_ = std::move(title);
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style,
                                                        Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = std::move(image);
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = systemItem;
  item->action_ = std::move(action);
  bool prominent = systemItem == BarButtonSystemItem::Done || systemItem == BarButtonSystemItem::Save;
  item->style_ = prominent ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
  item->title_ = systemTitle(systemItem);
  if (item->title_.empty()) {
    item->image_ = systemGlyph(systemItem);
    // Picture items sit on the bar without a box, as the phone's do in toolbars.
    item->style_ = BarButtonItemStyle::Plain;
  }
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

BarButtonItem::~BarButtonItem() {
  if (button_) button_->removeTarget(this, {}, ControlEvent::kAllEvents);
}

void BarButtonItem::setTitle(std::string title) {
  title_ = std::move(title);
  refreshButton();
}

void BarButtonItem::setImage(std::shared_ptr<const Image> image) {
  image_ = std::move(image);
  refreshButton();
}

void BarButtonItem::setImageInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  refreshButton();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
  style_ = style;
  refreshButton();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
  if (customView_ && customView_ != view) customView_->removeFromSuperview();
  customView_ = std::move(view);
  changed();
}

void BarButtonItem::setWidth(double width) {
  width_ = width;
  refreshButton();
}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  refreshButton();
}

void BarButtonItem::setTintColor(const Color& color) {
  tintColor_ = color;
  refreshButton();
}

void BarButtonItem::performAction() {
  if (!enabled_ || !action_) return;
  // A copy, since the action may replace itself.
  Action action = action_;
  action(*this);
}

std::shared_ptr<View> BarButtonItem::view() {
  if (customView_) return customView_;
  if (isFlexibleSpace() || isFixedSpace()) return nullptr;
  if (!button_) {
    button_ = Button::make(ButtonType::Custom);
    std::weak_ptr<BarButtonItem> weak = weak_from_this();
    button_->addTarget(this, "barButtonItemTapped", [weak](Control&) {
      if (std::shared_ptr<BarButtonItem> item = weak.lock()) item->performAction();
    }, ControlEvent::kTouchUpInside);
    refreshButton();
  }
  return button_;
}

// Brings the made button up to date with the item and sizes it.
void BarButtonItem::refreshButton() {
  if (button_) {
    Button& button = *button_;
    button.setTitle(title_, ControlState::kNormal);
    button.setImage(image_, ControlState::kNormal);
    button.setImageEdgeInsets(imageInsets_);
    button.titleLabel().setFont(Font::boldSystemFont(12));
    button.setTitleColor(Color::whiteColor(), ControlState::kNormal);
    button.setTitleShadowColor(Color::fromWhite(0, 0.5), ControlState::kNormal);
    button.titleLabel().setShadowOffset({0, -1});
    bool bordered = style_ != BarButtonItemStyle::Plain;
    button.setBackgroundImage(bordered ? borderedBackground(style_, tintColor_) : nullptr, ControlState::kNormal);
    button.setShowsTouchWhenHighlighted(!bordered);
    button.setEnabled(enabled_);
    double padding = title_.empty() ? kImagePadding : kTitlePadding;
    button.setContentEdgeInsets(EdgeInsets{0, padding, 0, padding});
    Size natural = button.sizeThatFits({});
    double width = width_ > 0 ? width_ : std::max(kMinimumButtonWidth, std::ceil(natural.width));
    Rect frame = button.frame();
    button.setFrame(Rect(frame.origin, {width, kButtonHeight}));
  }
  changed();
}

void BarButtonItem::changed() {
  if (std::shared_ptr<View> bar = bar_.lock()) bar->setNeedsLayout();
}

}  // namespace platform
