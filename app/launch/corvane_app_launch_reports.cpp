// The one-time install reports, the charge-statistics job and the battery time a power switch
// would gain.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/launch/corvane_app_launch.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "platform/crypto/digest.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_request.h"
#include "platform/services/conversion_tracker.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

constexpr const char* kAppCPAKey = "AppCPA";
constexpr const char* kAppOpenMarkerName = "admob_app_open";
constexpr const char* kChargingHistoryIdKey = "kUserDefaultChargingHistoryId";

// The device identifier's MD5 as 32 upper-case hexadecimal digits; empty without an identifier.
std::string hashedISU() {
  std::string udid = CvnApp::currentApp().udid();
  if (udid.empty()) return {};
  return platform::crypto::md5Hex(platform::Data(udid.begin(), udid.end()), platform::HexCase::Upper);
}

const char* chargingTypeCounter(int type) {
  switch (type) {
    case 0: return "nonecharge.times";
    case 1: return "Fullcycle.times";
    case 2: return "Particialcycle.times";
    case 3: return "Overcharge.times";
    default: return "errorcharge.times";
  }
}

void countChargeRecord(const platform::Dictionary& record) {
  NetServices& services = *appServices::net();
  platform::Value start = platform::valueFor(record, "starttime");
  platform::Value end = platform::valueFor(record, "endtime");
  if (start.isNil() || end.isNil() || platform::valueFor(record, "startlevel").isNil()) return;
  if (platform::valueFor(record, "unplugtime").isNil()) services.tqmStat_trackFuncUsing("chargeHistory.unplugTimeIsEmpty");
  double duration = end.doubleValue() - start.doubleValue();
  if (duration < 0) return;
  if (duration < 60) {
    services.tqmStat_trackFuncUsing("chargeHistory.less60");
  } else if (duration < 600) {
    services.tqmStat_trackFuncUsing("chargeHistory.less600");
  } else {
    services.tqmStat_trackFuncUsing("chargeHistory.more600");
  }
  services.tqmStat_trackFuncUsing(chargingTypeCounter(appServices::battery()->chargingHistory_GetChargingType(record)));
}

}  // namespace

void CorvaneAppLaunch::requestAppCPA(const std::string& key) {
  step("requestAppCPA");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.integerForKey(kAppCPAKey) != 0 || key.empty()) return;
  std::string name = NSString_CvnExtension::urlEncode(platform::Device::current().name());
  std::string url = appServices::net()->commomURL_get_RequestAppCPA_Url(key, name);
  if (url.empty()) return;
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
  request->onFinished([](platform::HttpRequest& answered) {
    if (answered.response().status != 200) return;
    platform::UserDefaults::standard().setInteger(1, kAppCPAKey);
    platform::UserDefaults::standard().synchronize();
  });
  request->start();
}

void CorvaneAppLaunch::reportAppOpenToAdMob() {
  step("reportAppOpenToAdMob");
  std::string marker = CvnApp::currentApp().documentsPath() + "/" + kAppOpenMarkerName;
  if (platform::files::exists(marker)) return;
  std::string isu = hashedISU();
  std::string url = appServices::net()->commomURL_get_ReportAppOpenToAdMob_Url(isu, CvnApp::currentApp().appIdString());
  if (url.empty()) return;
  // A missing device identifier leaves the field out rather than sending a placeholder text.
  if (std::size_t empty = url.find("isu=&"); isu.empty() && empty != std::string::npos) url.erase(empty, 5);
  platform::detachThread([url, marker] {
    platform::HttpResponse response = platform::HttpRequest::create(url)->sendSynchronously();
    if (response.failed() || response.status != 200 || response.body.empty()) return;
    if (!platform::files::createMarkerFile(marker)) platform::log("launch", "cannot write " + marker);
  });
}

void CorvaneAppLaunch::pingWithConversionId() {
  step("pingWithConversionId");
  CvnApp& app = CvnApp::currentApp();
  platform::ConversionTracker::shared().ping(app.infoValue("conversionid").stringValue(),
                                            app.infoValue("conversionlabel").stringValue(), "0", false);
}

void CorvaneAppLaunch::uploadChargeData2Server() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  std::int64_t savedId = defaults.integerForKey(kChargingHistoryIdKey);
  platform::Array records = appServices::battery()->chargingHistory_unUploadRecords(savedId);
  if (records.empty()) return;
  std::int64_t lastId = records.back()["id"].integerValue();
  if (lastId >= 1 && lastId > savedId) {
    defaults.setInteger(lastId, kChargingHistoryIdKey);
    defaults.synchronize();
  }
  if (records.size() == 1) return;
  for (std::size_t index = 0; index + 1 < records.size(); ++index) {
    if (const platform::Dictionary* record = records[index].asDictionary()) countChargeRecord(*record);
  }
}

double CorvaneAppLaunch::getTimeCanSaveWhenTurnOffSwitcher(const std::string& switcherName) {
  static const std::map<std::string, double, std::less<>> kSwitcherShares{
      {"SavePower.Wifi", 20}, {"SavePower.3G", 15}, {"SavePower.Gps", 10},
      {"SavePower.Light", 5}, {"SavePower.Bluetooth", 10}};
  if (switcherName.empty()) return -1.0;
  if (std::optional<double> seconds = appServices::tools()->powerSaveTime_timeCanSaveWhenTurnOffSwitcher(switcherName)) {
    return *seconds;
  }
  double level = appServices::battery()->battery_getLevel();
  auto share = kSwitcherShares.find(switcherName);
  if (share == kSwitcherShares.end()) return -1.0;
  double base = common::isIphone5orTouch5() ? 60750 : 54000;
  double seconds = level * base * 0.01 * share->second;
  if (seconds < 0) return seconds;
  double factor = level > 0.75 ? 1.0 : (level > 0.25 ? 0.75 : 0.5);
  return seconds * factor;
}
