#include "messages/share/share_posts.h"

#include <utility>

#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "platform/foundation/json.h"
#include "platform/net/http_request.h"
#include "platform/ui/alert_view.h"

using platform::OpenPlatformKind;

namespace share_posts {

namespace {

constexpr const char* kPostTokenRejectedDomain = "AccessToken 失效";

void showPostMessageBox(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<platform::AlertView>(title, message, platform::DelegateRef<platform::AlertViewDelegate>{},
                                                     std::string("确定"));
  alert->show();
}

// The answer's JSON; nil when there was none or it is not JSON.
platform::Value postAnswerOf(const platform::HttpRequest& request) {
  const std::optional<std::string> text = request.response().text();
  return text ? platform::parseJSON(*text) : platform::Value();
}

bool isAnswerNumber(const platform::Value& answer, const char* key, long long number) {
  return answer[key].isNumber() && answer[key].integerValue() == number;
}

std::shared_ptr<platform::HttpRequest> startedPost(std::shared_ptr<platform::HttpRequest> request,
                                               std::function<void(platform::HttpRequest&)> onAnswer,
                                               std::function<void()> onNoAnswer) {
  request->options().method = "POST";
  request->options().cachePolicy = platform::CachePolicy::ignoreCache;
  request->onFinished(std::move(onAnswer));
  request->onFailed([onNoAnswer = std::move(onNoAnswer)](platform::HttpRequest&) { onNoAnswer(); });
  request->start();
  return request;
}

}  // namespace

std::shared_ptr<platform::HttpRequest> postSinaWeibo(const std::string& text, const std::optional<platform::Data>& picture) {
  const std::optional<platform::OpenPlatformToken> login = ShareLogins::token(OpenPlatformKind::SinaWeibo);
  if (!login || login->accessToken.empty()) return nullptr;
  if (!ShareLogins::isBound(OpenPlatformKind::SinaWeibo)) {
    showPostMessageBox("", "请重新登录！");
    SDKUtility::authWeiboFailed();
    return nullptr;
  }
  const bool withPicture = picture && !picture->empty();
  auto request = platform::HttpRequest::create(share_settings::sinaWeiboApiHost() + "/2/" +
                                               (withPicture ? "statuses/upload.json" : "statuses/update.json"));
  platform::HttpRequestOptions& options = request->options();
  options.addFormField("source", share_settings::appKey(OpenPlatformKind::SinaWeibo));
  options.addFormField("uid", share_settings::sinaOfficialAccountId());
  options.addFormField("access_token", login->accessToken);
  options.addFormField("status", text);
  if (withPicture) options.addFileData("pic", *picture, "pic.png", "image/png");
  return startedPost(
      std::move(request),
      [](platform::HttpRequest& answered) { handleSinaWeiboAnswer(answered.response().status, postAnswerOf(answered)); },
      [] { SDKUtility::authWeiboFailed(); });
}

void handleSinaWeiboAnswer(int httpStatus, const platform::Value& answer) {
  // A refused request asks the person to bind again, as a failed login does.
  if (httpStatus < 200 || httpStatus >= 300) return SDKUtility::authWeiboFailed();
  if (answer.isDictionary()) return SDKUtility::sendWeiboSucceeded();
  // An answer that is no status leaves the post unconfirmed: the composer hears it failed rather
  // than waiting on.
  SDKUtility::sendWeiboFailed();
}

std::shared_ptr<platform::HttpRequest> postTencentWeibo(const std::string& text, const std::string& picturePath) {
  const platform::OpenPlatformToken login = ShareLogins::token(OpenPlatformKind::TencentWeibo).value_or(platform::OpenPlatformToken{});
  auto request = platform::HttpRequest::create(share_settings::tencentWeiboApiHost() + "/api/t/add_pic");
  platform::HttpRequestOptions& options = request->options();
  options.addFormField("oauth_consumer_key", share_settings::appKey(OpenPlatformKind::TencentWeibo));
  options.addFormField("access_token", login.accessToken);
  options.addFormField("openid", login.userId);
  options.addFormField("oauth_version", "2.a");
  options.addFormField("scope", "all");
  options.addFormField("format", "json");
  options.addFormField("content", text);
  options.addFormField("clientip", "CLIENTIP");
  options.addFormField("jing", "");
  options.addFormField("wei", "");
  options.addFormField("syncflag", "0");
  options.addFile("pic", picturePath);
  return startedPost(
      std::move(request), [](platform::HttpRequest& answered) { handleTencentWeiboAnswer(postAnswerOf(answered)); },
      [] { handleTencentWeiboAnswer(platform::Value()); });
}

int tencentWeiboReturnCode(const platform::Value& answer) {
  if (isAnswerNumber(answer, "ret", 0)) return 1;
  return answer["errcode"].isNumber() ? static_cast<int>(answer["errcode"].integerValue()) : 0;
}

void handleTencentWeiboAnswer(const platform::Value& answer) {
  if (!answer.isDictionary()) return SDKUtility::sendWeiboFailed();
  if (isAnswerNumber(answer, "ret", 3) && isAnswerNumber(answer, "errcode", 101)) {
    ShareLogins::clear(OpenPlatformKind::TencentWeibo);
    showPostMessageBox("提示", "密码有误");
    return SDKUtility::sendWeiboFailed();
  }
  const int code = tencentWeiboReturnCode(answer);
  if (code == 1) return SDKUtility::sendWeiboSucceeded();
  if (code == 36 || code == 37 || code == 38 || code == 40) {
    ShareLogins::clear(OpenPlatformKind::TencentWeibo);
    showPostMessageBox("提示", "Token 失效");
    return SDKUtility::sendWeiboFailed(kShareTokenRejectedCode, kPostTokenRejectedDomain);
  }
  SDKUtility::sendWeiboFailed();
}

std::shared_ptr<platform::HttpRequest> postQQSpace(const QQSpaceShare& share) {
  const platform::OpenPlatformToken login = ShareLogins::token(OpenPlatformKind::QQSpace).value_or(platform::OpenPlatformToken{});
  auto request = platform::HttpRequest::create(share_settings::qqShareAddress());
  platform::HttpRequestOptions& options = request->options();
  options.addFormField("access_token", login.accessToken);
  options.addFormField("oauth_consumer_key", share_settings::qqConnectAppId());
  options.addFormField("openid", login.userId);
  options.addFormField("title", share.title);
  options.addFormField("url", share.url);
  options.addFormField("comment", share.comment);
  options.addFormField("summary", share.summary);
  options.addFormField("images", share.images);
  options.addFormField("format", "json");
  options.addFormField("type", "4");
  options.addFormField("site", share.site);
  options.addFormField("fromurl", share.fromUrl);
  options.addFormField("nswb", "1");
  return startedPost(
      std::move(request), [](platform::HttpRequest& answered) { handleQQSpaceAnswer(postAnswerOf(answered)); },
      [] { handleQQSpaceAnswer(platform::Value()); });
}

void handleQQSpaceAnswer(const platform::Value& answer) {
  // No answer leaves the share unconfirmed: the composer hears it failed rather than waiting on.
  if (!answer.isDictionary() || !answer["ret"].isNumber()) return SDKUtility::sendWeiboFailed();
  const long long code = answer["ret"].integerValue();
  if (code == 0) return SDKUtility::sendWeiboSucceeded();
  if (code == -9035 || code == -9033 || code == -9030) {
    ShareLogins::clear(OpenPlatformKind::QQSpace);
    return SDKUtility::sendWeiboFailed(kShareTokenRejectedCode, kPostTokenRejectedDomain);
  }
  SDKUtility::sendWeiboFailed();
}

}  // namespace share_posts
