#include "tools/power/power_status_readers.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/device/location_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

bool GPSStatus::Enable() { return platform::LocationManager::locationServicesEnabled(); }

bool BTStatus::Enable() { return platform::StatusBarItems::bluetoothItemShown(); }

float Screen::Brightness() { return static_cast<float>(platform::Screen::main().brightness()); }

NetworkType& NetworkType::instance() { return platform::Singleton<NetworkType>::get("tools.NetworkType"); }

std::optional<platform::DataNetworkItem> NetworkType::NetworkStatusBar() {
  return platform::StatusBarItems::dataNetworkItem();
}

void NetworkType::ValueFromStatusBar(const std::optional<platform::DataNetworkItem>& item) {
  struct Field {
    const char* key;
    std::optional<std::int64_t>* slot;
  };
  for (Field field : {Field{"wifiStrengthBars", &wifiStrengthBars_}, Field{"dataNetworkType", &dataNetworkType_},
                      Field{"wifiStrengthRaw", &wifiStrengthRaw_}}) {
    if (!item) {
      *field.slot = 0;
      continue;
    }
    platform::Value value = item->valueForKey(field.key);
    if (!value.isNull()) *field.slot = value.integerValue();
  }
}

NetworkType& NetworkType::refreshdataNetworkStatus() {
  NetworkType& shared = instance();
  shared.ValueFromStatusBar(NetworkStatusBar());
  return shared;
}

std::int32_t NetworkType::codeForStatusBarValue(std::optional<std::int64_t> value) {
  if (!value) return kOff;
  switch (*value) {
    case 1:
      return kGprs;
    case 2:
      return kThreeG;
    case 3:
    case 5:
      return kWifi;
    default:
      return kOff;
  }
}

std::int32_t NetworkType::type() {
  refreshdataNetworkStatus();
  return codeForStatusBarValue(dataNetworkType_);
}

std::optional<std::string> NetworkType::typeString() {
  switch (type()) {
    case kGprs:
      return "gprs";
    case kThreeG:
      return "3g";
    case kWifi:
      return "wifi";
    case kOff:
      return "OFF";
    default:
      return std::nullopt;
  }
}

namespace {

std::string readableClassName(const platform::View& view) {
  const char* mangled = typeid(view).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

void NetworkType::dumpSubView(const platform::View* view) {
  if (!view) return;
  std::string line = readableClassName(*view) + " subviews:";
  for (const auto& subview : view->subviews()) line += " " + readableClassName(*subview);
  platform::log("tools", line);
  for (const auto& subview : view->subviews()) dumpSubView(subview.get());
}
