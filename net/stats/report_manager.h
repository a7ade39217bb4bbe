#pragma once
// Click reports: when the user opens a promoted app, its click-tracking link is extended with the
// device's identity and requested once, asynchronously, on the HTTP client's shared queue.
//
// A task is a dictionary: "id" (microseconds since 2001 when built), "url", "type" (1, the only kind
// built), "info" (optional), "status" (0 waiting, 1 being sent) and "guarantee" (keep it after a
// failed send). Every added task triggers one pass that sends each waiting task; a task being sent
// is skipped. A send counts as delivered only when the server answers 2xx: a failed request or an
// error status leaves a guaranteed task for the next pass and drops any other one as failed.
//
// Main thread only. The list lives in memory; unsent tasks end with the process.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"

namespace platform {
class HttpRequest;
template <class T>
class Singleton;
}  // namespace platform

using ReportTask = std::shared_ptr<platform::Dictionary>;

// Reading and writing the fields of one task.
namespace ReportTaskHelper {

std::uint64_t TaskId(const ReportTask& task);
std::string url(const ReportTask& task);
std::int32_t type(const ReportTask& task);
platform::Value userInfo(const ReportTask& task);
std::int32_t status(const ReportTask& task);
void setStatus(const ReportTask& task, std::int32_t newValue);
bool guarantee(const ReportTask& task);
void setGuarantee(const ReportTask& task, bool newValue);
// A new task with a new id, the URL, the type, the info when given and status 0.
ReportTask build(std::string_view url, std::int32_t type, const platform::Value& info);

}  // namespace ReportTaskHelper

class kReportManager {
 public:
  static constexpr std::int32_t kAppModulesPopularizeType = 1;
  static constexpr double kTimeoutSeconds = 20;

  static kReportManager& sharedSingleton();
  ~kReportManager();

  // A link of the click host's "/c?" form gets "&m=<mac>&d=<udid>&dv=<system version>&idfa=<id>"
  // (unescaped; the whole URL is escaped when sent) and, when asked, "&nojump=1". Other links stay.
  static std::string buildReportUrl(std::string_view url, bool nojump);

  void addAppModulesPopularizeReport(std::string_view url, bool nojump);
  void addReportTask(const ReportTask& task);
  void onTimeReportTask();
  void reportTask(const ReportTask& task);
  void reportFromURL(std::string_view url, const ReportTask& task);
  void onReportTaskFinished(const ReportTask& task, bool success);

  // No timer is ever armed; start() drops one if there were.
  void start();
  bool isRuning() const { return static_cast<bool>(timerReportTasks_); }

  const std::vector<ReportTask>& reportTasks() const { return reportTasks_; }

 private:
  friend class platform::Singleton<kReportManager>;
  kReportManager() = default;

  void onRequestEnded(platform::HttpRequest& request, const ReportTask& task);

  std::vector<ReportTask> reportTasks_;
  platform::MemberTimer timerReportTasks_;
  std::vector<std::shared_ptr<platform::HttpRequest>> requests_;
};
