#pragma once
// The WeChat item of the module grid (module 10): its configuration from the configuration host
// (show flag, campaign window, icon, name, campaign page) and the answers the grid, the module list
// and the "more" tab read of it. The last accepted answer survives launches in the user defaults
// ("lastWeChatData"), as does the "opened since this campaign began" flag ("isClickWeChat"); the
// 8-hour spacing of the requests holds for one run only.
//
// A failed request clears the request-under-way flag, so a later call can ask again (the spacing
// still holds). Answers that are not a JSON object of string values are dropped and the stored
// answer stays. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class WeChatShowData final : private kHttpRequestDelegate {
 public:
  static constexpr const char* kLastDataKey = "lastWeChatData";
  static constexpr const char* kIsClickKey = "isClickWeChat";
  static constexpr const char* kRefreshNotification = "refresh_data_of_weichat";
  static constexpr const char* kDefaultName = "人工答疑";
  static constexpr const char* kAccountName = "corvane";
  static constexpr const char* kDefaultIcon = "appmodule_weChat.png";
  static constexpr std::int32_t kRequestTag = 1;
  static constexpr double kRequestSpacingSeconds = 28800;

  static WeChatShowData& sharedSingleton();
  ~WeChatShowData() override;

  void requestWechatItemInfo();
  bool isShowWeChatItem() const;
  bool isHaveActivity() const;
  bool isShowRedBadgeOnMore() const { return isHaveActivity() && !isClick(); }
  std::string getWeChatItemName() const;
  std::optional<std::string> getIconURL() const;
  // The cached icon, decoded no larger than it covers `drawn` pixels, else the built-in one.
  std::shared_ptr<platform::Image> getWeChatIconImage(platform::PixelSides drawn) const;
  std::optional<std::string> getWeChatItemActivityURL() const;
  bool isClick() const;
  void setIsClick(bool clicked);
  static bool dataDicIsLegal(const platform::Value& answer);

  const platform::Value& weChatData() const { return weChatData_; }
  bool isRequesting() const { return isRequesting_; }
  // Takes an answer body as the request's answer would (for the request and its tests).
  void acceptAnswerText(const std::string& text);

 private:
  friend class platform::Singleton<WeChatShowData>;
  WeChatShowData();
  std::optional<std::string> dataText(const char* key) const;
  std::string requestUrl() const;
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;

  platform::Value weChatData_;
  std::optional<double> lastRequestTime_;
  bool isRequesting_ = false;
  std::shared_ptr<httpRequestWithASI> request_;
};
