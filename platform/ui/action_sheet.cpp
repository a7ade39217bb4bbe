/*
 * Builds the sheet's buttons, lays them out, draws the panel behind them and slides it in and out,
 * while ModalPanel supplies the window, the button list and the order of delegate calls. A single
 * function, measure, computes the geometry, and sizing, layout, title drawing and presentation all
 * go through it, so they agree for a given width. Showing starts with beginShowing, places the
 * sheet just below its resting frame, presents the window and then animates; dismissal runs the
 * same slide backwards. The tell functions pass ModalPanel's events on to the delegate, if it
 * still exists.
 */
#include "platform/ui/action_sheet.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kSideMargin = 20;
constexpr double kTop = 14;
constexpr double kButtonHeight = 44;
constexpr double kButtonSpacing = 8;
constexpr double kCancelGap = 10;
constexpr double kBottomMargin = 16;

Font titleFont() { return Font::systemFont(13); }

enum class ButtonKind { Normal, Destructive, Cancel };

// Draws a small button picture that stretches to any width. It is 21 points wide with 10 kept at
// each side, leaving one column to stretch, and 44 high with 21 kept at top and bottom, leaving
// two rows. Null when the context yields no image.
std::shared_ptr<const Image> buttonBackground(ButtonKind kind) {
  constexpr double kSide = 21;
  GraphicsContext context({kSide, kButtonHeight}, kMainScreenScale);
  // The one-point inset leaves room for the outer half of the outline, which would otherwise be
  // cut at the image's edge.
  Rect box = Rect(0, 0, kSide, kButtonHeight).insetBy(1, 1);
  Color top = Color::fromWhite(1);
  Color bottom = Color::fromWhite(0.85);
  if (kind == ButtonKind::Destructive) {
    top = Color::fromRGB255(235, 110, 110);
    bottom = Color::fromRGB255(190, 20, 20);
  } else if (kind == ButtonKind::Cancel) {
    top = Color::fromWhite(0.45);
    bottom = Color::fromWhite(0.2);
  }
  context.saveState();
  context.addRoundedRect(box, 8);
  context.clip();
  // Two stops at 0.5 give a hard line across the middle, so the button looks glossy instead of
  // fading evenly.
  context.drawLinearGradient(Gradient{{{0, top}, {0.5, top}, {0.5, bottom}, {1, bottom}}}, {0, 0}, {0, kButtonHeight});
  // The clip has to be lifted before the outline is stroked, since it would cut away the half of
  // the line outside the path; the path is then added again.
  context.restoreState();
  context.addRoundedRect(box, 8);
  context.setStrokeColor(Color::fromWhite(0, 0.6));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  return made->resizable(EdgeInsets{21, 10, 21, 10});
}

}  // namespace

// Made on the first call and shared by every sheet from then on.
ModalPanel::ShownList& ActionSheet::shownSheets() {
  static ShownList* shown = makeShownList("ui.actionSheets");
  return *shown;
}

void ActionSheetDelegate::actionSheetCancel(ActionSheet& sheet) {
  // Without a cancel button the index is negative and the delegate hears no click.
  if (sheet.cancelButtonIndex() >= 0) clickedButtonAtIndex(sheet, sheet.cancelButtonIndex());
}

// Where the parts of the sheet go, in its own coordinates.
struct ActionSheet::Layout {
  Rect title;
  std::vector<Rect> buttons;  // by button index
  double height = 0;
};

ActionSheet::ActionSheet(std::string title, DelegateRef<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ModalPanel(Rect(0, 0, Screen::main().bounds().width(), 0), "actionSheetButtonTapped"),
      title_(std::move(title)),
      delegate_(std::move(delegate)) {
  setOpaque(false);
  // The order of these additions fixes the indexes. With "Delete", two others and "Cancel", the
  // destructive button is 0, the others 1 and 2, and the cancel button 3. Without a destructive
  // title the others start at 0.
  if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
  for (std::string& other : otherButtonTitles) addButtonWithTitle(std::move(other));
  if (cancelButtonTitle) setCancelButtonIndexDirectly(addButtonWithTitle(std::move(*cancelButtonTitle)));
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::setTitle(std::string title) {
  title_ = std::move(title);
  setNeedsLayout();
  setNeedsDisplay();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style) {
  style_ = style;
  setNeedsDisplay();
}

void ActionSheet::setDestructiveButtonIndex(int index) {
  // An index outside the current buttons becomes -1, meaning none, so a button must be added
  // before it can be marked destructive.
  destructiveButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
  setNeedsLayout();
}

int ActionSheet::firstOtherButtonIndex() const {
  for (int index = 0; index < numberOfButtons(); ++index) {
    if (index != cancelButtonIndex() && index != destructiveButtonIndex_) return index;
  }
  return -1;
}

// --- Layout and drawing -------------------------------------------------------------------------------

ActionSheet::Layout ActionSheet::measure(double width) const {
  // Works downwards with y as the next free position. For width 320, no title, one plain button
  // and a cancel button: the plain one takes 14 to 58, y goes to 66, the gap moves it to 76, the
  // cancel button takes 76 to 120, and the height is 128 - 8 + 16 = 136.
  Layout layout;
  double inner = std::max(0.0, width - 2 * kSideMargin);
  double y = kTop;
  if (!title_.empty()) {
    Size size = measureText(title_, titleFont(), {inner, 0});
    layout.title = Rect(kSideMargin, y, inner, size.height);
    y += size.height + kTop;
  }
  layout.buttons.resize(static_cast<std::size_t>(numberOfButtons()));
  for (int index = 0; index < numberOfButtons(); ++index) {
    // The cancel button is skipped here and placed last, whatever its index. Its slot in the
    // vector stays its own, so rectangles and buttons still match by index.
    if (index == cancelButtonIndex()) continue;
    layout.buttons[static_cast<std::size_t>(index)] = Rect(kSideMargin, y, inner, kButtonHeight);
    y += kButtonHeight + kButtonSpacing;
  }
  if (cancelButtonIndex() >= 0) {
    y += kCancelGap;
    layout.buttons[static_cast<std::size_t>(cancelButtonIndex())] = Rect(kSideMargin, y, inner, kButtonHeight);
    y += kButtonHeight + kButtonSpacing;
  }
  // Each button adds spacing after itself, so the last one's is taken back before the bottom
  // margin. Rounding up keeps the height in whole points when the title's measured height is
  // fractional.
  layout.height = std::ceil(y - kButtonSpacing + kBottomMargin);
  return layout;
}

Size ActionSheet::sizeThatFits(Size size) const {
  // A width of zero or less means no preference, and the sheet's present width is used.
  double width = size.width > 0 ? size.width : bounds().width();
  return {width, measure(width).height};
}

void ActionSheet::layoutSubviews() {
  Layout layout = measure(bounds().width());
  for (std::size_t i = 0; i < buttons().size() && i < layout.buttons.size(); ++i) {
    buttons()[i]->setFrame(layout.buttons[i]);
  }
}

void ActionSheet::drawRect(GraphicsContext& context, const Rect&) {
  Rect box = bounds();
  bool black = style_ == ActionSheetStyle::BlackOpaque || style_ == ActionSheetStyle::BlackTranslucent;
  // BlackOpaque alone is solid; the other styles let some of what lies behind show through.
  double alpha = style_ == ActionSheetStyle::BlackOpaque ? 1 : 0.85;
  Color top = black ? Color::fromWhite(0.25, alpha) : Color::fromRGB255(105, 115, 135, alpha);
  Color bottom = black ? Color::fromWhite(0.05, alpha) : Color::fromRGB255(45, 55, 80, alpha);
  context.drawLinearGradient(Gradient{{{0, top}, {1, bottom}}}, {0, box.minY()}, {0, box.maxY()});
  context.setFillColor(Color::fromWhite(1, 0.4));
  context.fillRect(Rect(0, 0, box.width(), 1));
  if (title_.empty()) return;
  TextOptions options;
  options.alignment = TextAlignment::Center;
  context.setFillColor(Color::fromWhite(0.9));
  // The title is drawn by the sheet itself, not by a label, so its rectangle is measured again
  // here from the current width.
  context.drawText(title_, measure(box.width()).title, titleFont(), options);
}

// The cancel test comes first, so a button marked both cancel and destructive gets the cancel
// look.
void ActionSheet::styleButton(Button& button, int index) const {
  ButtonKind kind = index == cancelButtonIndex()        ? ButtonKind::Cancel
                    : index == destructiveButtonIndex_ ? ButtonKind::Destructive
                                                       : ButtonKind::Normal;
  bool dark = kind != ButtonKind::Normal;
  button.setTitleColor(dark ? Color::whiteColor() : Color::fromWhite(0.1), ControlState::kNormal);
  button.setTitleShadowColor(dark ? Color::fromWhite(0, 0.5) : Color::fromWhite(1, 0.8), ControlState::kNormal);
  button.titleLabel().setFont(Font::boldSystemFont(19));
  // Light text has its dark shadow above and dark text its light shadow below, so both look
  // pressed into the button.
  button.titleLabel().setShadowOffset(dark ? Size{0, -1} : Size{0, 1});
  button.setBackgroundImage(buttonBackground(kind), ControlState::kNormal);
}

// --- Showing and dismissing ---------------------------------------------------------------------------------

void ActionSheet::showInView(View& view) { showAbove(view); }

void ActionSheet::showFromTabBar(TabBar& tabBar) { showAbove(tabBar); }

void ActionSheet::showFromToolbar(Toolbar& toolbar) { showAbove(toolbar); }

// Places the sheet so that its bottom meets the view's bottom edge. For a tab bar ending at 480
// and a sheet 136 high, it comes to rest at y 344 and starts at 480.
void ActionSheet::showAbove(View& view) {
  std::shared_ptr<View> dimming = beginShowing("an action sheet must be made with std::make_shared to be shown");
  if (!dimming) return;
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());

  // The bottom edge of the view on the screen; the screen's own when the view is not shown.
  Rect screen = panelWindow()->bounds();
  double bottom = screen.maxY();
  double left = screen.minX();
  double width = screen.width();
  if (std::shared_ptr<Window> host = view.window()) {
    Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    // The view and the sheet are in different windows, so the point goes through screen
    // coordinates to get from one to the other.
    Point origin = panelWindow()->convertPointFromScreen(host->convertPointToScreen(inWindow.origin));
    bottom = origin.y + inWindow.height();
    left = origin.x;
    width = inWindow.width();
  }
  double height = measure(width).height;
  Rect shown(left, bottom - height, width, height);
  // The starting frame is set outside the animation block, so the slide begins one full height
  // below the resting place.
  setFrame(shown.offsetBy(0, height));
  presentWindow();

  dimming->setAlpha(0);
  // The block captures locals by reference, so it has to run before this function returns; only
  // the resulting changes play out over time.
  View::animate(kSlideDuration, [&] {
    dimming->setAlpha(1);
    self->setFrame(shown);
  }, didPresentCompletion());
}

void ActionSheet::animateDismissal(std::function<void(bool)> completion) {
  std::shared_ptr<Window> window = panelWindow();
  Rect frame = this->frame();
  View::animate(kSlideDuration, [&] {
    // This relies on the dimming view being the panel window's first subview. Anything inserted
    // behind it would be faded in its place.
    window->subviews().front()->setAlpha(0);
    setFrame(frame.offsetBy(0, frame.height()));
  }, std::move(completion));
}

void ActionSheet::tellClicked(int index) {
  // For a delegate set from a shared or weak pointer, lock holds it for the length of the call, so
  // it survives even if the handler drops its owner's last reference. A delegate that is gone is
  // skipped.
  if (auto delegate = delegate_.lock()) delegate->clickedButtonAtIndex(*this, index);
}

void ActionSheet::tellWillPresent() {
  if (auto delegate = delegate_.lock()) delegate->willPresentActionSheet(*this);
}

void ActionSheet::tellDidPresent() {
  if (auto delegate = delegate_.lock()) delegate->didPresentActionSheet(*this);
}

void ActionSheet::tellWillDismiss(int index) {
  if (auto delegate = delegate_.lock()) delegate->willDismissWithButtonIndex(*this, index);
}

void ActionSheet::tellDidDismiss(int index) {
  if (auto delegate = delegate_.lock()) delegate->didDismissWithButtonIndex(*this, index);
}

void ActionSheet::tellCancel() {
  // The default actionSheetCancel turns this back into a click on the cancel button; a delegate
  // that overrides it decides for itself.
  if (auto delegate = delegate_.lock()) delegate->actionSheetCancel(*this);
}

}  // namespace platform
