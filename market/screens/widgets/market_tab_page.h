#pragma once
// The market's tab page, whichever generation fills it: both roots stand under one page name, so
// the tab bar, the jumps and the records find the market the same way.

#include <string>

#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"

class MarketTabPage : public platform::ViewController, public KViewControllerProtocol {
 public:
  static constexpr const char* kPageName = "market";

  std::string name() const override { return kPageName; }
};
