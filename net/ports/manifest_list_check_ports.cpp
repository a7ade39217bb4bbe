#include "net/ports/manifest_list_check_ports.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> pushMessageListCheckPortItems() {
  return {{"PushMessageListCheckPort", pushMessageListCheckPort().isInstalled()}};
}

std::vector<ports::Item> appModuleListCheckPortItems() {
  return {{"AppModuleListCheckPort", appModuleListCheckPort().isInstalled()}};
}

[[maybe_unused]] const bool kPushMessageListCheckPortDeclared =
    ports::declare("PushMessageListCheckPort", pushMessageListCheckPortItems);
[[maybe_unused]] const bool kAppModuleListCheckPortDeclared =
    ports::declare("AppModuleListCheckPort", appModuleListCheckPortItems);

}  // namespace

ports::PortSlot<PushMessageListCheckPort>& pushMessageListCheckPort() {
  static auto* slot = new ports::PortSlot<PushMessageListCheckPort>("PushMessageListCheckPort",
                                                                     std::make_shared<PushMessageListCheckPort>());
  return *slot;
}

ports::PortSlot<AppModuleListCheckPort>& appModuleListCheckPort() {
  static auto* slot = new ports::PortSlot<AppModuleListCheckPort>("AppModuleListCheckPort",
                                                                   std::make_shared<AppModuleListCheckPort>());
  return *slot;
}
