#include "shell/delegate/corvane_app_services.h"

#include "common/ports/ports.h"

namespace appServices {
namespace {

ports::PortSlot<BatteryServices>& batterySlot() {
  static auto* slot = new ports::PortSlot<BatteryServices>("BatteryServices", std::make_shared<BatteryServices>());
  return *slot;
}

ports::PortSlot<NetServices>& netSlot() {
  static auto* slot = new ports::PortSlot<NetServices>("NetServices", std::make_shared<NetServices>());
  return *slot;
}

ports::PortSlot<MessagesServices>& messagesSlot() {
  static auto* slot = new ports::PortSlot<MessagesServices>("MessagesServices", std::make_shared<MessagesServices>());
  return *slot;
}

ports::PortSlot<PlansServices>& plansSlot() {
  static auto* slot = new ports::PortSlot<PlansServices>("PlansServices", std::make_shared<PlansServices>());
  return *slot;
}

ports::PortSlot<ToolsServices>& toolsSlot() {
  static auto* slot = new ports::PortSlot<ToolsServices>("ToolsServices", std::make_shared<ToolsServices>());
  return *slot;
}

ports::PortSlot<IntroServices>& introSlot() {
  static auto* slot = new ports::PortSlot<IntroServices>("IntroServices", std::make_shared<IntroServices>());
  return *slot;
}

ports::PortSlot<AppsServices>& appsSlot() {
  static auto* slot = new ports::PortSlot<AppsServices>("AppsServices", std::make_shared<AppsServices>());
  return *slot;
}

ports::PortSlot<MarketServices>& marketSlot() {
  static auto* slot = new ports::PortSlot<MarketServices>("MarketServices", std::make_shared<MarketServices>());
  return *slot;
}

ports::PortSlot<MedalsServices>& medalsSlot() {
  static auto* slot = new ports::PortSlot<MedalsServices>("MedalsServices", std::make_shared<MedalsServices>());
  return *slot;
}

ports::PortSlot<ShareServices>& shareSlot() {
  static auto* slot = new ports::PortSlot<ShareServices>("ShareServices", std::make_shared<ShareServices>());
  return *slot;
}

// Made when the program loads, so that the port registry holds the slots before anything asks for them.
[[maybe_unused]] const bool kLaunchServicesMade = (batterySlot(), netSlot(), messagesSlot(), plansSlot(), toolsSlot(),
                                                   introSlot(), appsSlot(), marketSlot(), medalsSlot(), shareSlot(), true);

}  // namespace

std::shared_ptr<BatteryServices> battery() { return batterySlot().get(); }
std::shared_ptr<NetServices> net() { return netSlot().get(); }
std::shared_ptr<MessagesServices> messages() { return messagesSlot().get(); }
std::shared_ptr<PlansServices> plans() { return plansSlot().get(); }
std::shared_ptr<ToolsServices> tools() { return toolsSlot().get(); }
std::shared_ptr<IntroServices> intro() { return introSlot().get(); }
std::shared_ptr<AppsServices> apps() { return appsSlot().get(); }
std::shared_ptr<MarketServices> market() { return marketSlot().get(); }
std::shared_ptr<MedalsServices> medals() { return medalsSlot().get(); }
std::shared_ptr<ShareServices> share() { return shareSlot().get(); }

void install(std::shared_ptr<BatteryServices> services) { batterySlot().install(std::move(services)); }
void install(std::shared_ptr<NetServices> services) { netSlot().install(std::move(services)); }
void install(std::shared_ptr<MessagesServices> services) { messagesSlot().install(std::move(services)); }
void install(std::shared_ptr<PlansServices> services) { plansSlot().install(std::move(services)); }
void install(std::shared_ptr<ToolsServices> services) { toolsSlot().install(std::move(services)); }
void install(std::shared_ptr<IntroServices> services) { introSlot().install(std::move(services)); }
void install(std::shared_ptr<AppsServices> services) { appsSlot().install(std::move(services)); }
void install(std::shared_ptr<MarketServices> services) { marketSlot().install(std::move(services)); }
void install(std::shared_ptr<MedalsServices> services) { medalsSlot().install(std::move(services)); }
void install(std::shared_ptr<ShareServices> services) { shareSlot().install(std::move(services)); }

}  // namespace appServices
