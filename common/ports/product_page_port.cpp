#include "common/ports/product_page_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> productPagePortItems() { return {{"ProductPagePort", productPagePort().isInstalled()}}; }

[[maybe_unused]] const bool kProductPagePortDeclared = ports::declare("ProductPagePort", productPagePortItems);

}  // namespace

ports::PortSlot<ProductPagePort>& productPagePort() {
  static auto* slot = new ports::PortSlot<ProductPagePort>("ProductPagePort", std::make_shared<ProductPagePort>());
  return *slot;
}
