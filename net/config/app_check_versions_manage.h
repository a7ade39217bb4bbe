#pragma once
// The version manifest: a small JSON object on the configuration host that says which of the
// application's server lists changed ("a.v" the newest application version, "p.v" the version of the
// push-message list). `appCheckVersionsManage` asks for it at most once every 10 s, keeps the last
// one and announces it as "onVersionListDidUpdate.notification"; a turn later the lists that depend
// on it check their keys. `appUpdateCheckHelper` turns "a.v" into the settings store's newest
// version and, when that is newer than the running one, fetches the application-update message and
// hands it to the message center ("hasNewAppVersionMessage.notification").
//
// An answer that is not a JSON object (an array, a number, an error page) is refused with a log
// line and changes nothing. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"

class appCheckVersionsManage final : public kHttpRequestDelegate {
 public:
  static constexpr const char* kDidUpdateNotification = "onVersionListDidUpdate.notification";
  static constexpr double kMinimumCheckInterval = 10;

  static appCheckVersionsManage& sharedSingleton();
  appCheckVersionsManage() = default;
  ~appCheckVersionsManage() override;

  void checkUpdate();
  const platform::Value& lastVersionsInfo() const { return lastVersionsInfo_; }
  bool isCheckUpdateing() const { return isCheckUpdateing_; }
  std::string getCheckVersionsUrl() const;
  void onDelayUpdateOther();

 private:
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void endRequest(kHttpRequest& request);

  bool isCheckUpdateing_ = false;
  platform::Value lastVersionsInfo_;
  std::optional<double> lastCheckUpdateTime_;
  std::shared_ptr<httpRequestWithASI> request_;
};

class appUpdateCheckHelper final : public kHttpRequestDelegate {
 public:
  static constexpr const char* kHasNewAppVersionMessageNotification = "hasNewAppVersionMessage.notification";
  static constexpr const char* kCheckHasNewAppVersionNotification = "onCheckHasNewAppVersion.notification";
  static constexpr std::int32_t kUpdateRequestTag = 1;

  static appUpdateCheckHelper& sharedSingleton();
  // A version as the application compares them: one to four numbers of at most 8 digits, separated
  // by dots. A manifest's "a.v" of any other form is refused with a log line: stored, it would be
  // compared as garbage.
  static bool isVersionText(std::string_view version);
  appUpdateCheckHelper();
  ~appUpdateCheckHelper() override;

  void checkIsNeedUpdate();
  void onCheckUpdate(const platform::Value& manifest);
  void onCheckHasNewAppversion();
  void doUpdateWithUpdateInfo(const platform::Value& message);
  void dwonloadUrl(const std::string& url, std::int32_t tag, const platform::Value& userinfo);
  bool isCheckUpdateWithVersionsManage() const { return isCheckUpdateWithVersionsManage_; }
  bool isCheckUpdateIng() const { return isCheckUpdateIng_; }

 private:
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void endRequest(kHttpRequest& request);

  bool isCheckUpdateWithVersionsManage_ = false;
  bool isCheckUpdateIng_ = false;
  std::shared_ptr<httpRequestWithASI> request_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};

// The fields of an application-update message.
namespace appUpdateMessageItemHelper {
platform::Value titles(const platform::Value& message);
platform::Value contents(const platform::Value& message);
platform::Value languageIndexs(const platform::Value& message);
}  // namespace appUpdateMessageItemHelper
