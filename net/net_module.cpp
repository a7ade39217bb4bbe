#include "net/net_module.h"

#include <memory>
#include <string>
#include <string_view>

#include "common/helpers/common.h"
#include "common/ports/usage_statistics_port.h"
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

}  // namespace

void installNetModule() {
  // Downloads of an earlier run that a crash or a kill cut short.
  for (const std::string& folder : {platform::Sandbox::current().documentsPath(), platform::Sandbox::current().tmpPath()}) {
    HttpQuestHepler::removeLeftoverDownloads(folder);
  }
  usageStatisticsPort().install(std::make_shared<NetUsageStatistics>());
  common::linkJailBreakDownloadURL([] { return CommomURL::sharedMyURL().get_DEF_DownLoad_JailBreak_URL(); });
  common::linkRecommendJDVersionSwitch(
      [] { return RealTimeSwitchConfigManager::sharedSingleton().config()->isRecommendJDVersion(); });
  LightUpdate::linkToRuntimeContext();
}
