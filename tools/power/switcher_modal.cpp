#include "tools/power/switcher_modal.h"

#include "appearance/skin/skin_manager.h"
#include "battery/core/battery.h"
#include "common/helpers/common.h"

namespace {

constexpr double kSwitcherBaseFourInch = 60750;
constexpr double kSwitcherBaseOther = 54000;

struct SwitcherKind {
  std::int32_t type;
  std::string_view key;
  double weight;
  std::string_view logoOff;
  std::string_view logoOn;
};

constexpr SwitcherKind kSwitcherKinds[] = {
    {SwitcherModal::kWifi, "SavePower.Wifi", 20, "state_wifi_off.png", "state_wifi_on.png"},
    {SwitcherModal::kDataNetwork, "SavePower.3G", 15, "state_location_3g_off.png", "state_location_3g_on.png"},
    {SwitcherModal::kLocation, "SavePower.Gps", 10, "state_location_off.png", "state_location_on.png"},
    {SwitcherModal::kBrightness, "SavePower.Light", 5, "state_light_100.png", "state_light_20.png"},
    {SwitcherModal::kBluetooth, "SavePower.Bluetooth", 10, "state_location_bluetooth_off.png",
     "state_location_bluetooth_on.png"},
};

const SwitcherKind* switcherKindOfType(std::int32_t type) {
  for (const SwitcherKind& kind : kSwitcherKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

const SwitcherKind* switcherKindOfKey(std::string_view key) {
  for (const SwitcherKind& kind : kSwitcherKinds) {
    if (kind.key == key) return &kind;
  }
  return nullptr;
}

}  // namespace

double PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::optional<std::string_view> key, float level,
                                                     bool fourInchScreen) {
  if (!key) return -1;
  const SwitcherKind* kind = switcherKindOfKey(*key);
  if (!kind) return -1;
  const double base = fourInchScreen ? kSwitcherBaseFourInch : kSwitcherBaseOther;
  const double product = static_cast<double>(level) * base * 0.01 * kind->weight;
  if (product < 0) return product;
  const double levelFactor = level > 0.75f ? 1.0 : (level > 0.25f ? 0.75 : 0.5);
  return product * levelFactor;
}

double PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::optional<std::string_view> key) {
  return timeCanSaveWhenTurnOffSwitcher(key, Battery::sharedInstance().getLevel(), common::isIphone5orTouch5());
}

std::string_view SwitcherModal::savePowerKey(std::int32_t type) {
  const SwitcherKind* kind = switcherKindOfType(type);
  return kind ? kind->key : std::string_view();
}

std::string_view SwitcherModal::logoName(std::int32_t type, std::int32_t state) {
  const SwitcherKind* kind = switcherKindOfType(type);
  if (!kind) return {};
  if (state == 0) return kind->logoOff;
  if (type == kBrightness && state == kMedium) return "state_light_50.png";
  return kind->logoOn;
}

void SwitcherModal::setState(std::int32_t state) {
  state_ = state;
  if (switcherKindOfType(switcherType_)) {
    logo_ = UIImage_Skin::imageForName(logoName(switcherType_, state_));
    time_ = PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(savePowerKey(switcherType_));
  }
  if (auto listener = delegate()) listener->switcherModalDidChangeValue(*this);
}

void SwitcherModal::change() {
  if (switcherType_ == kBrightness) {
    setState(state_ == kBright ? kDim : kBright);
  } else if (switcherKindOfType(switcherType_)) {
    setState(state_ == 0 ? 1 : 0);
  }
}

std::shared_ptr<StateSwitcherData> StateSwitcherData::initWithDictionary(StateSwitcherDataFields fields) {
  auto row = std::make_shared<StateSwitcherData>();
  row->dataType_ = fields.dataType;
  row->time_ = fields.time;
  row->title_ = std::move(fields.title);
  row->logo_ = std::move(fields.logo);
  row->webView_ = std::move(fields.webView);
  row->switcher_ = std::move(fields.switcher);
  if (row->switcher_) row->switcher_->setDelegate(row);
  return row;
}

void StateSwitcherData::switcherModalDidChangeValue(SwitcherModal&) {
  if (auto listener = delegate()) listener->stateSwitcherDataDidChangeModalValue(*this);
}
