#pragma once
// Tests install one fake share port: installAppServices puts it into the share kit's slot.

#include <memory>

#include "shell/delegate/corvane_app_services.h"

namespace app_services_testing {

template <class Fake>
void installAppServices(const std::shared_ptr<Fake>& fake) {
  appServices::install(std::shared_ptr<ShareServices>(fake));
}

}  // namespace app_services_testing
