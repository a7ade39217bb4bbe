/*
 * Measures, draws and fades the alert box, and passes the panel's events on to the delegate. One
 * function, measure(), works out where text and buttons go; sizing, button layout and drawing each
 * call it, so they agree as long as the texts and buttons stay the same. show() sizes and centres
 * the box before it presents the window and starts the fade. The order of events and the button
 * list belong to ModalPanel, which reaches this class through the overridden tell, style and
 * dismissal methods.
 */
#include "platform/ui/alert_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kAlertMargin = 12;
constexpr double kAlertTitleTop = 16;
constexpr double kTextGap = 6;
constexpr double kButtonsGap = 14;
constexpr double kAlertButtonHeight = 43;
constexpr double kAlertButtonSpacing = 8;
constexpr double kAlertCornerRadius = 10;

Font alertTitleFont() { return Font::boldSystemFont(18); }
Font messageFont() { return Font::systemFont(16); }

// A light glassy box for the buttons; the cancel button's is darker.
std::shared_ptr<const Image> buttonBackground(bool cancel) {
  constexpr double kSide = 21;
  GraphicsContext context({kSide, kAlertButtonHeight}, kMainScreenScale);
  // Inset by a point so that the outline stroked on this edge has room inside the image.
  Rect box = Rect(0, 0, kSide, kAlertButtonHeight).insetBy(1, 1);
  double strength = cancel ? 0.12 : 0.28;
  context.saveState();
  context.addRoundedRect(box, 6);
  context.clip();
  // Two stops at 0.5 make a hard edge across the middle, like a reflection. For the cancel button
  // the white runs from 0.37 to 0.12, drops to 0.04 and ends at 0.12.
  Gradient glass{{{0, Color::fromWhite(1, strength + 0.25)}, {0.5, Color::fromWhite(1, strength)},
                  {0.5, Color::fromWhite(1, strength - 0.08)}, {1, Color::fromWhite(1, strength)}}};
  context.drawLinearGradient(glass, {0, 0}, {0, kAlertButtonHeight});
  context.restoreState();
  // Stroked after the clip is lifted; under the clip the outer half of the line would be cut away.
  context.addRoundedRect(box, 6);
  context.setStrokeColor(Color::fromWhite(0, 0.5));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  // The caps leave one point to stretch each way: 43 - 2 * 21 down and 21 - 2 * 10 across. Corners
  // and the hard edge's surroundings thus keep their shape at any button width.
  return made->resizable(EdgeInsets{21, 10, 21, 10});
}

TextOptions centredText() {
  TextOptions options;
  options.alignment = TextAlignment::Center;
  options.lineBreak = LineBreakMode::WordWrap;
  return options;
}

}  // namespace

ModalPanel::ShownList& AlertView::shownAlerts() {
  // Made on the first call and shared by all alerts from then on.
  static ShownList* shown = makeShownList("ui.alerts");
  return *shown;
}

void AlertViewDelegate::alertViewCancel(AlertView& alert) {
  // Without a cancel button the index is -1 and the delegate hears no click.
  if (alert.cancelButtonIndex() >= 0) clickedButtonAtIndex(alert, alert.cancelButtonIndex());
}

// Where the parts of the alert go, in its own coordinates.
struct AlertView::Layout {
  Rect title;
  Rect message;
  std::vector<Rect> buttons;  // by button index
  double height = 0;
};

AlertView::AlertView(std::string title, std::string message, DelegateRef<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ModalPanel(Rect(0, 0, kWidth, 0), "alertButtonTapped"),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
  setOpaque(false);
  // The cancel button has to be added before the others, as the index comes from the order of
  // adding. The height is still 0 here; show() sets it.
  if (cancelButtonTitle) setCancelButtonIndexDirectly(addButtonWithTitle(std::move(*cancelButtonTitle)));
  for (std::string& other : otherButtonTitles) addButtonWithTitle(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::setTitle(std::string title) {
  title_ = std::move(title);
  // A new text can change its height and so move the buttons, which needs a layout as well as a
  // redraw. The same holds for the message.
  setNeedsLayout();
  setNeedsDisplay();
}

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  setNeedsLayout();
  setNeedsDisplay();
}

int AlertView::firstOtherButtonIndex() const {
  // With the cancel button at 0 of three this gives 1; with it at 1 of two it gives 0.
  for (int index = 0; index < numberOfButtons(); ++index) {
    if (index != cancelButtonIndex()) return index;
  }
  return -1;
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
  std::vector<std::shared_ptr<AlertView>> alerts;
  for (const std::shared_ptr<ModalPanel>& panel : shownAlerts()) {
    // The unchecked cast relies on this list holding nothing but alerts.
    alerts.push_back(std::static_pointer_cast<AlertView>(panel));
  }
  return alerts;
}

// --- Layout and drawing -------------------------------------------------------------------------------

AlertView::Layout AlertView::measure() const {
  Layout layout;
  // 284 less a margin of 12 on each side leaves 260 points for text and stacked buttons.
  double width = kWidth - 2 * kAlertMargin;
  double y = kAlertTitleTop;
  if (!title_.empty()) {
    Size size = measureText(title_, alertTitleFont(), {width, 0});
    layout.title = Rect(kAlertMargin, y, width, size.height);
    y += size.height + kTextGap;
  }
  if (!message_.empty()) {
    Size size = measureText(message_, messageFont(), {width, 0});
    layout.message = Rect(kAlertMargin, y, width, size.height);
    y += size.height + kTextGap;
  }
  // Each text has added kTextGap below itself; this turns the last one into kButtonsGap, 14
  // instead of 6. With no text at all the buttons start at 16 + 8 = 24.
  y += kButtonsGap - kTextGap;
  int count = numberOfButtons();
  layout.buttons.resize(static_cast<std::size_t>(count));
  if (count == 2) {
    // Each half is (260 - 8) / 2 = 126 points: the left one starts at 12, the right one at 146 and
    // ends at 272, a margin short of the edge.
    double half = (width - kAlertButtonSpacing) / 2;
    // Button 0 goes left unless button 1 is the cancel button.
    int left = cancelButtonIndex() == 1 ? 1 : 0;
    layout.buttons[static_cast<std::size_t>(left)] = Rect(kAlertMargin, y, half, kAlertButtonHeight);
    layout.buttons[static_cast<std::size_t>(1 - left)] = Rect(kAlertMargin + half + kAlertButtonSpacing, y, half, kAlertButtonHeight);
    y += kAlertButtonHeight + kAlertMargin;
  } else {
    // In index order, the cancel button last.
    std::vector<int> order;
    for (int index = 0; index < count; ++index) {
      if (index != cancelButtonIndex()) order.push_back(index);
    }
    // Three buttons with the cancel button at 0 are stacked 1, 2, 0. The rects are still stored by
    // button index, whatever the order on screen.
    if (cancelButtonIndex() >= 0) order.push_back(cancelButtonIndex());
    for (int index : order) {
      layout.buttons[static_cast<std::size_t>(index)] = Rect(kAlertMargin, y, width, kAlertButtonHeight);
      y += kAlertButtonHeight + kAlertButtonSpacing;
    }
    // The loop left a spacing of 8 under the last button; this widens it to the margin of 12.
    // Without buttons there is nothing to correct.
    y += count > 0 ? kAlertMargin - kAlertButtonSpacing : 0;
  }
  layout.height = std::ceil(y);
  return layout;
}

Size AlertView::sizeThatFits(Size) const { return {kWidth, measure().height}; }

void AlertView::layoutSubviews() {
  Layout layout = measure();
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t i = 0; i < buttons().size() && i < layout.buttons.size(); ++i) {
    buttons()[i]->setFrame(layout.buttons[i]);
  }
}

void AlertView::drawRect(GraphicsContext& context, const Rect&) {
  // The outline is 2 points wide and centred on this edge, so the inset of 1 keeps it just inside
  // the bounds.
  Rect box = bounds().insetBy(1, 1);
  if (box.isNull()) return;
  context.saveState();
  context.addRoundedRect(box, kAlertCornerRadius);
  context.clip();
  Gradient body{{{0, Color::fromRGB255(50, 72, 125, 0.9)}, {1, Color::fromRGB255(10, 24, 66, 0.9)}}};
  context.drawLinearGradient(body, {0, box.minY()}, {0, box.maxY()});
  context.setFillColor(Color::fromWhite(1, 0.12));
  // A gloss: the ellipse is centred on the top edge, and the clip leaves its lower 30 points. At
  // one and a half times the box's width it stays flat towards the corners.
  context.fillEllipse(Rect(box.minX() - box.width() * 0.25, box.minY() - 30, box.width() * 1.5, 60));
  context.restoreState();
  context.addRoundedRect(box, kAlertCornerRadius);
  context.setStrokeColor(Color::fromWhite(1, 0.8));
  context.setLineWidth(2);
  context.strokePath();

  Layout layout = measure();
  // Set for the texts alone and cleared after them; the box above is drawn without it.
  context.setShadow({0, -1}, 0, Color::fromWhite(0, 0.5));
  context.setFillColor(Color::whiteColor());
  if (!title_.empty()) context.drawText(title_, layout.title, alertTitleFont(), centredText());
  if (!message_.empty()) context.drawText(message_, layout.message, messageFont(), centredText());
  context.clearShadow();
}

void AlertView::styleButton(Button& button, int index) const {
  button.setTitleColor(Color::whiteColor(), ControlState::kNormal);
  button.setTitleShadowColor(Color::fromWhite(0, 0.5), ControlState::kNormal);
  button.titleLabel().setFont(Font::boldSystemFont(18));
  button.titleLabel().setShadowOffset({0, -1});
  button.setBackgroundImage(buttonBackground(index == cancelButtonIndex()), ControlState::kNormal);
}

// --- Showing and dismissing ---------------------------------------------------------------------------------

void AlertView::show() {
  // Nothing below may run when this refuses: the lock on the next line needs an alert owned by a
  // shared pointer.
  if (!beginShowing("an alert view must be made with std::make_shared to be shown")) return;
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  std::shared_ptr<Window> window = panelWindow();
  Rect screen = window->bounds();
  setTransform(AffineTransform());
  setBounds(Rect(0, 0, kWidth, measure().height));
  // Rounded to whole points, which keeps the centre off fractions on an odd-sized screen.
  setCenter({std::round(screen.midX()), std::round(screen.midY())});
  presentWindow();

  // The starting state is set outside the block, so it holds at once; the block's changes then run
  // from there, alpha from 0 to 1 and scale from 1.15 to 1.
  window->setAlpha(0);
  setTransform(AffineTransform::scale(1.15, 1.15));
  View::animate(kFadeDuration, [&] {
    window->setAlpha(1);
    self->setTransform(AffineTransform());
  }, didPresentCompletion());
}

void AlertView::animateDismissal(std::function<void(bool)> completion) {
  std::shared_ptr<Window> window = panelWindow();
  // The block refers to a local and so must run within this call. The completion comes later and
  // is handed over by value.
  View::animate(kFadeDuration, [&] { window->setAlpha(0); }, std::move(completion));
}

void AlertView::tellClicked(int index) {
  // The locked pointer is a local of its own, so the delegate may call setDelegate during the call
  // without disturbing it. The other tell methods work the same way.
  if (auto delegate = delegate_.lock()) delegate->clickedButtonAtIndex(*this, index);
}

void AlertView::tellWillPresent() {
  if (auto delegate = delegate_.lock()) delegate->willPresentAlertView(*this);
}

void AlertView::tellDidPresent() {
  if (auto delegate = delegate_.lock()) delegate->didPresentAlertView(*this);
}

void AlertView::tellWillDismiss(int index) {
  if (auto delegate = delegate_.lock()) delegate->willDismissWithButtonIndex(*this, index);
}

void AlertView::tellDidDismiss(int index) {
  if (auto delegate = delegate_.lock()) delegate->didDismissWithButtonIndex(*this, index);
}

void AlertView::tellCancel() {
  // A delegate that does not override alertViewCancel turns this into a click on the cancel
  // button.
  if (auto delegate = delegate_.lock()) delegate->alertViewCancel(*this);
}

}  // namespace platform
