#pragma once
// The market's reports to the maker's market server (which list an app was downloaded from, which
// album, app or search hot word was opened) and the one-time install report to the click server.
//
// A market report is one GET sent at once; its answer is ignored, nothing is queued or retried: the
// pending-report list is switched off (it is never made), so its operations find nothing to do.
// Values from records and screens go into the query escaped as query components, so a value holding
// "&" or "=" stays one value. The hot word's id is escaped twice, which is what the report server
// reads. Any thread: building and starting a request needs no lock.
//
// The install report goes to the click server at each launch until one answer has status 200; its
// key is the information file's "installcpakey" (the delegate's own CPA request has "cpakey"), and
// an empty key sends nothing.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {
class HttpRequest;
}

class ReportManager {
 public:
  static constexpr double kTimeoutSeconds = 20;

  static ReportManager& sharedSingleton();

  // report: {"r.s" 0 list / 1 detail, "r.a" app id, "r.su" the record's "e", "r.pos" position}.
  // Any other "r.s" sends nothing; a missing "r.pos" sends "pos=" empty.
  void addDownloadReportItemPos(const platform::Value& report);
  // The same without the position.
  void addDownloadReportItem(const platform::Value& report);
  void addClickHotWordReportItem(std::string_view hotWordId);
  void addClickAlbumReportItem(int albumId, std::string_view albumSource);
  void addClickAppIdReport(std::string_view appId);

  // Sends the URL after escaping it as a whole, with the userInfo on the request when one is given;
  // the answer is ignored.
  void postReportFromURL(std::string_view url, const std::optional<platform::Dictionary>& userInfo = std::nullopt);

  // The pending-report list, switched off: each takes the lock and finds no list. reportInTimer()
  // sends the list only when it holds reports, which it never does; nothing calls these.
  void readWillReportArrary();
  void writeReportArrayToFile();
  void autoReport();
  void receiveReportReturn();
  void reportInTimer();
  // How many reports wait in the list (always 0: the list is never made).
  std::size_t pendingReportCount();

  // The full URL a download report would go to; empty when it sends nothing.
  static std::string downloadReportUrl(const platform::Value& report, bool withPosition);

 private:
  ReportManager() = default;
  void send(const std::string& url, const platform::Dictionary& userInfo = {});

  std::recursive_mutex dataLocker_;
  // Never made: the queue and the file of pending reports are switched off.
  std::optional<std::vector<std::string>> arrReportList_;
};

// The one-time install report.
class kAppCPA {
 public:
  static constexpr const char* kDefaultsKey = "kAppCPA";
  static constexpr const char* kKeySetting = "installcpakey";
  // Sends the report unless it was accepted once or the key is empty.
  static void start();
  // The report's URL for the key; empty for an empty key.
  static std::string reportUrl(std::string_view key);
};
