/*
 * Builds a table row out of parts made on demand and places them in layoutSubviews. Many setters
 * just record state and ask for layout; the layout pass then puts backgrounds under the content
 * view, takes room for controls from both ends of the row, gives the content view the remainder
 * and places labels and image inside it. Selection runs beside that: the selected and highlighted
 * flags feed updateSelectionLook, which shows or removes the background without waiting for
 * layout. Touches and control taps go to the table through a weak reference, and the table decides
 * what they mean.
 */
#include "platform/ui/table_view_cell.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_parts.h"
#include "platform/ui/transaction.h"

namespace platform {

namespace {

constexpr double kMargin = 10;
// Room taken from the left end by the editing control and from the right end by the reorder
// control.
constexpr double kEditingIndent = 32;
constexpr double kValue2Column = 67;
const Color kValue1Detail = Color::fromRGB255(56, 84, 135);
const Color kValue2Text = Color::fromRGB255(82, 102, 145);

// Indexed by the cell's GroupPosition cast to int, so the entries must follow that enum's order: 0
// and 1 (None and Single) both give Single, 2 gives Top, 4 gives Bottom. The argument must lie
// from 0 to 4.
TableGroupBackground::Position groupPosition(int position) {
  static constexpr TableGroupBackground::Position positions[] = {
      TableGroupBackground::Position::Single, TableGroupBackground::Position::Single,
      TableGroupBackground::Position::Top, TableGroupBackground::Position::Middle,
      TableGroupBackground::Position::Bottom};
  return positions[position];
}

// Leaves a view that is already in the parent alone, so repeated layouts do not add it again.
void ensureSubview(View& parent, const std::shared_ptr<View>& view) {
  if (view->superview().get() != &parent) parent.addSubview(view);
}

// Accepts null, so callers need no check for parts not made yet. The caller's pointer still holds
// the view, which can be put back later.
void dropSubview(const std::shared_ptr<View>& view) {
  if (view) view->removeFromSuperview();
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, kDefaultWidth, kDefaultHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, kDefaultWidth, kDefaultHeight))),
      separator_(Layer::make()) {
  // Follows the cell's size, so the content view has a sensible frame even before the first layout
  // narrows it.
  contentView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  addSubview(contentView_);
  // A bare layer rather than a subview, hidden until setLook asks for it.
  separator_->setHidden(true);
  layer().addSublayer(separator_);
}

TableViewCell::~TableViewCell() = default;

// Clears the flags directly, so overrides of setSelected and setHighlighted are not called here.
// The unanimated update takes the selected background away at once. Text, image and accessory stay
// as they were, for whoever fills the cell next to replace.
void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateSelectionLook(false);
  hideDeleteConfirmation();
}

// --- Parts ---------------------------------------------------------------------------------------------

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (textLabel_) return textLabel_;
  textLabel_ = std::make_shared<Label>();
  switch (style_) {
    case TableViewCellStyle::Default:
      textLabel_->setFont(Font::boldSystemFont(20));
      break;
    case TableViewCellStyle::Value1:
      textLabel_->setFont(Font::boldSystemFont(17));
      break;
    case TableViewCellStyle::Value2:
      textLabel_->setFont(Font::boldSystemFont(12));
      textLabel_->setTextColor(kValue2Text);
      textLabel_->setTextAlignment(TextAlignment::Right);
      break;
    case TableViewCellStyle::Subtitle:
      textLabel_->setFont(Font::boldSystemFont(18));
      break;
  }
  textLabel_->setHighlightedTextColor(Color::whiteColor());
  // A label made while the row is already selected must start highlighted, since
  // updateSelectionLook reaches just the parts that exist when it runs.
  textLabel_->setHighlighted(showsSelection());
  contentView_->addSubview(textLabel_);
  setNeedsLayout();
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // For the default style the pointer is still null here, and that null is the answer.
  if (detailTextLabel_ || style_ == TableViewCellStyle::Default) return detailTextLabel_;
  detailTextLabel_ = std::make_shared<Label>();
  switch (style_) {
    case TableViewCellStyle::Value1:
      detailTextLabel_->setFont(Font::systemFont(17));
      detailTextLabel_->setTextColor(kValue1Detail);
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      break;
    case TableViewCellStyle::Value2:
      detailTextLabel_->setFont(Font::boldSystemFont(15));
      break;
    // Subtitle ends up here; Default has already returned above.
    default:
      detailTextLabel_->setFont(Font::systemFont(14));
      detailTextLabel_->setTextColor(Color::grayColor());
      break;
  }
  detailTextLabel_->setHighlightedTextColor(Color::whiteColor());
  detailTextLabel_->setHighlighted(showsSelection());
  contentView_->addSubview(detailTextLabel_);
  setNeedsLayout();
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (imageView_) return imageView_;
  imageView_ = std::make_shared<ImageView>();
  imageView_->setHighlighted(showsSelection());
  // Index 0 puts the image behind the labels, even when they were made first.
  contentView_->insertSubview(imageView_, 0);
  setNeedsLayout();
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  if (accessoryType_ == type) return;
  accessoryType_ = type;
  // The cached view was made for the old type, so it is discarded and accessoryForType makes a new
  // one at the next layout.
  dropSubview(typeAccessory_);
  typeAccessory_.reset();
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_ == view) return;
  // The old view has to leave now: once the pointer is replaced, layout can no longer find it.
  dropSubview(accessoryView_);
  accessoryView_ = std::move(view);
  setNeedsLayout();
}

// Layout inserts the new view at the back. Passing null brings the group background back if the
// row belongs to a group.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_ == view) return;
  dropSubview(backgroundView_);
  backgroundView_ = std::move(view);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_ == view) return;
  dropSubview(selectedBackgroundView_);
  selectedBackgroundView_ = std::move(view);
  // Puts the new view up right away if the selection is showing, instead of waiting for a layout.
  updateSelectionLook(false);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  if (selectionStyle_ == style) return;
  selectionStyle_ = style;
  // The gradient was made for the old style; selectionView makes another when the new style needs
  // one.
  dropSubview(defaultSelectedBackground_);
  defaultSelectedBackground_.reset();
  updateSelectionLook(false);
}

// --- State ---------------------------------------------------------------------------------------------

void TableViewCell::setSelected(bool selected, bool animated) {
  selected_ = selected;
  updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  highlighted_ = highlighted;
  updateSelectionLook(animated);
}

// A custom view wins over the style's gradient and is returned even for style None, because
// showsSelection decides whether it appears. The gradient is kept until the style changes. Null
// means there is no background to show.
std::shared_ptr<View> TableViewCell::selectionView() {
  if (selectedBackgroundView_) return selectedBackgroundView_;
  if (selectionStyle_ == TableViewCellSelectionStyle::None) return nullptr;
  if (!defaultSelectedBackground_) defaultSelectedBackground_ = std::make_shared<TableSelectionBackground>(selectionStyle_);
  return defaultSelectedBackground_;
}

// Either flag is enough, so a row that loses its highlight while selected keeps its look. Style
// None turns the look off, a custom background included, while the flags go on holding the state.
bool TableViewCell::showsSelection() const {
  return (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
}

// Brings the existing parts in line with the flags. Labels and image switch at once even when
// animated; the background alone fades.
void TableViewCell::updateSelectionLook(bool animated) {
  bool shows = showsSelection();
  if (textLabel_) textLabel_->setHighlighted(shows);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(shows);
  if (imageView_) imageView_->setHighlighted(shows);
  std::shared_ptr<View> view = selectionView();
  if (!view) return;
  if (shows) {
    // A fade cut short may have left this view at alpha 0, so it is made opaque again.
    view->setAlpha(1);
    placeBelowContent(view);
    view->setFrame(selectionArea());
    return;
  }
  // Not in this cell, so there is nothing to take away.
  if (view->superview().get() != this) return;
  if (!animated) return view->removeFromSuperview();
  // Held weakly: the animation lives on the view's own layer.
  std::weak_ptr<View> weakCell = weak_from_this();
  std::weak_ptr<View> weakView = view;
  View::animate(TableView::kUpdateDuration, [&] { view->setAlpha(0); }, [weakCell, weakView](bool) {
    // The cell may be gone by now; the view is then still removed and its alpha restored.
    auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
    std::shared_ptr<View> faded = weakView.lock();
    // Selected again while it faded: it stays.
    if (!faded || (cell && (cell->selected_ || cell->highlighted_))) return;
    faded->removeFromSuperview();
    faded->setAlpha(1);
  });
}

void TableViewCell::setEditing(bool editing, bool animated) {
  editing_ = editing;
  // Marked first, so that layoutIfNeeded below has work to do. The layout runs within this call,
  // and inside the animation block its frame changes animate together.
  setNeedsLayout();
  if (animated) {
    View::animate(TableView::kUpdateDuration, [this] { layoutIfNeeded(); });
  } else {
    layoutIfNeeded();
  }
}

// --- For the table -------------------------------------------------------------------------------------

void TableViewCell::setLook(GroupPosition position, bool separator, const Color& separatorColor) {
  if (groupPosition_ != position) setNeedsLayout();
  groupPosition_ = position;
  separatorColor_ = separatorColor;
  // With actions off, the separator changes at once instead of through the layer's implicit
  // animation.
  Transaction::begin();
  Transaction::setDisableActions(true);
  separator_->setHidden(!separator);
  separator_->setBackgroundColor(separatorColor);
  Transaction::commit();
  // A group background not made yet takes its colour from separatorColor_ when layoutBackgrounds
  // makes it. The cast holds because that method stores nothing but a TableGroupBackground here.
  if (groupBackground_) static_cast<TableGroupBackground&>(*groupBackground_).setLineColor(separatorColor);
  setNeedsLayout();
}

void TableViewCell::setEditingControls(TableViewCellEditingStyle style, bool reorder) {
  // The control is made for one style, so a change discards it. A change of reorder alone needs no
  // such step, as layout adds or removes the grip.
  if (editingStyle_ != style) {
    dropSubview(editingControl_);
    editingControl_.reset();
  }
  editingStyle_ = style;
  showsReorderControl_ = reorder;
  setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title) {
  // A second call replaces the button and its title rather than leaving two in the row.
  hideDeleteConfirmation();
  auto button = std::make_shared<TableDeleteButton>(title);
  // The table is looked up at the time of the tap, so a detached cell ignores it.
  button->addTarget(this, "deleteConfirmed", [this](Control&) {
    if (auto table = this->table()) table->deleteButtonTapped(*this);
  }, ControlEvent::kTouchUpInside);
  // Placed where it stays, so that an animated layout does not fly it in from a corner.
  Rect area = groupArea();
  // The button's own size is kept. In a plain 320 × 44 row a 60 × 30 button lands at x = 320 - 10
  // - 60 = 250 and y = 7.
  Size size = button->bounds().size;
  button->setFrame(Rect(area.maxX() - kMargin - size.width, (bounds().height() - size.height) / 2, size.width,
                        size.height));
  deleteButton_ = button;
  addSubview(button);
  setNeedsLayout();
}

// Does nothing without a button, so callers need not check first.
void TableViewCell::hideDeleteConfirmation() {
  if (!deleteButton_) return;
  deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  setNeedsLayout();
}

// --- Layout --------------------------------------------------------------------------------------------

Rect TableViewCell::groupArea() const {
  Rect b = bounds();
  if (groupPosition_ == GroupPosition::None) return b;
  // The margin comes off both sides, and the width stops at 0 in a cell narrower than the two
  // margins.
  return Rect(b.minX() + TableView::kGroupedMargin, b.minY(), std::max(0.0, b.width() - 2 * TableView::kGroupedMargin),
              b.height());
}

Rect TableViewCell::selectionArea() const { return groupPosition_ == GroupPosition::None ? bounds() : groupArea(); }

// Just under the content view means above the row or group background, which layoutBackgrounds
// inserts at index 0. A view already in the cell keeps its place.
void TableViewCell::placeBelowContent(const std::shared_ptr<View>& view) {
  if (view->superview().get() != this) insertSubviewBelow(view, contentView_.get());
}

// The order matters: layoutControls answers the content frame, and layoutLabels reads the content
// view's bounds, so that frame must be set in between.
void TableViewCell::layoutSubviews() {
  layoutBackgrounds();
  bool separator = !separator_->isHidden();
  Rect b = bounds();
  Rect area = groupArea();
  // A visible separator keeps one point for itself: a plain 320 × 44 row leaves 320 × 43 for
  // controls and content.
  Rect content = layoutControls(Rect(area.minX(), 0, area.width(), b.height() - (separator ? 1 : 0)));
  contentView_->setFrame(content);
  layoutLabels();
  Transaction::begin();
  Transaction::setDisableActions(true);
  // Fills the last point of the cell's height, y = 43 in a 44-point row, across the whole width.
  // It is placed while hidden too.
  separator_->setFrame(Rect(0, b.height() - 1, b.width(), 1));
  Transaction::commit();
  // Over the content, as the phone draws it.
  if (layer().sublayers().back() != separator_) layer().addSublayer(separator_);
}

void TableViewCell::layoutBackgrounds() {
  // One of three cases applies: the caller's view over the whole bounds, the group panel within
  // the margins, or neither. A group background that is not wanted leaves the hierarchy but is
  // kept for later.
  if (backgroundView_) {
    dropSubview(groupBackground_);
    if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    backgroundView_->setFrame(bounds());
  } else if (groupPosition_ != GroupPosition::None) {
    if (!groupBackground_) {
      auto made = std::make_shared<TableGroupBackground>();
      made->setLineColor(separatorColor_);
      groupBackground_ = made;
    }
    static_cast<TableGroupBackground&>(*groupBackground_).setPosition(groupPosition(static_cast<int>(groupPosition_)));
    if (groupBackground_->superview().get() != this) insertSubview(groupBackground_, 0);
    groupBackground_->setFrame(groupArea());
  } else {
    dropSubview(groupBackground_);
  }
  // Placed again at each layout so that it follows the cell's size. Nothing is removed here,
  // because updateSelectionLook may still be fading the view out.
  std::shared_ptr<View> selection = selectionView();
  bool shows = showsSelection() && selection;
  if (shows) {
    placeBelowContent(selection);
    selection->setFrame(selectionArea());
  }
}

// Places the editing control, delete button, reorder control and accessory within the area and
// answers what is left for the content.
Rect TableViewCell::layoutControls(const Rect& area) {
  // These two edges close in as each part takes its room. With an editing control and a grip in an
  // area from 0 to 320, the content is left 32 to 288, a width of 256.
  double left = area.minX();
  double right = area.maxX();
  double height = area.height();
  if (editing_ && editingStyle_ != TableViewCellEditingStyle::None) {
    // Kept after editing ends, so the next time the same control goes back in.
    if (!editingControl_) {
      auto control = std::make_shared<TableEditingControl>(editingStyle_);
      control->addTarget(this, "editingControlTapped", [this](Control&) {
        if (auto table = this->table()) table->editingControlTapped(*this);
      }, ControlEvent::kTouchUpInside);
      editingControl_ = control;
    }
    ensureSubview(*this, editingControl_);
    editingControl_->setFrame(Rect(left + 2, (height - 29) / 2, 29, 29));
    left += kEditingIndent;
  } else {
    dropSubview(editingControl_);
  }
  // The button comes before the grip and, while present, displaces it. With right at 320 and a
  // button 60 wide, its x is 250 and right becomes 245.
  if (deleteButton_) {
    Size size = deleteButton_->bounds().size;
    deleteButton_->setFrame(Rect(right - kMargin - size.width, (height - size.height) / 2, size.width, size.height));
    right = deleteButton_->frame().minX() - 5;
  }
  if (editing_ && showsReorderControl_ && !deleteButton_) {
    if (!reorderControl_) {
      auto grip = std::make_shared<TableReorderControl>();
      // The grip passes on each touch with its phase, and the table does the moving.
      grip->onTouch = [this](const Touch& touch, TouchPhase phase) {
        if (auto table = this->table()) table->reorderTouch(*this, touch, phase);
      };
      reorderControl_ = grip;
    }
    ensureSubview(*this, reorderControl_);
    reorderControl_->setFrame(Rect(right - kEditingIndent, 0, kEditingIndent, height));
    right -= kEditingIndent;
  } else {
    dropSubview(reorderControl_);
  }
  std::shared_ptr<View> accessory = accessoryView_ ? accessoryView_ : accessoryForType();
  // In editing mode the accessory leaves the row, but its pointer is kept and it returns at the
  // first layout after editing.
  if (accessory && !editing_) {
    ensureSubview(*this, accessory);
    // The accessory keeps its own size and just its origin is set: one 11 wide with right at 320
    // goes to x = 299, where the content then ends.
    Size size = accessory->frame().size;
    accessory->setFrame(Rect(right - kMargin - size.width, (height - size.height) / 2, size.width, size.height));
    right = accessory->frame().minX();
  } else {
    dropSubview(accessory);
  }
  // Controls that take more than the row has leave a width of 0, not a negative one.
  return Rect(left, 0, std::max(0.0, right - left), height);
}

std::shared_ptr<View> TableViewCell::accessoryForType() {
  // The cache matches the current type, because setAccessoryType empties it on a change. It is
  // null for None.
  if (typeAccessory_ || accessoryType_ == TableViewCellAccessoryType::None) return typeAccessory_;
  if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
    auto button = std::make_shared<TableDetailButton>();
    // Of the accessory types, this one alone gets a tap handler.
    button->addTarget(this, "accessoryButtonTapped", [this](Control&) {
      if (auto table = this->table()) table->accessoryButtonTapped(*this);
    }, ControlEvent::kTouchUpInside);
    typeAccessory_ = button;
  } else {
    typeAccessory_ = std::make_shared<TableAccessoryView>(accessoryType_);
  }
  return typeAccessory_;
}

// The standard places of the labels and image in the content view, by style.
void TableViewCell::layoutLabels() {
  Rect b = contentView_->bounds();
  double x = kMargin;
  // An image view that was asked for but holds no image takes no room, so the text starts at the
  // margin.
  if (imageView_ && imageView_->image()) {
    Size size = imageView_->image()->size();
    // Shrinks a tall image to the row's height in proportion, 100 × 88 becoming 50 × 44 in a
    // 44-point row. Smaller images are not enlarged.
    if (size.height > b.height() && size.height > 0) size = {size.width * b.height() / size.height, b.height()};
    imageView_->setFrame(Rect(kMargin, (b.height() - size.height) / 2, size.width, size.height));
    x = imageView_->frame().maxX() + kMargin;
  }
  double width = std::max(0.0, b.width() - x - kMargin);
  Label* text = textLabel_.get();
  Label* detail = detailTextLabel_.get();
  // An empty detail counts as absent, so in Value1 and Subtitle the text gets its space.
  bool hasDetail = detail && !detail->text().empty();
  switch (style_) {
    case TableViewCellStyle::Default:
      if (text) text->setFrame(Rect(x, 0, width, b.height()));
      break;
    case TableViewCellStyle::Value1: {
      // The detail takes its measured width first, up to all there is, and the text gets the rest
      // less a margin. With x = 10, width = 300 and a detail 40 wide, the detail spans 270 to 310
      // and the text 10 to 260.
      double detailWidth = hasDetail ? std::min(width, measureText(detail->text(), detail->font()).width) : 0;
      if (detail) detail->setFrame(Rect(x + width - detailWidth, 0, detailWidth, b.height()));
      if (text) text->setFrame(Rect(x, 0, std::max(0.0, width - detailWidth - (hasDetail ? kMargin : 0)), b.height()));
      break;
    }
    case TableViewCellStyle::Value2:
      if (text) text->setFrame(Rect(x, 0, kValue2Column, b.height()));
      // With x = 10 and width = 300 the detail starts at 83 and is 227 wide.
      if (detail) detail->setFrame(Rect(x + kValue2Column + 6, 0, std::max(0.0, width - kValue2Column - 6), b.height()));
      break;
    case TableViewCellStyle::Subtitle: {
      double textHeight = text ? text->font().lineHeight() : 0;
      double detailHeight = hasDetail ? detail->font().lineHeight() : 0;
      // Centres both lines as one block: line heights of 22 and 18 in 60 points give top = 10,
      // with the detail at 32.
      double top = (b.height() - textHeight - detailHeight) / 2;
      if (text) text->setFrame(Rect(x, top, width, textHeight));
      if (detail) detail->setFrame(Rect(x, top + textHeight, width, detailHeight));
      break;
    }
  }
}

// --- Touches -------------------------------------------------------------------------------------------

void TableViewCell::touchesBegan(const TouchSet& touches, const Event& event) {
  // In a table the touch goes to the table instead of the base class; a cell on its own behaves as
  // a plain view.
  std::shared_ptr<TableView> table = this->table();
  if (!table) return View::touchesBegan(touches, event);
  table->cellTouchBegan(*this);
}

void TableViewCell::touchesMoved(const TouchSet& touches, const Event& event) {
  // Moves inside a table stop here and tell it nothing.
  if (!table()) View::touchesMoved(touches, event);
}

void TableViewCell::touchesEnded(const TouchSet& touches, const Event& event) {
  std::shared_ptr<TableView> table = this->table();
  if (!table) return View::touchesEnded(touches, event);
  // The table is told whether the finger lifted within the cell's bounds. Just the first touch is
  // read, so the set must not be empty.
  table->cellTouchEnded(*this, bounds().contains(touches.front()->locationInView(this)));
}

void TableViewCell::touchesCancelled(const TouchSet& touches, const Event& event) {
  std::shared_ptr<TableView> table = this->table();
  if (!table) return View::touchesCancelled(touches, event);
  table->cellTouchCancelled(*this);
}

}  // namespace platform
