// The no-disturb time picker of the charge-complete settings: the night hours within which the
// charge-complete alert keeps quiet, picked as a start and an end on two wheels.

#include "platform/foundation/format.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "shell/setting_screens/setting_general_view_controller.h"

namespace {

constexpr double kDisturbPickerSlideSeconds = 0.5;

// Just below the page's bottom edge, wholly out of sight on either screen height.
platform::Point disturbPickerHiddenCentre(const platform::Size& page) {
  return {page.width / 2, page.height + platform::PickerView::kHeight / 2};
}

}  // namespace

void SettingGeneralViewController::onAction_ChooseDisturbTime() {
  platform::View& page = *view();
  const platform::Size size = page.bounds().size;
  if (!disturbTimePickerView_) {
    for (int row = 0; row < kDisturbTimeRows; ++row) {
      disturbTimeArray_.push_back(platform::format("%02d:%02d", {platform::Value(row / 2), platform::Value(row % 2 * 30)}));
    }
    hiddenPickerButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, size.width, size.height - platform::PickerView::kHeight));
    hiddenPickerButton_->addTarget(this, "onAction_HiddenPicker:", [this](platform::Control&) { onAction_HiddenPicker(); },
                                   platform::ControlEvent::kTouchUpInside);
    disturbTimePickerView_ = std::make_shared<platform::PickerView>(
        platform::Rect(0, 0, platform::PickerView::kWidth, platform::PickerView::kHeight));
    disturbTimePickerView_->setShowsSelectionIndicator(true);
    disturbTimePickerView_->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(
        std::static_pointer_cast<SettingGeneralViewController>(shared_from_this())));
    disturbTimePickerView_->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(
        std::static_pointer_cast<SettingGeneralViewController>(shared_from_this())));
    disturbTimePickerView_->setCenter(disturbPickerHiddenCentre(size));
  }
  // The wheels open on what was stored, else on the usual night: 22:00 to 08:30.
  const auto storedRow = [this](const char* key, int fallback) {
    const std::string stored = platform::UserDefaults::standard().stringForKey(key).value_or("");
    for (int row = 0; row < kDisturbTimeRows; ++row) {
      if (disturbTimeArray_[row] == stored) return row;
    }
    return fallback;
  };
  disturbTimePickerView_->selectRow(storedRow(kNoAlarmStartKey, 44), 0);
  disturbTimePickerView_->selectRow(storedRow(kNoAlarmEndKey, 17), 1);
  page.addSubview(hiddenPickerButton_);
  page.addSubview(disturbTimePickerView_);
  hiddenPickerButton_->setHidden(false);
  platform::View::animate(kDisturbPickerSlideSeconds, [this, size] {
    disturbTimePickerView_->setCenter({size.width / 2, size.height - platform::PickerView::kHeight / 2});
  });
}

void SettingGeneralViewController::onAction_HiddenPicker() {
  if (!disturbTimePickerView_) return;
  storeDisturbTimes();
  hiddenPickerButton_->setHidden(true);
  platform::View::beginAnimations("settingHiddenTimePicker");
  platform::View::setAnimationDuration(kDisturbPickerSlideSeconds);
  disturbTimePickerView_->setCenter(disturbPickerHiddenCentre(view()->bounds().size));
  platform::View::commitAnimations();
}

std::string SettingGeneralViewController::pickerViewTitleForRow(const platform::PickerView&, int row, int) {
  return row >= 0 && row < static_cast<int>(disturbTimeArray_.size()) ? disturbTimeArray_[row] : std::string();
}

void SettingGeneralViewController::pickerViewDidSelectRow(platform::PickerView&, int, int) { storeDisturbTimes(); }

void SettingGeneralViewController::storeDisturbTimes() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const char* keys[] = {kNoAlarmStartKey, kNoAlarmEndKey};
  for (int component = 0; component < 2; ++component) {
    const int row = disturbTimePickerView_->selectedRowInComponent(component);
    if (row >= 0 && row < kDisturbTimeRows) defaults.setObject(platform::Value(disturbTimeArray_[row]), keys[component]);
  }
}
