#pragma once
// The handbook's two-part selector: one tab button per group, half the frame wide each; the
// selected tab has a green title and the selected background, the others a white title. Selecting
// another tab tells the delegate; each item keeps its group view, so a group's cards and position
// survive switching back and forth. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {
class Button;
}  // namespace platform

class MaintainceGroup;
class MaintainceGroupView;
class MaintainceGroupViewItemManager;

class MaintainceGroupViewItem {
 public:
  static constexpr std::int32_t kFirstStyle = 0;
  static constexpr std::int32_t kMiddleStyle = 1;
  static constexpr std::int32_t kLastStyle = 2;

  MaintainceGroupViewItem(std::shared_ptr<MaintainceGroup> group, const platform::Rect& buttonFrame, std::int32_t style);

  const std::shared_ptr<MaintainceGroup>& data() const { return data_; }
  std::int32_t style() const { return style_; }
  bool selected() const { return selected_; }
  // Restyles only on a change.
  void setSelected(bool selected);
  const std::shared_ptr<platform::Button>& button() const { return button_; }
  // Made on the first request.
  const std::shared_ptr<MaintainceGroupView>& view();

 private:
  void applyStyle();

  std::shared_ptr<MaintainceGroup> data_;
  std::int32_t style_;
  bool selected_ = false;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<MaintainceGroupView> view_;
};

class MaintainceGroupViewItemManagerDelegate {
 public:
  virtual ~MaintainceGroupViewItemManagerDelegate() = default;
  virtual void maintainceGroupViewItemManager_onSelectedChanged(MaintainceGroupViewItemManager&,
                                                                MaintainceGroupViewItem&) {}
};

class MaintainceGroupViewItemManager {
 public:
  // One item per handbook group, tabs half the application frame wide, 40 points tall.
  static std::unique_ptr<MaintainceGroupViewItemManager> loadDefault();

  MaintainceGroupViewItem& addItemWithData(std::shared_ptr<MaintainceGroup> group, const platform::Rect& buttonFrame,
                                           std::int32_t style);
  // Ignored when out of range; selecting the current item does nothing.
  void selectAtIndex(std::size_t index);
  const std::vector<std::unique_ptr<MaintainceGroupViewItem>>& all() const { return items_; }
  MaintainceGroupViewItem* currentItem() const { return currentItem_; }
  std::shared_ptr<MaintainceGroupViewItemManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MaintainceGroupViewItemManagerDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void select(MaintainceGroupViewItem& item);

  std::vector<std::unique_ptr<MaintainceGroupViewItem>> items_;
  MaintainceGroupViewItem* currentItem_ = nullptr;
  std::weak_ptr<MaintainceGroupViewItemManagerDelegate> delegate_;
};
