#pragma once
// A table row's view. Made 320 × 44 points, as the phone makes them, and sized by the table when
// shown. Its parts, back to front: the background view, the selected background view (while
// selected or highlighted, unless the selection style is none), the content view (where the
// text label, detail text label and image view live, and where subclasses add their own views),
// the accessory (a view of the accessory type, or the accessory view), and in editing mode the
// editing control, the delete button and the reorder control.
//
// Standard layouts by style, as the phone lays them out (a 10-point margin, the image first):
//   Default   one bold 20-point text; no detail label
//   Value1    bold 17-point text on the left, 17-point blue-grey detail on the right
//   Value2    blue-grey bold 12-point text right-aligned in a 67-point column, bold 15-point detail
//   Subtitle  bold 18-point text over a 14-point grey detail
// The labels and the image view are made when first asked for.
//
// Selection: the table selects rows from the cell's touches (highlight when the finger goes down,
// select when it lifts on the cell), so a subclass that takes over touchesBegan and
// touchesEnded without calling these keeps the table from selecting it.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform {

class ImageView;
class Label;
class Layer;
class TableView;

// The phone's numbering.
enum class TableViewCellStyle : int { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType : int { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class TableViewCellSelectionStyle : int { None = 0, Blue = 1, Gray = 2 };
enum class TableViewCellEditingStyle : int { None = 0, Delete = 1, Insert = 2 };

class TableViewCell : public View {
 public:
  // The phone's size for a cell not yet in a table.
  static constexpr double kDefaultWidth = 320;
  static constexpr double kDefaultHeight = 44;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called when the table hands the cell out again from its reuse queue; the base resets the
  // selection, highlight and delete button.
  virtual void prepareForReuse();

  // --- Parts ----------------------------------------------------------------------------------------
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  std::shared_ptr<Label> textLabel();
  // None for the default style.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // Shown in place of the accessory type's view.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);

  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Shown while selected or highlighted; the selection style's gradient when none is set.
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);

  // --- State ------------------------------------------------------------------------------------------
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  bool isEditing() const { return editing_; }
  // Shows or hides the editing control of the cell's editing style (and the reorder control when
  // its row can move), moving the content aside.
  virtual void setEditing(bool editing, bool animated = false);
  // Set by the table from its delegate.
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  bool showsReorderControl() const { return showsReorderControl_; }
  bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }

  // --- View -------------------------------------------------------------------------------------------
  void layoutSubviews() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  friend class TableView;
  enum class GroupPosition { None, Single, Top, Middle, Bottom };

  // --- For the table ---
  void attach(const std::shared_ptr<TableView>& table) { table_ = table; }
  void detach() { table_.reset(); }
  std::shared_ptr<TableView> table() const { return table_.lock(); }
  void setLook(GroupPosition position, bool separator, const Color& separatorColor);
  void setEditingControls(TableViewCellEditingStyle style, bool reorder);
  void showDeleteConfirmation(const std::string& title);
  void hideDeleteConfirmation();

  std::shared_ptr<View> selectionView();
  bool showsSelection() const;
  void updateSelectionLook(bool animated);
  // The cell less the grouped style's margins.
  Rect groupArea() const;
  Rect selectionArea() const;
  void layoutBackgrounds();
  Rect layoutControls(const Rect& area);
  void layoutLabels();
  std::shared_ptr<View> accessoryForType();
  void placeBelowContent(const std::shared_ptr<View>& view);

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::weak_ptr<TableView> table_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  // The view drawn for the accessory type, when shown.
  std::shared_ptr<View> typeAccessory_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  // The selection style's gradient or the group's rounded background, made by the cell.
  std::shared_ptr<View> defaultSelectedBackground_;
  std::shared_ptr<View> groupBackground_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
  bool showsReorderControl_ = false;
  std::shared_ptr<View> editingControl_;
  std::shared_ptr<View> reorderControl_;
  std::shared_ptr<View> deleteButton_;
  GroupPosition groupPosition_ = GroupPosition::None;
  Color separatorColor_;
  std::shared_ptr<Layer> separator_;
};

}  // namespace platform
