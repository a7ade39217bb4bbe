#pragma once
// A picker: side-by-side wheels (components) of rows, one row of each selected. This stand-in
// draws each wheel as a column with the selected row in the middle band and its neighbours above
// and below. A wheel follows the finger that drags it, coasts on after a quick release, settles on
// the row nearest the middle and then tells the delegate of that row, once, when it differs from
// the one selected before; a finger on a moving wheel stops it. A tap above or below the middle
// moves the wheel one row that way at once and tells the delegate. Selecting from code stops the
// wheel on its row and tells nobody.
//
// Rows show the delegate's view for the row, else its title. Component widths and row heights
// come from the delegate; widths it leaves at 0 share the room that is left, heights left at 0
// are kDefaultRowHeight. Counts are read from the data source when the picker first needs them
// and again on reload. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {

class PickerView;

// Questions get the picker read-only: they are asked while it draws and measures.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(const PickerView& picker) = 0;
  virtual int pickerViewNumberOfRowsInComponent(const PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  // 0: an equal share of the room left.
  virtual double pickerViewWidthForComponent(const PickerView&, int /*component*/) { return 0; }
  // 0: kDefaultRowHeight.
  virtual double pickerViewRowHeightForComponent(const PickerView&, int /*component*/) { return 0; }
  virtual std::string pickerViewTitleForRow(const PickerView&, int /*row*/, int /*component*/) { return {}; }
  // A view to show for the row in place of a title, or null; `reusing` is the view shown for
  // the row before, if any.
  virtual std::shared_ptr<View> pickerViewViewForRow(PickerView&, int /*row*/, int /*component*/,
                                                     std::shared_ptr<View> /*reusing*/) {
    return nullptr;
  }
  virtual void pickerViewDidSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 216;
  static constexpr double kDefaultRowHeight = 44;
  // A finger that moves this far is spinning the wheel, not tapping it.
  static constexpr double kSpinSlop = 10;
  // Fraction of a coasting wheel's speed kept each millisecond.
  static constexpr double kDecelerationRate = 0.995;

  // Framed with the phone's size when the frame has none.
  explicit PickerView(const Rect& frame = {});

  // Held weakly. Setting either reloads.
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows);

  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  // The width of the component and the height of its rows.
  Size rowSizeForComponent(int component) const;
  // Where a row of a component is drawn now, in the picker's coordinates (rows far from the
  // selected one lie outside the bounds).
  Rect rectForRow(int row, int component) const;

  // Reads the counts again; selections stay where they can, else move to the last row.
  void reloadAllComponents();
  void reloadComponent(int component);

  // Rows out of range change nothing. The stand-in moves at once, animated or not.
  void selectRow(int row, int component, bool animated = false);
  // Whether the wheel is under a finger or still moving towards its row.
  bool isSpinning(int component) const;
  // -1 for a component without rows or out of range.
  int selectedRowInComponent(int component) const;
  // The view shown for the row, when it is near enough the selection to be shown.
  std::shared_ptr<View> viewForRow(int row, int component) const;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  // The wheel's way from where the finger left it to the row it settles on.
  struct Settling {
    double from = 0;
    int to = 0;
    double start = 0;
    double duration = 0;
    bool coasting = false;
  };
  struct Component {
    int rows = 0;
    int selected = -1;
    // The row position at the middle of the wheel, fractional while it moves.
    double position = 0;
    std::unique_ptr<Settling> settling;
  };
  struct Sample {
    double time = 0;
    double y = 0;
  };
  // The finger on a wheel, from its touch down until it lifts.
  struct Spin {
    const Touch* touch = nullptr;
    int component = -1;
    double startY = 0;
    double startPosition = 0;
    bool dragging = false;
    // It came down on a moving wheel: stopping it is all it does.
    bool caughtMotion = false;
    std::vector<Sample> samples;
  };

  void loadIfNeeded() const;
  void load(int component) const;
  std::vector<Rect> componentColumns() const;
  int componentAt(Point point) const;
  // The rows within the bounds around the selection.
  std::pair<int, int> visibleRows(int component) const;
  void placeRowViews();
  void drawRows(GraphicsContext& context, int component, const Rect& column) const;
  Component& componentState(int component) { return components_[static_cast<std::size_t>(component)]; }
  void setPosition(int component, double position);
  void dragTo(double y);
  void tapAt(int component, double y);
  // Sends the wheel to a row: the nearest to where it stands, or further on along a finger's speed
  // (points a millisecond).
  void settle(int component, double fingerSpeed);
  void stepSettling();
  void finishSettling(int component, int row);
  // Points a millisecond the finger moved over its last moments; 0 when it rested.
  static double releaseSpeed(const Spin& spin);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  bool showsSelectionIndicator_ = false;
  mutable std::vector<Component> components_;
  mutable bool loaded_ = false;
  std::map<std::pair<int, int>, std::shared_ptr<View>> rowViews_;
  Spin spin_;
  MemberTimer settlingTimer_;
};

}  // namespace platform
