#pragma once
// The posts to the open platforms, each the application's own request to the platform's host:
// - Sina Weibo: "statuses/update.json" under "/2/" as a form, or "statuses/upload.json" as a
//   multipart body with the picture "pic", carrying "source", "uid", "access_token" and "status";
// - Tencent Weibo: "t/add_pic" under the API base, multipart with the picture file "pic", the
//   platform's public fields (app key, token, user id, OAuth version) and the publish fields;
// - QQ Space: the QQ Connect share ("share/add_share"), a form with the token, app id, user id and
//   the share's fields.
// Each outcome goes out through SDKUtility as the platform's answer gives it. The token travels
// only in the request's body, never in an address or the log.
//
// Main thread only. The returned request is the one under way; dropping it does not stop it.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class HttpRequest;
}

struct QQSpaceShare {
  std::string title;
  std::string url;
  std::string comment;
  std::string summary;
  std::string images;
  std::string site;
  std::string fromUrl;
};

namespace share_posts {

// Null when there is no login to post with (a login that expired shows "请重新登录！" and reports a
// failed login).
std::shared_ptr<platform::HttpRequest> postSinaWeibo(const std::string& text, const std::optional<platform::Data>& picture);
// picturePath: the picture file the post carries.
std::shared_ptr<platform::HttpRequest> postTencentWeibo(const std::string& text, const std::string& picturePath);
std::shared_ptr<platform::HttpRequest> postQQSpace(const QQSpaceShare& share);

// The Tencent Weibo SDK's return code for an answer: 1 for a published post ("ret" 0), otherwise
// the answer's "errcode".
int tencentWeiboReturnCode(const platform::Value& answer);
// What an answer of each platform makes of the post; null answer: no answer, or not JSON.
void handleSinaWeiboAnswer(int httpStatus, const platform::Value& answer);
void handleTencentWeiboAnswer(const platform::Value& answer);
void handleQQSpaceAnswer(const platform::Value& answer);

}  // namespace share_posts
