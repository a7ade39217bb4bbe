/*
 * Carries a share to its target and turns each outcome into one of the share_status values. The
 * open platforms go through a composer page laid over the window, the chat app and short messages
 * through a system service that answers later, and Facebook and Twitter through a web address
 * whose result is known at once. For the late answers, process-wide listeners hold the callback
 * until the answer comes, so they must be registered before the request is sent. The manager at
 * the end finds a target by its name.
 */
#include "messages/share/share_operations.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/foundation/string_extensions.h"
#include "messages/share/share_composer_page.h"
#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/singleton.h"
#include "platform/graphics/image.h"
#include "platform/services/cookie_store.h"
#include "platform/services/message_composer.h"
#include "platform/net/server_hosts.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

using platform::OpenPlatformKind;

// --- Composer targets -----------------------------------------------------------------------------

void CvnShareComposerOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                              const std::shared_ptr<platform::ViewController>& /*controller*/,
                                              CvnShareOperationCallback callback) {
  ShareComposerInfo info = ShareComposerInfo::forShare(*data, pageTitle_, static_cast<int>(kind_));
  // One target shows one page at a time: a page still open from an earlier share is taken off the
  // screen before its replacement is made.
  if (sharePage_) sharePage_->view()->removeFromSuperview();
  sharePage_ = kDailyAppSharePageViewController::create(std::move(info), std::move(callback));
  // The page holds this handler, so a shared pointer to itself in it would keep the page alive for
  // good; hence the weak one. The comparison keeps a late removal of an older page from dropping
  // the newer page now in sharePage_.
  sharePage_->setOnRemoveSelfView([this, page = std::weak_ptr(sharePage_)] {
    if (page.lock() == sharePage_) sharePage_.reset();
  });
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  // Without a key window, the first window serves.
  if (!window && !platform::Window::windows().empty()) window = platform::Window::windows().front();
  if (window) {
    // The page frames itself over the whole screen.
    window->addSubview(sharePage_->view());
    // The view goes straight into the window and no controller presents the page, so its
    // appearance is started by hand, after the view is in place.
    sharePage_->beginAppearance();
  }
}

CvnShareSinaWeiboOperation::CvnShareSinaWeiboOperation()
    : CvnShareComposerOperation("新浪微博分享", OpenPlatformKind::SinaWeibo) {}

bool CvnShareSinaWeiboOperation::isAccountBinded() const { return ShareLogins::isBound(OpenPlatformKind::SinaWeibo); }

// Binding opens the login page even when an account is bound, unlike Tencent Weibo, where a bound
// account is left as it is.
void CvnShareSinaWeiboOperation::bindAccount(bool bind) {
  if (bind) SDKUtility::connect2OpenPlatform(OpenPlatformKind::SinaWeibo);
  else ShareLogins::clear(OpenPlatformKind::SinaWeibo);
}

CvnShareTencentWeiboOperation::CvnShareTencentWeiboOperation()
    : CvnShareComposerOperation("腾讯微博分享", OpenPlatformKind::TencentWeibo) {}

bool CvnShareTencentWeiboOperation::isAccountBinded() const {
  return ShareLogins::isBound(OpenPlatformKind::TencentWeibo);
}

// Binding while bound does nothing, and isAccountBinded does not look at the expiry for this
// platform. To change accounts, unbind first.
void CvnShareTencentWeiboOperation::bindAccount(bool bind) {
  if (!bind) ShareLogins::clear(OpenPlatformKind::TencentWeibo);
  else if (!isAccountBinded()) SDKUtility::connect2OpenPlatform(OpenPlatformKind::TencentWeibo);
}

CvnShareQQSpaceOperation::CvnShareQQSpaceOperation() : CvnShareComposerOperation("QQ空间分享", OpenPlatformKind::QQSpace) {}

bool CvnShareQQSpaceOperation::isAccountBinded() const { return ShareLogins::isBound(OpenPlatformKind::QQSpace); }

// Unbinding takes two steps, because the login lives in two places: the stored token and the
// cookies the QQ web pages left behind. With the cookies kept, the web login could still recognise
// the former user.
void CvnShareQQSpaceOperation::bindAccount(bool bind) {
  if (bind) {
    SDKUtility::loginQQSpace({"get_simple_user_info", "add_share"});
    return;
  }
  ShareLogins::clear(OpenPlatformKind::QQSpace);
  // Cookie domains are kept in lower case.
  std::string domain = SDKUtility::qqCookieDomain();
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can have.
  std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return std::tolower(c); });
  platform::CookieStore& cookies = platform::CookieStore::shared();
  for (const platform::HttpCookie& cookie : cookies.cookies()) {
    // The whole domain is compared, so cookies of other hosts, subdomains included, stay.
    if (cookie.domain == domain) cookies.deleteCookie(cookie);
  }
}

// --- Chat app -------------------------------------------------------------------------------------

namespace {

// Hears the chat app's answer to the share in flight, passing its content requests on to the
// application's own handler, which it puts back once the answer came.
class ShareChatAnswer : public platform::ChatAppHandler {
 public:
  // Call before sending the request, so that an answer finds the callback in place.
  void await(CvnShareOperationCallback callback) {
    platform::ChatApp& chat = platform::ChatApp::shared();
    // When a second share starts before the first is answered, this object is already the handler.
    // Recording itself as the previous one would make chatAppRequestsContent call itself without
    // end.
    if (chat.handler() != this) previous_ = chat.handler();
    pending_ = std::move(callback);
    chat.setHandler(this);
  }
  void chatAppRequestsContent(const platform::ChatContentRequest& request) override {
    if (previous_) previous_->chatAppRequestsContent(request);
  }
  void chatAppResponded(const platform::ChatSendResponse& response) override {
    // The application's handler goes back first, so a callback that starts another share finds the
    // normal state and await can record that handler again.
    platform::ChatApp::shared().setHandler(previous_);
    if (previous_) previous_->chatAppResponded(response);
    // The callback is taken out and the member emptied before the call, since a moved-from
    // std::function has no certain content. It also lets the callback start a new share without
    // its pending callback being wiped afterwards.
    CvnShareOperationCallback callback = std::move(pending_);
    pending_ = nullptr;
    // 0 is sent and -2 is cancelled; any other code is a failure, such as the 1 that sendToChatApp
    // passes in for a refused request.
    const int status = response.errorCode == 0    ? share_status::kSent
                       : response.errorCode == -2 ? share_status::kCancelled
                                                  : share_status::kFailed;
    if (callback) callback(status);
  }

 private:
  platform::ChatAppHandler* previous_ = nullptr;  // not owned: the application's process-wide handler
  CvnShareOperationCallback pending_;
};

// The chat app is given a bare pointer to this object, so it has to outlive every share, hence a
// single one for the process.
ShareChatAnswer& shareChatAnswer() { return platform::Singleton<ShareChatAnswer>::get("share.ShareChatAnswer"); }

// A missing image, or one that cannot be written as PNG, gives empty data and does not stop the
// share.
platform::Data shareImageBytes(const std::shared_ptr<const platform::Image>& image) {
  if (!image) return {};
  return image->pngData().value_or(platform::Data());
}

void sendToChatApp(const CvnShareData& data, platform::ChatScene scene, const char* missingLine,
                   CvnShareOperationCallback callback) {
  platform::ChatApp& chat = platform::ChatApp::shared();
  // A missing app and one too old for the interface are reported alike, at once and before any
  // handler is changed.
  if (!chat.isAppInstalled() || !chat.isAPISupported()) {
    platform::log("share", missingLine);
    callback(share_status::kTargetAppMissing);
    return;
  }
  shareChatAnswer().await(callback);
  if (!chat.sendRequest(weChatShareRequest(data, scene))) {
    // A refused request gets no answer from the app, so one is made up here. It takes the normal
    // way back: the handler is restored, the application's handler is told, and the callback
    // receives kFailed.
    shareChatAnswer().chatAppResponded({1, "refused"});
  }
}

}  // namespace

// Builds either a picture message or a link message. Title, description and thumbnail are common
// to both.
platform::ChatSendRequest weChatShareRequest(const CvnShareData& data, platform::ChatScene scene) {
  platform::ChatSendRequest request;
  request.scene = scene;
  request.message.title = data.title;
  request.message.description = data.body;
  // The full image stands in when there is no separate thumbnail.
  request.message.thumbnail = shareImageBytes(data.thumbImage ? data.thumbImage : data.image);
  // Picture bytes win over any link: the request returns here and the addresses are not looked at.
  if (data.imageData && !data.imageData->empty()) {
    request.message.object = platform::ChatImageObject{*data.imageData};
    return request;
  }
  std::string url;
  // The official site, when asked for, falls back to the share's own address. Without that flag
  // the own address is used; if there is none, a Timeline post links to the product's home page,
  // while a Session message keeps an empty link.
  if (data.useWXOfficialWebSiteURL) url = data.urlOfficialWebSite.value_or(data.url.value_or(""));
  else if (data.url) url = *data.url;
  else if (scene == platform::ChatScene::Timeline) url = share_settings::productHomePage();
  request.message.object = platform::ChatAppExtendObject{url, {}, {}};
  return request;
}

void CvnShareWeiXinOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                            const std::shared_ptr<platform::ViewController>&,
                                            CvnShareOperationCallback callback) {
  sendToChatApp(*data, platform::ChatScene::Session, "weixin is not installed!", std::move(callback));
}

void CvnShareWeChatFriendOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                                  const std::shared_ptr<platform::ViewController>&,
                                                  CvnShareOperationCallback callback) {
  sendToChatApp(*data, platform::ChatScene::Timeline, "weixin is not installed or not support post to moments!",
                std::move(callback));
}

// --- Short message --------------------------------------------------------------------------------

namespace {

class ShareMessageComposerDelegate : public platform::MessageComposerDelegate {
 public:
  void begin(std::shared_ptr<platform::MessageComposer> composer, CvnShareOperationCallback callback) {
    // Holding the composer keeps it alive after shareWithData returns, until the person has
    // finished with it.
    composer_ = std::move(composer);
    callback_ = std::move(callback);
    composer_->setDelegate(this);
  }
  void messageComposerDidFinish(platform::MessageComposer& composer, platform::MessageComposeResult result) override {
    composer.dismiss(true);
    composer.setDelegate(nullptr);
    CvnShareOperationCallback callback = std::move(callback_);
    callback_ = nullptr;
    // This may release the last reference to the composer, so dismissing it and detaching the
    // delegate come earlier and the parameter is not touched afterwards.
    composer_.reset();
    const int status = result == platform::MessageComposeResult::Sent      ? share_status::kSent
                       : result == platform::MessageComposeResult::Cancelled ? share_status::kCancelled
                                                                             : share_status::kFailed;
    if (callback) callback(status);
  }

 private:
  std::shared_ptr<platform::MessageComposer> composer_;
  CvnShareOperationCallback callback_;
};

ShareMessageComposerDelegate& shareMessageComposerDelegate() {
  return platform::Singleton<ShareMessageComposerDelegate>::get("share.ShareMessageComposerDelegate");
}

}  // namespace

void CvnShareShortMessageOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                                  const std::shared_ptr<platform::ViewController>& controller,
                                                  CvnShareOperationCallback callback) {
  if (!platform::MessageComposer::canSendText()) {
    // A device that cannot send text answers at once with a failure, and no composer is made.
    callback(share_status::kFailed);
    return;
  }
  std::shared_ptr<platform::MessageComposer> composer = platform::MessageComposer::create();
  // Only the body text goes into the message; title, address and images are left out.
  composer->setBody(data->body);
  // The delegate is set before the composer is presented, so its result cannot be missed. The
  // pointer is copied, not moved, because the next line still needs it.
  shareMessageComposerDelegate().begin(composer, std::move(callback));
  composer->present(controller.get(), true);
}

// --- Web pages ------------------------------------------------------------------------------------

void CvnShareFacebookOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                              const std::shared_ptr<platform::ViewController>&,
                                              CvnShareOperationCallback callback) {
  // An appId of 42 gives "/app/id42?ls=1&mt=8" on the store's host. The whole address is then
  // encoded, or its "&" would end the "u" parameter of the sharer page early.
  const std::string storePage = platform::ServerHosts::shared().url(
      "appstore", "/app/id" + std::to_string(data->appId) + "?ls=1&mt=8");
  const std::string page =
      share_settings::facebookWebHost() + "/sharer/sharer.php?u=" + NSString_CvnExtension::urlEncode(storePage);
  // kSent here means that the page was opened; whether the person then posts is not reported back.
  callback(platform::UrlOpener::shared().openURL(page) ? share_status::kSent : share_status::kFailed);
}

void CvnShareTwitterOperation::shareWithData(const std::shared_ptr<CvnShareData>& data,
                                             const std::shared_ptr<platform::ViewController>&,
                                             CvnShareOperationCallback callback) {
  const std::string page =
      share_settings::twitterWebHost() + "/intent/tweet?text=" + NSString_CvnExtension::urlEncode(data->body);
  callback(platform::UrlOpener::shared().openURL(page) ? share_status::kSent : share_status::kFailed);
}

// --- The manager ----------------------------------------------------------------------------------

std::shared_ptr<CvnShareOperationManager> CvnShareOperationManager::createDefault() {
  auto manager = std::make_shared<CvnShareOperationManager>();
  manager->addOperation(std::make_shared<CvnShareSinaWeiboOperation>());
  manager->addOperation(std::make_shared<CvnShareWeiXinOperation>());
  manager->addOperation(std::make_shared<CvnShareQQSpaceOperation>());
  manager->addOperation(std::make_shared<CvnShareTencentWeiboOperation>());
  manager->addOperation(std::make_shared<CvnShareShortMessageOperation>());
  manager->addOperation(std::make_shared<CvnShareWeChatFriendOperation>());
  manager->addOperation(std::make_shared<CvnShareFacebookOperation>());
  manager->addOperation(std::make_shared<CvnShareTwitterOperation>());
  return manager;
}

// A null operation or one without a name, as the base class returns, is dropped silently. An equal
// name replaces the earlier operation, so names must differ between targets.
void CvnShareOperationManager::addOperation(std::shared_ptr<CvnShareOperation> operation) {
  if (!operation) return;
  std::string name = operation->getOperationName();
  if (name.empty()) return;
  operations_[std::move(name)] = std::move(operation);
}

void CvnShareOperationManager::removeOperationByName(const std::string& name) { operations_.erase(name); }

// Gives null for an unknown name, so callers have to check the result.
std::shared_ptr<CvnShareOperation> CvnShareOperationManager::getOperationByName(const std::string& name) const {
  auto found = operations_.find(name);
  return found == operations_.end() ? nullptr : found->second;
}
