/*
 * Turns the launch conditions into the ordered list of tab pages. current gathers the language and
 * system version around the given switches, and slotsFor decides from those values alone, so a
 * test can pass in combinations directly.
 */
#include "shell/tabs/cvn_tab_set.h"

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"

CvnTabSet::Conditions CvnTabSet::current(bool showClearModule, bool showAppMarketModule) {
  Conditions conditions;
  conditions.showClearModule = showClearModule;
  conditions.showAppMarketModule = showAppMarketModule;
  conditions.japanese = LanguageCheck::isJanpanese();
  conditions.chinese = LanguageCheck::isChinese();
  conditions.ios5OrLater = common::isIos5Later();
  return conditions;
}

// Each path adds two fixed slots, two for the cleaning choice and one for the last place, so the
// result has five entries.
std::vector<CvnTabSlot> CvnTabSet::slotsFor(const Conditions& conditions) {
  std::vector<CvnTabSlot> slots{{"NewStateViewController", true, true}, {"ChargingViewController", true, true}};
  if (conditions.showClearModule) {
    slots.push_back(conditions.ios5OrLater ? CvnTabSlot{"StorageCleanViewController", false, true}
                                           : CvnTabSlot{"MaintainceViewController", false, false});
    slots.push_back({"NewMemoryCleaningViewController", false, true});
  } else {
    slots.push_back({"AppModulesViewController", false, true});
    slots.push_back({"MaintainceViewController", false, false});
  }
  // Japanese is tested first and therefore wins even when the market switch is on.
  if (conditions.japanese) {
    slots.push_back({"DeviceInformationViewController", false, true});
  } else if (conditions.showAppMarketModule) {
    slots.push_back({conditions.chinese ? "FreeAppRootViewController" : "AppMarketViewController", false, false});
  } else {
    slots.push_back({"ChargePlanViewController", false, true});
  }
  return slots;
}
