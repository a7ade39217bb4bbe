#pragma once
// Tests install one fake for several of the delegate's ports: the fake derives from the ports it
// answers, and installAppServices puts it into each of them.

#include <memory>
#include <type_traits>

#include "shell/delegate/corvane_app_services.h"

namespace app_services_testing {

template <class Port, class Fake>
void installIfAnswered(const std::shared_ptr<Fake>& fake) {
  if constexpr (std::is_base_of_v<Port, Fake>) appServices::install(std::shared_ptr<Port>(fake));
}

template <class Fake>
void installAppServices(const std::shared_ptr<Fake>& fake) {
  installIfAnswered<BatteryServices>(fake);
  installIfAnswered<NetServices>(fake);
  installIfAnswered<MessagesServices>(fake);
  installIfAnswered<PlansServices>(fake);
  installIfAnswered<ToolsServices>(fake);
  installIfAnswered<IntroServices>(fake);
  installIfAnswered<AppsServices>(fake);
  installIfAnswered<MarketServices>(fake);
  installIfAnswered<MedalsServices>(fake);
  installIfAnswered<ShareServices>(fake);
}

}  // namespace app_services_testing
