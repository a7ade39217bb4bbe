/*
 * Loads the wheels' row counts, works out where rows lie, and shows them as delegate views or
 * drawn titles. Each wheel's state sits in components_, filled on first need even from const
 * methods, so code that indexes it goes through a count or a range check first. Geometry follows
 * from the fractional position of a wheel: rectForRow and visibleRows read it, and placeRowViews
 * and drawRows build on them. After a change of position or counts, the row views have to be
 * placed again and a redraw requested, as selectRow and the reloads do.
 */
#include "platform/ui/picker_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"

namespace platform {

namespace {

constexpr double kPickerMargin = 9;
constexpr double kGap = 2;
constexpr double kRowPadding = 6;
constexpr double kSmallestRowFont = 12;
const Color kFrameColor = Color::fromWhite(0.3);
const Color kBandColor = Color::fromRGB255(140, 155, 215, 0.35);

Font rowFont() { return Font::boldSystemFont(20); }

}  // namespace

// A frame with either side above 0 is kept as given; otherwise only its origin is used.
PickerView::PickerView(const Rect& frame)
    : View(frame.size.width > 0 || frame.size.height > 0 ? frame : Rect(frame.origin, Size{kWidth, kHeight})) {
  // visibleRows reaches past the bounds, and clipping hides the part of those rows that sticks
  // out.
  setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
  showsSelectionIndicator_ = shows;
  setNeedsDisplay();
}

// --- Counts and selection -------------------------------------------------------------------------

void PickerView::loadIfNeeded() const {
  if (loaded_) return;
  // Set before the data source is asked, so a count query it makes on this picker returns instead
  // of loading again without end.
  loaded_ = true;
  std::shared_ptr<PickerViewDataSource> source = dataSource();
  int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  // Resizing keeps the wheels already there, and with them their selections, for load to clamp.
  components_.resize(static_cast<std::size_t>(count));
  for (int component = 0; component < count; ++component) load(component);
}

void PickerView::load(int component) const {
  std::shared_ptr<PickerViewDataSource> source = dataSource();
  Component& loaded = components_[static_cast<std::size_t>(component)];
  loaded.rows = source ? std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
  // A selection of 5 with 3 rows left becomes 2, and a new wheel's -1 becomes 0. A wheel without
  // rows holds -1.
  loaded.selected = loaded.rows == 0 ? -1 : std::clamp(loaded.selected, 0, loaded.rows - 1);
  // Position stays at 0 for an empty wheel, since -1 is a mark and not a place.
  loaded.position = std::max(0, loaded.selected);
  // Drops any motion under way, as the row it was heading for may no longer exist.
  loaded.settling.reset();
}

void PickerView::reloadAllComponents() {
  loaded_ = false;
  loadIfNeeded();
  placeRowViews();
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  loadIfNeeded();
  if (component < 0 || component >= numberOfComponents()) return;
  load(component);
  placeRowViews();
  setNeedsDisplay();
}

int PickerView::numberOfComponents() const {
  loadIfNeeded();
  return static_cast<int>(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return 0;
  return components_[static_cast<std::size_t>(component)].rows;
}

void PickerView::selectRow(int row, int component, bool) {
  // A component out of range counts 0 rows, so this one test rejects it too. It also makes sure
  // the wheels are loaded before componentState indexes them unchecked.
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  Component& wheel = componentState(component);
  wheel.selected = row;
  wheel.position = row;
  wheel.settling.reset();
  placeRowViews();
  setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  return components_[static_cast<std::size_t>(component)].selected;
}

// --- Geometry --------------------------------------------------------------------------------------------

std::vector<Rect> PickerView::componentColumns() const {
  int count = numberOfComponents();
  std::shared_ptr<PickerViewDelegate> d = delegate();
  std::vector<double> widths;
  double fixed = 0;
  int automatic = 0;
  for (int component = 0; component < count; ++component) {
    double width = d ? std::max(0.0, d->pickerViewWidthForComponent(*this, component)) : 0;
    widths.push_back(width);
    fixed += width;
    if (width <= 0) ++automatic;
  }
  // Shares out what margins, gaps and fixed widths leave. At a width of 320 with widths 0, 100 and
  // 0, the room is 320 - 18 - 4 - 100 = 198, so each automatic column gets 99 and the columns
  // start at 9, 110 and 212.
  double room = bounds().width() - 2 * kPickerMargin - kGap * std::max(0, count - 1) - fixed;
  // When the fixed widths use up the room, automatic columns shrink to 0 rather than turn
  // negative.
  double share = automatic > 0 ? std::max(0.0, room) / automatic : 0;
  std::vector<Rect> columns;
  double x = kPickerMargin;
  for (double width : widths) {
    double used = width > 0 ? width : share;
    columns.emplace_back(x, 0, used, bounds().height());
    x += used + kGap;
  }
  return columns;
}

Size PickerView::rowSizeForComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return {};
  std::shared_ptr<PickerViewDelegate> d = delegate();
  double height = d ? d->pickerViewRowHeightForComponent(*this, component) : 0;
  return {componentColumns()[static_cast<std::size_t>(component)].width(), height > 0 ? height : kDefaultRowHeight};
}

Rect PickerView::rectForRow(int row, int component) const {
  if (component < 0 || component >= numberOfComponents()) return Rect::null();
  Rect column = componentColumns()[static_cast<std::size_t>(component)];
  double height = rowSizeForComponent(component).height;
  double position = components_[static_cast<std::size_t>(component)].position;
  // The row equal to the position is centred. In a height of 216 with rows of 44, position 2 puts
  // row 2 at 108 - 22 = 86 and row 3 at 130; at position 2.5, row 2 has moved up to 64.
  double top = bounds().midY() - height / 2 + (row - position) * height;
  return Rect(column.minX(), top, column.width(), height);
}

int PickerView::componentAt(Point point) const {
  std::vector<Rect> columns = componentColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The right edge is excluded, and points in the margins or gaps belong to no wheel and give
    // -1.
    if (point.x >= columns[i].minX() && point.x < columns[i].maxX()) return static_cast<int>(i);
  }
  return -1;
}

std::pair<int, int> PickerView::visibleRows(int component) const {
  int rows = numberOfRowsInComponent(component);
  // An empty range: loops from first to last then run zero times.
  if (rows == 0) return {0, -1};
  int middle = static_cast<int>(std::lround(components_[static_cast<std::size_t>(component)].position));
  // Half the height in rows, rounded up, plus one to cover a wheel standing between two rows. With
  // 216 and 44 that is 3 + 1 = 4, so position 10 gives rows 6 to 14, fewer near the ends.
  int reach = static_cast<int>(std::ceil(bounds().height() / 2 / rowSizeForComponent(component).height)) + 1;
  return {std::max(0, middle - reach), std::min(rows - 1, middle + reach)};
}

// --- Row views ---------------------------------------------------------------------------------------------

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const {
  auto found = rowViews_.find({component, row});
  return found == rowViews_.end() ? nullptr : found->second;
}

void PickerView::placeRowViews() {
  std::shared_ptr<PickerViewDelegate> d = delegate();
  std::map<std::pair<int, int>, std::shared_ptr<View>> shown;
  // Without a delegate the loop is skipped and `shown` stays empty, so the row views placed
  // earlier are removed below.
  for (int component = 0; d && component < numberOfComponents(); ++component) {
    auto [first, last] = visibleRows(component);
    for (int row = first; row <= last; ++row) {
      // rowViews_ still holds the previous placement here, which is how the delegate is offered
      // the view already shown for this row; the map is replaced only at the end.
      std::shared_ptr<View> view = d->pickerViewViewForRow(*this, row, component, viewForRow(row, component));
      if (!view) continue;
      Rect slot = rectForRow(row, component);
      Size size = view->bounds().size;
      // A view without a size of its own fills the row's slot; one with a size keeps it and is
      // centred there.
      if (size.width <= 0 || size.height <= 0) size = slot.size;
      view->setFrame(Rect(slot.midX() - size.width / 2, slot.midY() - size.height / 2, size.width, size.height));
      view->setUserInteractionEnabled(false);
      if (view->superview().get() != this) addSubview(view);
      shown[{component, row}] = view;
    }
  }
  for (auto& [key, view] : rowViews_) {
    auto kept = shown.find(key);
    if (kept == shown.end() || kept->second != view) view->removeFromSuperview();
  }
  rowViews_ = std::move(shown);
}

// Slots depend on the bounds, so a new size needs the views placed again.
void PickerView::layoutSubviews() { placeRowViews(); }

Size PickerView::sizeThatFits(Size) const { return {kWidth, kHeight}; }

// --- Drawing ------------------------------------------------------------------------------------------------

void PickerView::drawRows(GraphicsContext& context, int component, const Rect& column) const {
  std::shared_ptr<PickerViewDelegate> d = delegate();
  auto [first, last] = visibleRows(component);
  double room = std::max(0.0, column.width() - 2 * kRowPadding);
  // Rounds as visibleRows does, so the black title passes to the next row once the wheel is
  // halfway there.
  long middle = std::lround(components_[static_cast<std::size_t>(component)].position);
  for (int row = first; d && row <= last; ++row) {
    // The delegate's view stands in for the title, so nothing is drawn for this row.
    if (viewForRow(row, component)) continue;
    Rect slot = rectForRow(row, component);
    std::string title = d->pickerViewTitleForRow(*this, row, component);
    // Long titles shrink before they are cut, as the phone's wheels do.
    Font font = rowFont().withSize(fitTextToWidth(title, rowFont(), kSmallestRowFont, room).pointSize);
    double top = slot.midY() - font.lineHeight() / 2;
    context.setFillColor(row == middle ? Color::blackColor() : Color::fromWhite(0.35));
    context.drawText(title, Rect(column.minX() + kRowPadding, top, room, font.lineHeight()), font,
                     TextOptions{TextAlignment::Center, LineBreakMode::TruncateTail, 1});
  }
  // The wheel's curve: rows fade into shade towards the top and the bottom.
  Gradient shade{{{0, Color::fromWhite(0, 0.45)},
                  {0.35, Color::fromWhite(0, 0)},
                  {0.65, Color::fromWhite(0, 0)},
                  {1, Color::fromWhite(0, 0.45)}}};
  // Saving and restoring keeps the clip to this column; otherwise it would also cut off the next
  // columns and the selection band.
  context.saveState();
  context.clipToRect(column);
  context.drawLinearGradient(shade, {0, column.minY()}, {0, column.maxY()});
  context.restoreState();
}

void PickerView::drawRect(GraphicsContext& context, const Rect&) {
  context.setFillColor(kFrameColor);
  context.fillRect(bounds());
  std::vector<Rect> columns = componentColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    context.setFillColor(Color::whiteColor());
    context.fillRect(columns[i]);
    // Rows go over the white fill, and the band comes after all columns; being translucent, it
    // tints the middle rows without hiding them.
    drawRows(context, static_cast<int>(i), columns[i]);
  }
  if (!showsSelectionIndicator_ || columns.empty()) return;
  // One band crosses all the wheels and takes its height from the first. The check above ensures
  // there is one.
  double height = rowSizeForComponent(0).height;
  Rect band(kPickerMargin - 4, bounds().midY() - height / 2, bounds().width() - 2 * (kPickerMargin - 4), height);
  context.setFillColor(kBandColor);
  context.fillRect(band);
  context.setStrokeColor(Color::fromWhite(0.45));
  context.setLineWidth(1);
  // Half a point inwards, the line of width 1 lies wholly within the band.
  context.strokeRect(band.insetBy(0.5, 0.5));
}

}  // namespace platform
