#include "market/data/outside/market_reports.h"

#include "common/foundation/percent_escapes.h"
#include "common/foundation/string_extensions.h"
#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/format.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_request.h"
#include "shell/context/cvn_app.h"

namespace {

std::string reportMarketHost() { return CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url(); }

// A value as one query component: "&", "=" and the rest cannot add parameters.
std::string reportValueComponent(const platform::Value& value) {
  return NSString_CvnExtension::urlEncode(value.stringValue());
}

std::string reportTextComponent(std::string_view text) { return NSString_CvnExtension::urlEncode(text); }

std::string reportWholeUrlEscaped(std::string_view url) {
  return percent_escapes::escape(url, "", "UTF-8").value_or(std::string(url));
}

}  // namespace

ReportManager& ReportManager::sharedSingleton() {
  static ReportManager* manager = new ReportManager();
  return *manager;
}

std::string ReportManager::downloadReportUrl(const platform::Value& report, bool withPosition) {
  const platform::Value screen = report["r.s"];
  const std::int64_t source = screen.isNil() ? 0 : screen.integerValue();
  if (source != 0 && source != 1) return {};
  const CvnApp& app = CvnApp::currentApp();
  std::string url = reportMarketHost() + "/count?t=ad&appid=" + reportValueComponent(report["r.a"]) +
                    (source == 1 ? "&source=corvaneDetail" : "&source=corvaneList") +
                    "&deviceuid=" + reportTextComponent(app.deviceID()) + "&enable=" + reportValueComponent(report["r.su"]) +
                    "&dv=" + reportTextComponent(app.systemVersion()) + "&idfa=" + reportTextComponent(app.advertisingIdentifier());
  if (withPosition) url += "&pos=" + reportValueComponent(report["r.pos"]);
  return url;
}

void ReportManager::addDownloadReportItemPos(const platform::Value& report) {
  std::string url = downloadReportUrl(report, true);
  if (!url.empty()) send(url);
}

void ReportManager::addDownloadReportItem(const platform::Value& report) {
  std::string url = downloadReportUrl(report, false);
  if (!url.empty()) send(url);
}

void ReportManager::addClickHotWordReportItem(std::string_view hotWordId) {
  // Escaped here and once more by the sender: the report server reads the id escaped twice.
  postReportFromURL(reportWholeUrlEscaped(reportMarketHost() + "/HotSearchClick?id=" + std::string(hotWordId)));
}

void ReportManager::addClickAlbumReportItem(int albumId, std::string_view albumSource) {
  send(reportMarketHost() + "/click?type=album&src=" + reportTextComponent(albumSource) + "&albumid=" + std::to_string(albumId));
}

void ReportManager::addClickAppIdReport(std::string_view appId) {
  send(reportMarketHost() + "/click?type=app&src=corvaneRec&appid=" + reportTextComponent(appId));
}

void ReportManager::postReportFromURL(std::string_view url, const std::optional<platform::Dictionary>& userInfo) {
  send(reportWholeUrlEscaped(url), userInfo.value_or(platform::Dictionary{}));
}

void ReportManager::readWillReportArrary() { std::lock_guard lock(dataLocker_); }

void ReportManager::writeReportArrayToFile() { std::lock_guard lock(dataLocker_); }

void ReportManager::autoReport() { std::lock_guard lock(dataLocker_); }

void ReportManager::receiveReportReturn() { std::lock_guard lock(dataLocker_); }

std::size_t ReportManager::pendingReportCount() {
  std::lock_guard lock(dataLocker_);
  return arrReportList_ ? arrReportList_->size() : 0;
}

void ReportManager::reportInTimer() {
  if (pendingReportCount() > 0) autoReport();
}

void ReportManager::send(const std::string& url, const platform::Dictionary& userInfo) {
  if (reportMarketHost().empty()) return;
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
  if (!userInfo.empty()) request->setUserInfo(userInfo);
  platform::HttpRequestOptions& options = request->options();
  options.timeoutSeconds = kTimeoutSeconds;
  options.retriesOnTimeout = 0;
  options.textEncoding = "UTF-8";
  options.persistentConnection = false;
  // The request keeps itself until it ends; the answer is not read.
  request->start();
}

std::string kAppCPA::reportUrl(std::string_view key) {
  if (key.empty()) return {};
  const CvnApp& app = CvnApp::currentApp();
  std::string device = app.deviceID();
  for (std::size_t at = device.find('|'); at != std::string::npos; at = device.find('|', at + 3)) {
    device.replace(at, 1, "%7C");
  }
  return platform::format(CommomURL::sharedMyURL().get_Start_Url(),
                          {std::string(key), static_cast<std::int64_t>(app.appId()), device, app.pureWifiMacAddress(),
                           app.appInternalVersion(), app.systemVersion(), app.deviceModel(), app.systemVersion(),
                           app.advertisingIdentifier()});
}

void kAppCPA::start() {
  if (platform::UserDefaults::standard().integerForKey(kDefaultsKey) != 0) return;
  std::string url = reportUrl(CvnApp::currentApp().infoValue(kKeySetting).stringValue());
  if (url.empty() || CommomURL::sharedMyURL().get_Start_Url().empty()) return;
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
  request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
  request->onFinished([](platform::HttpRequest& answered) {
    if (answered.response().status != 200) return;
    platform::UserDefaults::standard().setInteger(1, kDefaultsKey);
    platform::UserDefaults::standard().synchronize();
  });
  request->start();
}
