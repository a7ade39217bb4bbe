// The one-time install reports, the charge-statistics job and the battery time a power switch
// would gain.

#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/launch/corvane_app_launch.h"
#include "battery/core/charging_history.h"
#include "common/foundation/string_extensions.h"
#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "net/stats/tqm_stat.h"
#include "platform/crypto/digest.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_request.h"
#include "platform/services/conversion_tracker.h"
#include "shell/context/cvn_app.h"
#include "tools/power/switcher_modal.h"

namespace {

constexpr const char* kAppCPAKey = "AppCPA";
constexpr const char* kAppOpenMarkerName = "admob_app_open";
const platform::KeptPlace appOpenMarkerKept([] { return platform::Sandbox::current().documentsPath() + "/" + kAppOpenMarkerName; });
constexpr const char* kChargingHistoryIdKey = "kUserDefaultChargingHistoryId";

// The device identifier's MD5 as 32 upper-case hexadecimal digits; empty without an identifier.
std::string hashedISU() {
  std::string udid = CvnApp::currentApp().udid();
  if (udid.empty()) return {};
  return platform::crypto::md5Hex(platform::Data(udid.begin(), udid.end()), platform::HexCase::Upper);
}

// A number outside 0 to 3 falls to the error counter, so the result is never null and can go
// straight to trackFuncUsing.
const char* chargingTypeCounter(int type) {
  switch (type) {
    case 0: return "nonecharge.times";
    case 1: return "Fullcycle.times";
    case 2: return "Particialcycle.times";
    case 3: return "Overcharge.times";
    default: return "errorcharge.times";
  }
}

// The URL table's templates hold "%@" for each value, in order.
std::string fillUrlTemplate(std::string pattern, std::initializer_list<std::string> values) {
  std::size_t from = 0;
  for (const std::string& value : values) {
    std::size_t at = pattern.find("%@", from);
    // Surplus values are dropped, and an empty template stays empty, which is what both callers
    // test before they send.
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
    // The search goes on behind the inserted value, so a "%@" inside a value is not taken for the
    // next placeholder: "a=%@&b=%@" with "x%@" and "y" gives "a=x%@&b=y".
    from = at + value.size();
  }
  return pattern;
}

// The charge history keeps its times as dates.
double secondsOf(const platform::Value& time) { return time.isDate() ? time.date().since1970() : time.doubleValue(); }

// Files one length counter and one type counter for a complete record. Without a start time, an
// end time or a start level nothing is filed; a record that ends before it starts files at most
// the note about its missing unplug time.
void countChargeRecord(TqmStat& stat, const platform::Dictionary& record) {
  platform::Value start = platform::valueFor(record, "starttime");
  platform::Value end = platform::valueFor(record, "endtime");
  if (start.isNil() || end.isNil() || platform::valueFor(record, "startlevel").isNil()) return;
  if (platform::valueFor(record, "unplugtime").isNil()) stat.trackFuncUsing("chargeHistory.unplugTimeIsEmpty");
  double duration = secondsOf(end) - secondsOf(start);
  if (duration < 0) return;
  // A limit belongs to the longer class: 59 s counts as less60, exactly 60 s as less600 and
  // exactly 600 s as more600.
  if (duration < 60) {
    stat.trackFuncUsing("chargeHistory.less60");
  } else if (duration < 600) {
    stat.trackFuncUsing("chargeHistory.less600");
  } else {
    stat.trackFuncUsing("chargeHistory.more600");
  }
  stat.trackFuncUsing(chargingTypeCounter(ChargingHistory::GetChargingType(record, nullptr, nullptr)));
}

}  // namespace

// The stored flag makes this a one-time report. The step is noted before the guards, so it shows
// among the launch steps even when nothing is sent.
void CorvaneAppLaunch::requestAppCPA(const std::string& key) {
  step("requestAppCPA");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.integerForKey(kAppCPAKey) != 0 || key.empty()) return;
  std::string name = NSString_CvnExtension::urlEncode(platform::Device::current().name());
  std::string url = fillUrlTemplate(CommomURL::sharedMyURL().get_RequestAppCPA_Url(), {key, name});
  if (url.empty()) return;
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
  request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
  // A status other than 200 leaves the flag unset, so a later call tries again. The handler
  // captures nothing and so does not need this object to be alive when the answer comes.
  request->onFinished([](platform::HttpRequest& answered) {
    if (answered.response().status != 200) return;
    platform::UserDefaults::standard().setInteger(1, kAppCPAKey);
    platform::UserDefaults::standard().synchronize();
  });
  request->onFailed(&CorvaneAppLaunch::connectionDidFailWithError);
  request->start();
}

// The marker file plays the part that the stored flag plays in requestAppCPA: once it exists, the
// report is not sent again.
void CorvaneAppLaunch::reportAppOpenToAdMob() {
  step("reportAppOpenToAdMob");
  std::string marker = CvnApp::currentApp().documentsPath() + "/" + kAppOpenMarkerName;
  if (platform::files::exists(marker)) return;
  std::string isu = hashedISU();
  std::string url =
      fillUrlTemplate(CommomURL::sharedMyURL().get_ReportAppOpenToAdMob_Url(), {isu, CvnApp::currentApp().appIdString()});
  if (url.empty()) return;
  // A missing device identifier leaves the field out rather than sending a placeholder text.
  if (std::size_t empty = url.find("isu=&"); isu.empty() && empty != std::string::npos) url.erase(empty, 5);
  // sendSynchronously blocks until the answer is there, so it gets its own thread and the launch
  // goes on. The URL and the marker path are captured by value because this method may have
  // returned by then.
  platform::detachThread([url, marker] {
    std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
    request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
    platform::HttpResponse response = request->sendSynchronously();
    // The marker is written last, after a 200 with a body, so a failed or empty answer leaves the
    // report due at a later call.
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

// Counts the charge records from the saved id on, except the newest, and moves the saved id to
// that newest record. The look-up includes the record with the saved id, so the one held back now
// comes first in the next run and is counted then.
void CorvaneAppLaunch::uploadChargeData2Server() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // The history's look-up takes an int; an id past it, negative or no number is read as none sent.
  const std::int64_t savedId =
      platform::storedCount(defaults.objectForKey(kChargingHistoryIdKey), std::numeric_limits<int>::max()).value_or(0);
  platform::Array records =
      ChargingHistory::sharedInstance().unUploadRecords(static_cast<int>(savedId)).value_or(platform::Array{});
  if (records.empty()) return;
  std::int64_t lastId = records.back()["id"].integerValue();
  // The id moves forward only. When the look-up returns just the record already saved, lastId
  // equals savedId and nothing is written.
  if (lastId >= 1 && lastId > savedId) {
    defaults.setInteger(lastId, kChargingHistoryIdKey);
    defaults.synchronize();
  }
  std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance();
  if (records.size() == 1 || !stat) return;
  // Writing the bound as index + 1 leaves out the newest record: with ids 7, 8 and 9 this counts 7
  // and 8 and leaves 9 for the next run.
  for (std::size_t index = 0; index + 1 < records.size(); ++index) {
    if (const platform::Dictionary* record = records[index].asDictionary()) countChargeRecord(*stat, *record);
  }
}

double CorvaneAppLaunch::getTimeCanSaveWhenTurnOffSwitcher(const std::string& switcherName) {
  if (switcherName.empty()) return -1.0;
  return PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::string_view(switcherName));
}
