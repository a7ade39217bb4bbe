#include "net/net_module.h"

#include <memory>
#include <string>
#include <string_view>

#include "common/ports/jail_break_edition_port.h"
#include "common/ports/usage_statistics_port.h"
#include "net/config/commom_url.h"
#include "net/config/real_time_switch_config.h"
#include "net/request/http_quest_hepler.h"
#include "net/stats/tqm_stat.h"
#include "net/update/light_update.h"
#include "platform/foundation/sandbox.h"

namespace {

// The function-use counts of the parts below the networking layer.
class NetUsageStatistics final : public UsageStatisticsPort {
 public:
  void trackFuncUsingOnlyV5(std::string_view name) override {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(name);
  }
};

// The edition for jailbroken devices: its remote-install page and its real-time switch.
class NetJailBreakEdition final : public JailBreakEditionPort {
 public:
  std::string remoteInstallPageURL() const override { return CommomURL::sharedMyURL().get_DEF_DownLoad_JailBreak_URL(); }
  bool isRecommendSwitchOn() const override {
    return RealTimeSwitchConfigManager::sharedSingleton().config()->isRecommendJDVersion();
  }
};

}  // namespace

void installNetModule() {
  // Downloads of an earlier run that a crash or a kill cut short.
  for (const std::string& folder : {platform::Sandbox::current().documentsPath(), platform::Sandbox::current().tmpPath()}) {
    HttpQuestHepler::removeLeftoverDownloads(folder);
  }
  usageStatisticsPort().install(std::make_shared<NetUsageStatistics>());
  jailBreakEditionPort().install(std::make_shared<NetJailBreakEdition>());
  lightUpdatePort().install(LightUpdate::sharedInstance().shared_from_this());
}
