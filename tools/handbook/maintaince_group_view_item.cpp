#include "tools/handbook/maintaince_group_view_item.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tools/handbook/maintaince_group_view.h"
#include "tools/handbook/maintaince_manager.h"

namespace {

constexpr double kMaintenanceTabHeight = 40;
constexpr double kMaintenanceTabTop = -0.5;
constexpr platform::ControlStates kMaintenanceTabStates[] = {platform::ControlState::kNormal,
                                                            platform::ControlState::kHighlighted};

}  // namespace

MaintainceGroupViewItem::MaintainceGroupViewItem(std::shared_ptr<MaintainceGroup> group,
                                                 const platform::Rect& buttonFrame, std::int32_t style)
    : data_(std::move(group)), style_(style) {
  button_ = std::make_shared<platform::Button>(buttonFrame);
  button_->setTitle(data_ ? data_->title() : std::string(), platform::ControlState::kNormal);
  button_->titleLabel().setFont(platform::Font::named("Arial", 16));
  applyStyle();
}

void MaintainceGroupViewItem::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  applyStyle();
}

void MaintainceGroupViewItem::applyStyle() {
  const platform::Color title = selected_ ? platform::Color::fromRGB255(117, 191, 2) : platform::Color::whiteColor();
  const char* background = selected_ ? "segment_select.png" : "segment_unSelect.png";
  for (platform::ControlStates state : kMaintenanceTabStates) {
    button_->setTitleColor(title, state);
    button_->setBackgroundImage(style_ == kMiddleStyle ? nullptr : UIImage_Skin::imageForName(background), state);
  }
}

const std::shared_ptr<MaintainceGroupView>& MaintainceGroupViewItem::view() {
  if (!view_) view_ = MaintainceGroupView::initWithData(data_);
  return view_;
}

std::unique_ptr<MaintainceGroupViewItemManager> MaintainceGroupViewItemManager::loadDefault() {
  auto selector = std::make_unique<MaintainceGroupViewItemManager>();
  MaintainceManager manager;
  const auto& groups = manager.allGroups();
  const double width = common::frameWidth() / 2;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::int32_t style = i == 0 ? MaintainceGroupViewItem::kFirstStyle
                               : i + 1 == groups.size() ? MaintainceGroupViewItem::kLastStyle
                                                        : MaintainceGroupViewItem::kMiddleStyle;
    selector->addItemWithData(groups[i], platform::Rect(width * static_cast<double>(i), kMaintenanceTabTop, width,
                                                        kMaintenanceTabHeight),
                              style);
  }
  return selector;
}

MaintainceGroupViewItem& MaintainceGroupViewItemManager::addItemWithData(std::shared_ptr<MaintainceGroup> group,
                                                                         const platform::Rect& buttonFrame,
                                                                         std::int32_t style) {
  items_.push_back(std::make_unique<MaintainceGroupViewItem>(std::move(group), buttonFrame, style));
  MaintainceGroupViewItem* item = items_.back().get();
  item->button()->addTarget(this, "selectItem", [this, item](platform::Control&) { select(*item); },
                            platform::ControlEvent::kTouchDown);
  return *item;
}

void MaintainceGroupViewItemManager::selectAtIndex(std::size_t index) {
  if (index < items_.size()) select(*items_[index]);
}

void MaintainceGroupViewItemManager::select(MaintainceGroupViewItem& item) {
  if (currentItem_ == &item) return;
  for (const auto& each : items_) each->setSelected(each.get() == &item);
  currentItem_ = &item;
  if (auto listener = delegate()) listener->maintainceGroupViewItemManager_onSelectedChanged(*this, item);
}
