/*
 * Books the result of a storage clean or a memory boost in three places: a running total in the
 * user defaults, the statistics records and a form posted to the server. The displayed megabytes
 * feed the totals, while the real ones go just into the form and the result record. Both kinds of
 * report run in the same order: total, history record, form, result record. No caller learns how
 * the form fared, because a shared logger is its only delegate.
 */
#include "net/stats/async_report_result_helper.h"

#include <cmath>

#include "net/config/commom_url.h"
#include "net/ports/charge_plan_notifications_port.h"
#include "net/request/http_request_with_asi.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/log.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

// The form's answer is not used; only a failure is worth a line in the log.
class CleanReportLogger final : public kHttpRequestDelegate {
 public:
  void requestFinished(kHttpRequest& request) override {
    const int status = request.responseStatusCode();
    // A request can finish and still carry an error status, so a 404 is logged here while 200 to
    // 299 stay silent.
    if (status < 200 || status >= 300) log("status " + std::to_string(status));
  }
  void requestFailed(kHttpRequest& request) override {
    log("error type " + std::to_string(request.httpRequestErrorType()));
  }

 private:
  static void log(const std::string& why) { platform::log("net", "clean result report not delivered: " + why); }
};

// The request is given the plain address of this object and answers after reportCleanResult has
// returned, so the logger has to live for the rest of the process. It holds no state, so forms
// under way at the same time can share it.
CleanReportLogger& cleanReportLogger() {
  static CleanReportLogger logger;
  return logger;
}

std::int64_t addToCleanTotal(const char* key, std::int64_t megabytes) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // A missing or invalid stored value counts as 0, so a damaged total starts afresh instead of
  // being carried on.
  const std::int64_t stored =
      platform::storedCount(defaults.objectForKey(key), AsyncReportResultHelper::kMostTotalMB).value_or(0);
  // The sum stops at the cap: with a cap of 2147483647, a stored 2147483600 plus 100 gives
  // 2147483647.
  const std::int64_t total = platform::saturatingAdd(stored, megabytes, AsyncReportResultHelper::kMostTotalMB);
  defaults.setInteger(total, key);
  defaults.synchronize();
  return total;
}

void recordCleanStat(std::string_view name, platform::Dictionary values) {
  // The statistics object may be absent; the record is then skipped and the report goes on.
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->addRecordWithName(name, values);
}

// Multiplies before cutting to a whole number, so 1.5 MB gives 1572864 bytes; cutting first would
// give 1048576.
std::int64_t cleanReportBytes(double megabytes) {
  return static_cast<std::int64_t>(megabytes * static_cast<double>(AsyncReportResultHelper::kBytesPerMegabyte));
}

}  // namespace

double AsyncReportResultHelper::storedTotalMB(const char* key) {
  const double most = static_cast<double>(kMostTotalMB);
  return platform::storedAmount(platform::UserDefaults::standard().objectForKey(key), most).value_or(0);
}

void AsyncReportResultHelper::reportStorageCleanResult(std::int64_t displayMB, double realMB, double seconds) {
  if (displayMB < 1) return;
  const std::int64_t total = addToCleanTotal(kTotalStorageKey, displayMB);
  recordCleanStat("StorageHistoryCleanMB", {{"HistoryTotalMB", Value(total)}});
  reportCleanResult("file", displayMB, realMB, seconds);
  recordCleanStat(
      "StorageCleanResult",
      {{"displayMB", Value(displayMB)}, {"realMB", Value(realMB)}, {"duration", Value(static_cast<float>(seconds))}});
}

void AsyncReportResultHelper::reportMemoryBoostResult(std::int64_t displayMB, double realMB, double seconds) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Replaced by each boost, not added up. It is written before addToCleanTotal so that the
  // synchronize there covers this value too. Boosts have no minimum, so one that shows 0 MB still
  // stores 0 and sends its form.
  defaults.setInteger(displayMB, kLastMemoryKey);
  const std::int64_t total = addToCleanTotal(kTotalMemoryKey, displayMB);
  recordCleanStat("MemoryHistoryCleanMB", {{"HistoryTotalMB", Value(total)}});
  reportCleanResult("memory", displayMB, realMB, seconds);
  recordCleanStat(
      "MemoryBoostResult",
      {{"displayMB", Value(displayMB)}, {"realMB", Value(realMB)}, {"duration", Value(static_cast<float>(seconds))}});
}

void AsyncReportResultHelper::reportCleanResult(std::string_view type, std::int64_t displayMB, double realMB,
                                                double seconds) {
  chargePlanNotificationsPort().get()->registerAllNotifications();

  CvnApp& app = CvnApp::currentApp();
  std::shared_ptr<httpRequestWithASI> request = httpRequestWithASI::createWithRequestType("POST");
  request->setURL(CommomURL::sharedMyURL().get_report_accelerate_mb());
  request->setPostValue(Value(type), "type");
  // The form takes bytes, not megabytes: 3 MB shown is sent as 3145728. "size" is the displayed
  // amount and "rsize" the real one.
  request->setPostValue(Value(displayMB * kBytesPerMegabyte), "size");
  request->setPostValue(Value(cleanReportBytes(realMB)), "rsize");
  request->setPostValue(Value(seconds), "rtime");
  request->setPostValue(Value(app.advertisingIdentifier()), "idfa");
  request->setPostValue(Value(app.deviceModel()), "devicemodel");
  request->setPostValue(Value(app.systemVersion()), "deviceversion");
  request->setPostValue(Value(app.appInternalVersion()), "appver");
  // Set before start, so that a failure reported early reaches the log as well.
  request->setDelegate(&cleanReportLogger());
  request->start();
}
