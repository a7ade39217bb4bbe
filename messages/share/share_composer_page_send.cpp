// The composer's sending, the outcomes it hears and its closing.

#include <utility>

#include "common/foundation/cvn_network.h"
#include "common/helpers/common.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/share_composer_page.h"
#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_posts.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "shell/outside/cvn_share_callbacks.h"

using platform::OpenPlatformKind;

namespace {

// A given picture is cached under the name it came with; a loaded one under the name it was loaded
// by, the default name standing for the application's own picture.
std::string composerCachePath(const ShareComposerInfo& info) {
  if (info.image || info.imageName != kShareDefaultImageName) return shareCachePath(info.imageName);
  return shareCachePath("sharebattery.jpg");
}

}  // namespace

void kDailyAppSharePageViewController::sendMicroblogging() {
  if (!CvnNetwork::isNetEnable()) {
    kAppToastView::showText(platform::localizedString("share_net_work_tip"));
    return;
  }
  bodyTextView_->resignFirstResponder();
  const auto kind = static_cast<OpenPlatformKind>(info_.microblogClass);
  if (kind == OpenPlatformKind::SinaWeibo && !ShareLogins::isBound(kind)) {
    SDKUtility::connect2OpenPlatform(kind);
    return;
  }
  if (kind == OpenPlatformKind::TencentWeibo && (!ShareLogins::isBound(kind) || ShareLogins::clearIfExpired(kind))) {
    SDKUtility::connect2OpenPlatform(kind);
    return;
  }
  if (kind == OpenPlatformKind::QQSpace && !ShareLogins::isBound(kind)) {
    SDKUtility::loginQQSpace({"get_simple_userinfo", "add_share"});
    return;
  }
  if (info_.microblogClass < 1 || info_.microblogClass > 3) return;
  postRequest_ = postToPlatform(kind);
  if (!postRequest_) return;
  sending_ = true;
  activityView_->setHidden(false);
  activityView_->startAnimating();
  confirmButton_->setEnabled(false);
}

std::shared_ptr<platform::HttpRequest> kDailyAppSharePageViewController::postToPlatform(OpenPlatformKind kind) {
  if (kind == OpenPlatformKind::SinaWeibo) return postSinaWeibo();
  if (kind == OpenPlatformKind::TencentWeibo) return postTencentWeibo();
  return share_posts::postQQSpace({info_.title, info_.url, bodyTextView_->text(), info_.appName, info_.imageUrl,
                                   info_.siteName, info_.siteFromUrl});
}

// The picture given with the share as it came, not the preview a landscape capture was turned for;
// else the cached file's picture, sent as the post's PNG like a given one.
std::shared_ptr<platform::HttpRequest> kDailyAppSharePageViewController::postSinaWeibo() {
  std::shared_ptr<const platform::Image> image = info_.image;
  if (!image) {
    if (std::optional<platform::Data> cached = platform::files::readFile(composerCachePath(info_))) {
      image = platform::ImageCache::decodeWithinLimit(*cached);
    }
  }
  return share_posts::postSinaWeibo(bodyTextView_->text(), image ? image->pngData() : std::nullopt);
}

std::shared_ptr<platform::HttpRequest> kDailyAppSharePageViewController::postTencentWeibo() {
  const std::string path = composerCachePath(info_);
  if (!platform::files::exists(path) && previewImage_) {
    if (auto png = previewImage_->pngData()) {
      platform::files::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    }
  }
  return share_posts::postTencentWeibo(bodyTextView_->text(), path);
}

void kDailyAppSharePageViewController::weiboNotify(const platform::Notification& notification) {
  const int weiboClass = notification.userInfo.at(CvnShareCallbacks::kWeiboClassKey).intValue();
  const bool succeeded = notification.userInfo.at(CvnShareCallbacks::kWeiboStatusKey).boolValue();
  const std::string word = info_.microblogClass == 3 ? "腾讯空间" : "微博";
  if (weiboClass == 2) {
    showPostOutcome(succeeded, notification);
  } else if (weiboClass == 1) {
    if (info_.microblogClass == 1) SDKUtility::closeOpenPlatform();
    kAppToastView::showText(word + (succeeded ? " 认证成功" : " 认证失败, 请重新绑定"));
    updateConfirmButtonStatus();
  }
  finishSending();
}

void kDailyAppSharePageViewController::showPostOutcome(bool succeeded, const platform::Notification& notification) {
  std::string text = std::string(info_.microblogClass == 3 ? "腾讯空间" : "微博") + "\n分享";
  if (succeeded) {
    text += "成功";
    statusCode_ = 0;
  } else {
    auto code = notification.userInfo.find(kShareErrorCodeKey);
    if (code != notification.userInfo.end() && code->second.intValue() == kShareTokenRejectedCode) {
      text += "失败, AcessToken失效！ 请重新绑定";
      if (info_.microblogClass >= 2 && info_.microblogClass <= 3) {
        ShareLogins::clear(static_cast<OpenPlatformKind>(info_.microblogClass));
      }
    } else {
      text += "失败";
    }
    statusCode_ = 2;
  }
  kAppToastView::showText(text);
  removeSelfView();
}

// Whatever the outcome, the spinner stops and the send button takes taps again.
void kDailyAppSharePageViewController::finishSending() {
  sending_ = false;
  activityView_->stopAnimating();
  activityView_->setHidden(true);
  confirmButton_->setEnabled(true);
}

void kDailyAppSharePageViewController::backwordButtonAction() {
  statusCode_ = 1;
  if (common::isIos7()) platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
  removeSelfView();
}

void kDailyAppSharePageViewController::removeSelfView() {
  if (closed_) return;
  closed_ = true;
  observations_.clear();
  // The keyboard goes with the page.
  bodyTextView_->resignFirstResponder();
  std::shared_ptr<platform::View> root = view();
  platform::Rect frame = root->frame();
  frame.origin.x += platform::Screen::main().bounds().size.width;
  platform::View::animate(0.3, 0, {}, [root = root.get(), frame] {
    root->setFrame(frame);
    root->setAlpha(0);
  }, [weakRoot = std::weak_ptr<platform::View>(root)](bool) {
    if (auto view = weakRoot.lock()) view->removeFromSuperview();
  });
  // The page lives on to report; the operation that holds it hears of the close first, since the
  // report may end the share and with it the operation.
  auto keepAlive = shared_from_this();
  Callback callback = std::move(callback_);
  callback_ = nullptr;
  std::function<void()> onRemove = std::move(onRemove_);
  onRemove_ = nullptr;
  if (onRemove) onRemove();
  if (callback) callback(statusCode_);
}

void kDailyAppSharePageViewController::beginAppearance() {
  std::shared_ptr<platform::View> root = view();
  const platform::Rect home = root->frame();
  platform::Rect start = home;
  start.origin.x += platform::Screen::main().bounds().size.width;
  root->setFrame(start);
  root->setAlpha(0);
  platform::View::animate(0.3, 0, {}, [root, home] {
    root->setFrame(home);
    root->setAlpha(1);
  });
}
