/*
 * Sends click links as HTTP requests and keeps each task listed until its request has ended.
 * Adding a task runs a pass over the list, which marks each waiting task as being sent and starts
 * a request for it. Both ways a request can end lead to onRequestEnded(), which lets go of the
 * request and then settles its task. Tasks are shared dictionaries, so a status written through
 * one pointer is seen by the list, by the pass's copy and by the callbacks.
 */
#include "net/stats/report_manager.h"

#include <algorithm>
#include <cmath>

#include "common/foundation/percent_escapes.h"
#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/net/http_request.h"
#include "platform/net/server_hosts.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

constexpr const char* kReportClickForm = "/c?";

}  // namespace

// --- Tasks -------------------------------------------------------------------------------------------

namespace ReportTaskHelper {

std::uint64_t TaskId(const ReportTask& task) {
  return static_cast<std::uint64_t>(platform::valueFor(*task, "id").integerValue());
}

std::string url(const ReportTask& task) { return platform::valueFor(*task, "url").stringValue(); }

std::int32_t type(const ReportTask& task) { return platform::valueFor(*task, "type").intValue(); }

Value userInfo(const ReportTask& task) { return platform::valueFor(*task, "info"); }

std::int32_t status(const ReportTask& task) { return platform::valueFor(*task, "status").intValue(); }

void setStatus(const ReportTask& task, std::int32_t newValue) { (*task)["status"] = Value(newValue); }

bool guarantee(const ReportTask& task) { return platform::valueFor(*task, "guarantee").boolValue(); }

void setGuarantee(const ReportTask& task, bool newValue) { (*task)["guarantee"] = Value(newValue); }

// No guarantee is set here, so a new task is dropped after a failed send unless setGuarantee() is
// called before it is added.
ReportTask build(std::string_view url, std::int32_t type, const Value& info) {
  auto task = std::make_shared<platform::Dictionary>();
  // Seconds become whole microseconds, so 10.25 s gives 10250000. The manager removes tasks by
  // pointer and not by this id, so two tasks built in the same microsecond stay distinct.
  const auto micros = static_cast<std::uint64_t>(std::llround(platform::nowSince2001() * 1e6));
  (*task)["id"] = Value(micros);
  (*task)["url"] = Value(url);
  (*task)["type"] = Value(type);
  if (!info.isNil()) (*task)["info"] = info;
  (*task)["status"] = Value(0);
  return task;
}

}  // namespace ReportTaskHelper

// --- Manager -----------------------------------------------------------------------------------------

kReportManager& kReportManager::sharedSingleton() {
  return platform::Singleton<kReportManager>::get("net.kReportManager");
}

kReportManager::~kReportManager() {
  // The callbacks hold a bare pointer to this manager, so requests still held are cancelled before
  // it goes away.
  for (const std::shared_ptr<platform::HttpRequest>& request : requests_) request->cancel();
}

std::string kReportManager::buildReportUrl(std::string_view url, bool nojump) {
  const std::string clickForm = platform::ServerHosts::shared().url(server_host::kClick, kReportClickForm);
  // The compared prefix includes the "?", so a link that passes already has a query and the fields
  // can be appended with "&".
  if (!url.starts_with(clickForm)) return std::string(url);
  CvnApp& app = CvnApp::currentApp();
  std::string built = std::string(url) + "&m=" + app.pureWifiMacAddress() + "&d=" + app.udid() +
                      "&dv=" + app.systemVersion() + "&idfa=" + app.advertisingIdentifier();
  if (nojump) built += "&nojump=1";
  return built;
}

void kReportManager::addAppModulesPopularizeReport(std::string_view url, bool nojump) {
  addReportTask(ReportTaskHelper::build(buildReportUrl(url, nojump), kAppModulesPopularizeType, Value()));
}

void kReportManager::addReportTask(const ReportTask& task) {
  // The task helpers dereference the pointer without a check, so a null task must not get into the
  // list.
  if (!task) return;
  reportTasks_.push_back(task);
  onTimeReportTask();
}

void kReportManager::onTimeReportTask() {
  // A copy: a request that fails at once ends its task while the pass goes on.
  const std::vector<ReportTask> tasks = reportTasks_;
  for (const ReportTask& task : tasks) {
    // The copied vector shares its tasks with the list, so this reads the current status, even if
    // an earlier send in the pass changed it.
    if (ReportTaskHelper::status(task) == 0) reportTask(task);
  }
}

void kReportManager::reportTask(const ReportTask& task) {
  // Marked before the request starts, because a request that fails at once sets the status back to
  // 0. In the other order the task would stay at 1 and each later pass would skip it.
  ReportTaskHelper::setStatus(task, 1);
  reportFromURL(ReportTaskHelper::url(task), task);
}

void kReportManager::reportFromURL(std::string_view url, const ReportTask& task) {
  std::shared_ptr<platform::HttpRequest> request =
      platform::HttpRequest::create(percent_escapes::escape(url, "", "UTF-8").value_or(std::string(url)));
  platform::HttpRequestOptions& options = request->options();
  options.timeoutSeconds = kTimeoutSeconds;
  options.retriesOnTimeout = 0;
  options.textEncoding = "UTF-8";
  options.persistentConnection = false;
  options.maxBodyBytes = answer_limits::kServerAnswerBytes;
  request->onFinished([this, task](platform::HttpRequest& ended) { onRequestEnded(ended, task); });
  request->onFailed([this, task](platform::HttpRequest& ended) { onRequestEnded(ended, task); });
  // Held before start(), since a request may end inside that call and onRequestEnded() must find
  // it here to remove it.
  requests_.push_back(request);
  request->start();
}

void kReportManager::onRequestEnded(platform::HttpRequest& request, const ReportTask& task) {
  const platform::HttpResponse& response = request.response();
  // A request can complete and still carry an error status such as 500, so both conditions are
  // needed.
  const bool delivered = !response.failed() && response.isSuccessStatus();
  std::erase_if(requests_, [&](const auto& held) { return held.get() == &request; });
  if (!delivered) {
    platform::log("net", "click report not delivered (status " + std::to_string(response.status) +
                             "): " + platform::loggableUrl(ReportTaskHelper::url(task)));
  }
  onReportTaskFinished(task, delivered);
  if (delivered && !isRuning()) start();
}

void kReportManager::onReportTaskFinished(const ReportTask& task, bool success) {
  // A guaranteed task that failed goes back to waiting, but no pass is started here; it goes out
  // when the next pass runs, so a dead server causes no tight loop.
  ReportTaskHelper::setStatus(task, 0);
  if (success || !ReportTaskHelper::guarantee(task)) std::erase(reportTasks_, task);
}

void kReportManager::start() { timerReportTasks_.stop(); }
