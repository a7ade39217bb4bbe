#include "net/ports/manifest_list_check_ports.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slots before anything asks for them.
[[maybe_unused]] const auto& kPushMessageListCheckPortMade = pushMessageListCheckPort();
[[maybe_unused]] const auto& kAppModuleListCheckPortMade = appModuleListCheckPort();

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
