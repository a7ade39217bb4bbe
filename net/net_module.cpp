#include "net/net_module.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/ports/jail_break_edition_port.h"
#include "common/ports/usage_statistics_port.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/commom_url.h"
#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "net/request/http_quest_hepler.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "net/update/light_update.h"
#include "platform/foundation/sandbox.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

// The URL table's templates hold "%@" for each value, in order.
std::string fillUrlTemplate(std::string pattern, std::initializer_list<std::string> values) {
  std::size_t from = 0;
  for (const std::string& value : values) {
    std::size_t at = pattern.find("%@", from);
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
    from = at + value.size();
  }
  return pattern;
}

class NetModuleServices final : public NetServices {
 public:
  void kGATracker_startTrackerWithAccountID(const std::string& accountId) override {
    kGATracker::sharedTracker().startTrackerWithAccountID(accountId);
  }
  void kGATracker_stopTracker() override { kGATracker::sharedTracker().stopTracker(); }
  void kGATracker_trackPageView(const std::string& page) override { kGATracker::sharedTracker().trackPageview(page); }
  void tqmStat_initSharedInstanceWithArgsEnviroment(const platform::Dictionary& environment) override {
    TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment(environment));
  }
  void tqmStat_trackUserActivityOnlyV5() override {
    if (auto stat = TqmStat::sharedInstance()) stat->trackUserActivityOnlyV5();
  }
  void tqmStat_trackFuncUsing(const std::string& name) override {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
  }
  void tqmStat_trackFuncUsingOnlyV5(const std::string& name) override {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(name);
  }
  void remoteSwitchConfigManager_checkUpdateRemoteSwitchConfig(bool onlyWhenEmpty) override {
    RemoteSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig(onlyWhenEmpty);
  }
  bool remoteSwitchConfigManager_isConfigEmptyAndLoading() override {
    return RemoteSwitchConfigManager::sharedSingleton().isConfigEmptyAndLoading();
  }
  bool remoteSwitchConfigManager_isCleaningModuleOn() override {
    return RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule();
  }
  bool remoteSwitchConfigManager_isShowAppMarketModule() override {
    return RemoteSwitchConfigManager::sharedSingleton().config()->isShowAppMarketModule();
  }
  void realTimeSwitchConfigManager_checkUpdate() override {
    RealTimeSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig();
  }
  bool realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() override {
    return RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundChargingAlert();
  }
  bool realTimeSwitchConfigManager_isCancelBackgroundRemind() override {
    return RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundRemind();
  }
  void appCheckVersionsManage_checkUpdate() override { appCheckVersionsManage::sharedSingleton().checkUpdate(); }
  std::string commomURL_get_RequestAppCPA_Url(const std::string& key, const std::string& name) override {
    return fillUrlTemplate(CommomURL::sharedMyURL().get_RequestAppCPA_Url(), {key, name});
  }
  std::string commomURL_get_ReportAppOpenToAdMob_Url(const std::string& isu, const std::string& appId) override {
    return fillUrlTemplate(CommomURL::sharedMyURL().get_ReportAppOpenToAdMob_Url(), {isu, appId});
  }
};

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
  appServices::install(std::make_shared<NetModuleServices>());
  usageStatisticsPort().install(std::make_shared<NetUsageStatistics>());
  jailBreakEditionPort().install(std::make_shared<NetJailBreakEdition>());
  CvnApp::linkLightUpdate([]() -> LightUpdateLink& { return LightUpdate::sharedInstance(); });
}
