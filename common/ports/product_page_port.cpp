#include "common/ports/product_page_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kProductPagePortMade = productPagePort();

}  // namespace

ports::PortSlot<ProductPagePort>& productPagePort() {
  static auto* slot = new ports::PortSlot<ProductPagePort>("ProductPagePort", std::make_shared<ProductPagePort>());
  return *slot;
}
