#pragma once
// Which five root pages the tab bar shows, in order, chosen by the remote switches for the cleaning
// modules and the market, the interface language and the system version, and which of them the
// launch registers with the charging state machine and as application-control observers.
//
//   1 home status; 2 charging;
//   3 and 4: cleaning on: storage clean (the handbook before iOS 5) and memory boost;
//            cleaning off: the app-module grid and the handbook;
//   5 device information for a Japanese interface, else the market when its switch is on (the
//     newer one for Chinese, the older one otherwise), else charge plans.
//
// The switches are read once at launch, so a change takes effect at the next launch. Pure.

#include <string_view>
#include <vector>

struct CvnTabSlot {
  std::string_view pageClass;
  bool chargingObserver = false;
  bool appControlObserver = false;
};

class CvnTabSet {
 public:
  struct Conditions {
    bool showClearModule = false;
    bool showAppMarketModule = false;
    bool japanese = false;
    bool chinese = false;
    bool ios5OrLater = true;
  };

  // The language and the system version as they are now, with the given switches.
  static Conditions current(bool showClearModule, bool showAppMarketModule);
  static std::vector<CvnTabSlot> slotsFor(const Conditions& conditions);
};
