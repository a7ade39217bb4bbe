#include "plans/night/screen_safe_setting_select_table_view_controller.h"

#include <algorithm>

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "plans/night/night_settings_cells.h"
#include "plans/night/screen_safe_color.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {

constexpr const char* kChoiceCellIdentifier = "ScreenSafeSettingSelectTableCell";

}  // namespace

std::shared_ptr<ScreenSafeSettingSelectTableViewController>
ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController() {
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setTitle(platform::localizedString("screen_safe_setting_selected_color_cell_title"));
  std::vector<ScreenSafeChoice> choices;
  for (const ScreenSafeTheme& theme : ScreenSafeColor::themes()) {
    choices.push_back({theme.key, platform::localizedString(theme.titleKey), std::string(theme.swatchImage)});
  }
  list->setdataSourceArray(std::move(choices), {ScreenSafeColor::sharedInstance().getCurrentColorKey()});
  return list;
}

void ScreenSafeSettingSelectTableViewController::setdataSourceArray(std::vector<ScreenSafeChoice> choices,
                                                                    std::vector<std::string> selectedKeys) {
  dataSourceArray_ = std::move(choices);
  arrSelectedKey_ = std::move(selectedKeys);
  if (tableView_) tableView_->reloadData();
}

void ScreenSafeSettingSelectTableViewController::setdataSourceArrayAndSelectedKey(std::vector<ScreenSafeChoice> choices,
                                                                                  std::string key) {
  dataSourceArray_ = std::move(choices);
  iCurrentSelectedKey_ = std::move(key);
  if (tableView_) tableView_->reloadData();
}

unsigned ScreenSafeSettingSelectTableViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void ScreenSafeSettingSelectTableViewController::viewDidLoad() {
  view()->setBackgroundColor(night_settings::slate());
  tableView_ = night_settings::makeTable(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  tableView_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
  tableView_->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
  view()->addSubview(tableView_);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  navigationItem().setLeftBarButtonItem(
      UtilityHelper::marketNavBackButton(shared_from_this(), "userCancel", [weak](platform::Control&) {
        auto self = std::static_pointer_cast<ScreenSafeSettingSelectTableViewController>(weak.lock());
        if (!self) return;
        if (auto delegate = self->delegate_.lock()) delegate->userCancel();
      }));
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeBack", [weak](platform::GestureRecognizer&) {
    auto self = weak.lock();
    if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
  }));
}

bool ScreenSafeSettingSelectTableViewController::isSelected(const std::string& key) const {
  return std::ranges::find(arrSelectedKey_, key) != arrSelectedKey_.end();
}

int ScreenSafeSettingSelectTableViewController::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(dataSourceArray_.size());
}

std::shared_ptr<platform::TableViewCell> ScreenSafeSettingSelectTableViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<KTableViewCell>(table.dequeueReusableCellWithIdentifier(kChoiceCellIdentifier));
  if (!cell) {
    cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, kChoiceCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setCanHightBackground(true);
    if (auto tile = platform::Image::named("cell_bg_unselected.png")) {
      cell->setBackgroundColor(platform::Color::fromPatternImage(tile));
    }
    cell->setBackgroundView(night_settings::separatorBackground());
    cell->textLabel()->setFont(platform::Font::systemFont(15));
    cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  }
  const ScreenSafeChoice& choice = dataSourceArray_[static_cast<std::size_t>(path.row)];
  cell->textLabel()->setText(choice.title);
  cell->textLabel()->setTextColor(night_settings::cellTextColor(platform::Color::whiteColor()));
  cell->imageView()->setImage(choice.image ? platform::Image::named(*choice.image) : nullptr);
  const bool selected = isSelected(choice.key);
  if (selected) oldIndex_ = path.row;
  cell->setAccessoryView(night_settings::checkMark(selected));
  return cell;
}

void ScreenSafeSettingSelectTableViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) {
  const std::string key = dataSourceArray_[static_cast<std::size_t>(path.row)].key;
  if (bIsSingSelected_) {
    if (oldIndex_ != path.row) {
      arrSelectedKey_ = {key};
      if (oldIndex_) {
        if (auto old = table.cellForRowAtIndexPath({0, *oldIndex_})) old->setAccessoryView(night_settings::checkMark(false));
      }
      if (auto cell = table.cellForRowAtIndexPath(path)) cell->setAccessoryView(night_settings::checkMark(true));
      oldIndex_ = path.row;
    }
    if (auto delegate = delegate_.lock()) delegate->tableControllerUserSelectedKey(*this, key, false);
  } else {
    auto found = std::ranges::find(arrSelectedKey_, key);
    const bool adding = found == arrSelectedKey_.end();
    adding ? arrSelectedKey_.push_back(key) : static_cast<void>(arrSelectedKey_.erase(found));
    if (auto cell = table.cellForRowAtIndexPath(path)) cell->setAccessoryView(night_settings::checkMark(adding));
  }
  table.deselectRowAtIndexPath(path, true);
}

void ScreenSafeSettingSelectTableViewController::viewDidDisappear(bool) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (!bIsSingSelected_) {
    delegate->tableControllerUserSelectedKeys(*this, arrSelectedKey_);
  } else if (oldIndex_) {
    delegate->tableControllerUserSelectedKey(*this, dataSourceArray_[static_cast<std::size_t>(*oldIndex_)].key, true);
  }
}
