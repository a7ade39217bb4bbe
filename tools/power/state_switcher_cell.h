#pragma once
// A row of the power-mode screen. Type 1 is the title row (heading, caption and the total time),
// type 2 a switch row (logo, name, caption, time and the help button), type 0 an empty row that
// holds an open help view. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/ui/table_view_cell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class StateSwitcherCell;

class StateSwitcherCellDelegate {
 public:
  virtual ~StateSwitcherCellDelegate() = default;
  virtual void stateSwitcherCellButtonDidPressed(StateSwitcherCell&, platform::Button&) {}
};

class StateSwitcherCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "StateSwitcherCell";
  static constexpr std::int32_t kEmptyCell = 0;
  static constexpr std::int32_t kTitleCell = 1;
  static constexpr std::int32_t kSwitchCell = 2;

  StateSwitcherCell();

  std::int32_t cellType() const { return cellType_; }
  // Shows the views of the type; any other value is stored and changes nothing.
  void setCellType(std::int32_t type);
  // The help button points right, or down (a quarter turn) while the help under the row is open.
  void setButtonRight();
  void setButtonBottom();
  // Turns the button at once.
  void setButtonPointingDown(bool down);

  std::shared_ptr<StateSwitcherCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StateSwitcherCellDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ImageView& logoView() const { return *logoView_; }
  platform::Label& textLabel1() const { return *textLabel1_; }
  platform::Label& textLabel2() const { return *textLabel2_; }
  platform::Label& textLabel3a() const { return *textLabel3a_; }
  platform::Label& titleLabel1() const { return *titleLabel1_; }
  platform::Button& button() const { return *button_; }
  platform::ImageView& buttonBk() const { return *buttonBk_; }

 private:
  void buildViews();
  void placeForType(std::int32_t type);

  std::int32_t cellType_ = kEmptyCell;
  std::weak_ptr<StateSwitcherCellDelegate> delegate_;
  std::shared_ptr<platform::ImageView> logoView_;
  std::shared_ptr<platform::Label> textLabel1_, textLabel2_, textLabel3a_, titleLabel1_;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::ImageView> buttonBk_;
};
