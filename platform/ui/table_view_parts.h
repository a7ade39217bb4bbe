#pragma once
// The small views a table draws for its cells and sections: accessories, the editing controls,
// the delete button, the selection and group backgrounds, and section title bars. They belong to
// the table and its cells (table_view.h, table_view_cell.h); nothing else needs them.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/table_view_cell.h"

namespace platform {

// The chevron of a disclosure indicator or the check of a checkmark, drawn grey or blue.
class TableAccessoryView : public View {
 public:
  explicit TableAccessoryView(TableViewCellAccessoryType type);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  TableViewCellAccessoryType type_;
};

// The round blue button with a chevron of the detail disclosure accessory.
class TableDetailButton : public Control {
 public:
  TableDetailButton();
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  void stateDidChange() override { setNeedsDisplay(); }
};

// The red button that confirms a row's deletion; as wide as its title needs.
class TableDeleteButton : public Control {
 public:
  explicit TableDeleteButton(std::string title);
  const std::string& title() const { return title_; }
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  void stateDidChange() override { setNeedsDisplay(); }

 private:
  std::string title_;
};

// The red minus or green plus shown left of a row in editing mode.
class TableEditingControl : public Control {
 public:
  explicit TableEditingControl(TableViewCellEditingStyle style);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  TableViewCellEditingStyle style_;
};

// The grip right of a movable row in editing mode; a finger on it drags the row.
class TableReorderControl : public View {
 public:
  TableReorderControl();
  std::function<void(const Touch&, TouchPhase)> onTouch;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
};

// The gradient behind a selected row of the blue or grey selection style.
class TableSelectionBackground : public View {
 public:
  explicit TableSelectionBackground(TableViewCellSelectionStyle style);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  TableViewCellSelectionStyle style_;
};

// A row's share of a grouped section's rounded white panel: rounded at the top of the first row
// and the bottom of the last, with a line between rows.
class TableGroupBackground : public View {
 public:
  enum class Position { Single, Top, Middle, Bottom };
  static constexpr double kCornerRadius = 8;

  TableGroupBackground();
  void setPosition(Position position);
  void setLineColor(const Color& color);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  Position position_ = Position::Single;
  Color lineColor_;
};

// The bar that shows a section's header or footer title: a grey gradient band with white text in
// a plain table, grey-blue text over the background in a grouped one.
class TableSectionTitleView : public View {
 public:
  TableSectionTitleView(std::string title, bool grouped, bool footer);
  const std::string& title() const { return title_; }
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  std::string title_;
  bool grouped_;
  bool footer_;
};

}  // namespace platform
