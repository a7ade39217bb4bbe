#include "shell/home/home_medal_list_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> homeMedalListPortItems() {
  return {{"HomeMedalListPort", homeMedalListPort().isInstalled()}};
}

[[maybe_unused]] const bool kHomeMedalListPortDeclared = ports::declare("HomeMedalListPort", homeMedalListPortItems);

}  // namespace

ports::PortSlot<HomeMedalListPort>& homeMedalListPort() {
  static auto* slot =
      new ports::PortSlot<HomeMedalListPort>("HomeMedalListPort", std::make_shared<HomeMedalListPort>());
  return *slot;
}
