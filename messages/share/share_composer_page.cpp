#include "messages/share/share_composer_page.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/cvn_network.h"
#include "common/helpers/common.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/share_composer_text.h"
#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/http_request.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window.h"
#include "shell/outside/cvn_share_callbacks.h"

using platform::OpenPlatformKind;

namespace {

// The page covers the whole screen; the status bar's band is drawn over its top, and the bar's
// title and buttons begin below the band.
constexpr double kComposerBarTop = 20;
constexpr double kComposerBarHeight = 44;
// Room between the counter and the lower right corner of the text it counts.
constexpr double kCounterInset = 6;

// The picture's bytes from the cache, else from its address (then written to the cache).
std::optional<platform::Data> loadComposerPicture(const std::string& cachePath, const std::string& address) {
  bool isFolder = false;
  if (platform::files::exists(cachePath, &isFolder) && !isFolder) {
    if (auto cached = platform::files::readFile(cachePath)) return cached;
  }
  std::optional<platform::Data> bytes;
  if (address.starts_with("/")) {
    bytes = platform::files::readFile(address);
  } else if (!address.empty()) {
    auto request = platform::HttpRequest::create(address);
    request->options().timeoutSeconds = 30;
    const platform::HttpResponse response = request->sendSynchronously();
    if (!response.failed() && response.isSuccessStatus()) bytes = response.body;
  }
  if (bytes && platform::ImageCache::decodeWithinLimit(*bytes)) {
    platform::files::writeAtomically(cachePath, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return bytes;
  }
  return std::nullopt;
}

std::string composerDefaultPicturePath() {
  std::string path = platform::Resources::pathForResource("sharebattery@2x", "jpg");
  return path.empty() ? platform::Resources::pathForResource("sharebattery", "jpg") : path;
}

}  // namespace

std::shared_ptr<kDailyAppSharePageViewController> kDailyAppSharePageViewController::create(ShareComposerInfo info,
                                                                                           Callback callback) {
  return std::make_shared<kDailyAppSharePageViewController>(std::move(info), std::move(callback));
}

kDailyAppSharePageViewController::kDailyAppSharePageViewController(ShareComposerInfo info, Callback callback)
    : info_(std::move(info)), callback_(std::move(callback)) {
  // Dark status-bar texts over the page while it is open.
  if (common::isIos7()) platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::Default);
}

void kDailyAppSharePageViewController::viewDidLoad() {
  std::shared_ptr<platform::View> root = view();
  root->setFrame(platform::Screen::main().bounds());
  const platform::Rect bounds = root->bounds();
  root->setBackgroundColor(platform::Color::fromWhite(245.0 / 255));
  buildBody(bounds);
  buildPreview(bounds);
  buildBars(bounds);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      CvnShareCallbacks::kWeiboNotification, nullptr,
      [this](const platform::Notification& notification) { weiboNotify(notification); }));
  textViewDidChange(*bodyTextView_);
  if (info_.image) {
    // Written to the cache under the name it was given, over what an earlier share left there
    // (the charging, weather and medal shares all give the default name), so that a post that reads
    // the cached file sends this picture.
    if (auto png = info_.image->pngData()) {
      platform::files::writeAtomically(shareCachePath(info_.imageName),
                                       std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    }
    imageIsLoaded(info_.image);
  } else {
    startImageLoad();
  }
  imageOriginFrame_ = wantToFullScreenScrollView_->frame();
  updateConfirmButtonStatus();
  std::weak_ptr<kDailyAppSharePageViewController> weak =
      std::static_pointer_cast<kDailyAppSharePageViewController>(shared_from_this());
  for (const char* notice : {platform::kKeyboardWillShowNotification, platform::kKeyboardWillHideNotification,
                             platform::kKeyboardWillChangeFrameNotification}) {
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        notice, nullptr, [weak](const platform::Notification& notification) {
          if (auto page = weak.lock()) page->keyboardWillShowOrChange(notification);
        }));
  }
  bodyTextView_->becomeFirstResponder();
}

void kDailyAppSharePageViewController::keyboardWillShowOrChange(const platform::Notification& notification) {
  const std::optional<platform::Rect> keyboard =
      platform::RectValue::from(platform::valueFor(notification.userInfo, platform::kKeyboardFrameEndUserInfoKey));
  if (!keyboard || !bodyTextViewParent_) return;
  // The keyboard's frame is in screen points; the panel's top is brought there through the window,
  // or, while the page is not in one yet (the text takes the keyboard as the page loads), through
  // the page's own frame.
  const platform::Rect panel = bodyTextViewParent_->frame();
  const std::shared_ptr<platform::View> page = view();
  const double panelTop = page->window() ? page->convertPointToView(panel.origin, nullptr).y
                                         : page->frame().origin.y + panel.origin.y;
  const double panelHeight = std::max(0.0, keyboard->origin.y - panelTop);
  const double duration =
      platform::valueFor(notification.userInfo, platform::kKeyboardAnimationDurationUserInfoKey).doubleValue();
  platform::ViewAnimationOptions options;
  options.curve = static_cast<platform::AnimationCurve>(
      platform::valueFor(notification.userInfo, platform::kKeyboardAnimationCurveUserInfoKey).intValue());
  std::shared_ptr<platform::View> panelView = bodyTextViewParent_;
  std::shared_ptr<platform::TextView> text = bodyTextView_;
  std::shared_ptr<platform::Label> counter = remainPromptLabel_;
  platform::View::animate(duration, 0, options, [panelView, text, counter, panelHeight] {
    platform::Rect resized = panelView->frame();
    resized.size.height = panelHeight;
    panelView->setFrame(resized);
    platform::Rect textFrame = text->frame();
    textFrame.size.height = std::max(0.0, panelHeight - textFrame.origin.y);
    text->setFrame(textFrame);
    // The text now reaches the panel's bottom: the counter keeps to the text's lower corner.
    platform::Rect counterFrame = counter->frame();
    counterFrame.origin.y = textFrame.maxY() - counterFrame.size.height - kCounterInset;
    counterFrame.size.width = textFrame.size.width - kCounterInset;
    counter->setFrame(counterFrame);
  });
}

void kDailyAppSharePageViewController::buildBars(const platform::Rect& bounds) {
  std::shared_ptr<platform::View> root = view();
  // The bar's picture reaches the screen's top: under the status bar's band it keeps light band
  // texts readable, and where a page hid the status bar (the wallpaper pager) the band is the bar's.
  auto bar = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("navigationviewbackground.png"));
  bar->setFrame(platform::Rect(0, 0, bounds.size.width, kComposerBarTop + kComposerBarHeight));
  bar->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  root->addSubview(bar);
  titleLabel_ = std::make_shared<platform::Label>(platform::Rect(70, kComposerBarTop, bounds.size.width - 140, kComposerBarHeight));
  titleLabel_->setText(info_.title);
  titleLabel_->setFont(platform::Font::boldSystemFont(18));
  titleLabel_->setTextColor(platform::Color::whiteColor());
  titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  titleLabel_->setBackgroundColor(platform::Color::clearColor());
  root->addSubview(titleLabel_);
  backwordButton_ = std::make_shared<platform::Button>(platform::Rect(-12, kComposerBarTop, 72, kComposerBarHeight));
  backwordButton_->setImage(platform::Image::namedOrPlaceholder("backBtnImg.png"), platform::ControlState::kNormal);
  backwordButton_->setImage(platform::Image::namedOrPlaceholder("backBtnImg_down.png"), platform::ControlState::kHighlighted);
  backwordButton_->addTarget(platform::ActionTarget(this), "backwordButtonAction",
                             [this](platform::Control&) { backwordButtonAction(); }, platform::ControlEvent::kTouchUpInside);
  root->addSubview(backwordButton_);
  confirmButton_ = std::make_shared<platform::Button>(platform::Rect(bounds.size.width - 70, kComposerBarTop + 7, 60, 30));
  // Small pictures stretched from their 3-point caps: the corners keep their shape at any size.
  confirmButton_->setBackgroundImage(
      platform::Image::namedOrPlaceholder("kAppMarketButtonDownload_Free_normal.png")->stretchable(3, 3),
      platform::ControlState::kNormal);
  confirmButton_->setBackgroundImage(
      platform::Image::namedOrPlaceholder("kAppMarketButtonDownload_Free_selected.png")->stretchable(3, 3),
      platform::ControlState::kHighlighted);
  confirmButton_->setTitle("发送", platform::ControlState::kNormal);
  confirmButton_->titleLabel().setFont(platform::Font::boldSystemFont(15));
  confirmButton_->addTarget(platform::ActionTarget(this), "sendMicroblogging",
                            [this](platform::Control&) { sendMicroblogging(); }, platform::ControlEvent::kTouchUpInside);
  root->addSubview(confirmButton_);
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(platform::Rect(150, 140, 20, 20),
                                                                    platform::ActivityIndicatorStyle::Gray);
  activityView_->setHidden(true);
  root->addSubview(activityView_);
}

void kDailyAppSharePageViewController::buildBody(const platform::Rect& bounds) {
  std::shared_ptr<platform::View> root = view();
  const double lineTop = kComposerBarTop + kComposerBarHeight;
  auto lineView = std::make_shared<platform::View>(platform::Rect(0, lineTop, bounds.size.width, 1));
  lineView->setBackgroundColor(platform::Color::fromWhite(228.0 / 255));
  root->addSubview(lineView);
  const double panelTop = lineTop + 1;
  bodyTextViewParent_ = std::make_shared<platform::View>(platform::Rect(0, panelTop, bounds.size.width, bounds.size.height - panelTop));
  bodyTextViewParent_->setBackgroundColor(platform::Color::fromWhite(245.0 / 255));
  root->addSubview(bodyTextViewParent_);
  const double textWidth = bounds.size.width - kPreviewSide - 30;
  bodyTextView_ = std::make_shared<platform::TextView>(platform::Rect(10, 10, textWidth, 150));
  bodyTextView_->setText(info_.bodyText);
  // The post opens with the cursor at its start, so that a few words typed at once come first.
  bodyTextView_->setSelectedRange({0, 0});
  bodyTextView_->setFont(platform::Font::systemFont(15));
  bodyTextView_->setTextColor(platform::Color::fromWhite(0.2));
  bodyTextView_->setBackgroundColor(platform::Color::whiteColor());
  bodyTextView_->layer().setCornerRadius(6);
  bodyTextView_->setIndicatorStyle(platform::ScrollViewIndicatorStyle::White);
  bodyTextView_->setDelegate(std::static_pointer_cast<kDailyAppSharePageViewController>(shared_from_this()));
  bodyTextViewParent_->addSubview(bodyTextView_);
  remainPromptLabel_ = std::make_shared<platform::Label>(platform::Rect(10, 166, textWidth, 20));
  remainPromptLabel_->setFont(platform::Font::systemFont(13));
  remainPromptLabel_->setTextColor(platform::Color::fromWhite(0.45));
  remainPromptLabel_->setTextAlignment(platform::TextAlignment::Right);
  remainPromptLabel_->setBackgroundColor(platform::Color::clearColor());
  bodyTextViewParent_->addSubview(remainPromptLabel_);
}

void kDailyAppSharePageViewController::startImageLoad() {
  std::string name = info_.imageName;
  std::string address = info_.imageUrl;
  if (name == kShareDefaultImageName) {
    address = composerDefaultPicturePath();
    name = "sharebattery.jpg";
  }
  const std::string cachePath = shareCachePath(name);
  std::weak_ptr<kDailyAppSharePageViewController> weakPage =
      std::static_pointer_cast<kDailyAppSharePageViewController>(shared_from_this());
  platform::DispatchQueue::global().async([cachePath, address, weakPage] {
    std::optional<platform::Data> bytes = loadComposerPicture(cachePath, address);
    std::shared_ptr<const platform::Image> image = bytes ? platform::ImageCache::decodeWithinLimit(*bytes, 2) : nullptr;
    platform::RunLoop::main().post([weakPage, image] {
      if (auto page = weakPage.lock()) page->imageIsLoaded(image);
    });
  });
}

void kDailyAppSharePageViewController::textViewDidChange(platform::TextView& view) {
  const int left = shareComposerCharactersLeft(view.text());
  textViewIsInCount_ = left >= 0;
  remainPromptLabel_->setText(shareComposerCounterText(left));
  remainPromptLabel_->setTextColor(textViewIsInCount_ ? platform::Color::fromWhite(0.45)
                                                      : platform::Color::fromRGB255(214, 64, 52));
  if (confirmButton_) updateConfirmButtonStatus();
}

const std::string& kDailyAppSharePageViewController::remainPrompt() const { return remainPromptLabel_->text(); }

bool kDailyAppSharePageViewController::hasValidLogin() const {
  if (info_.microblogClass < 1 || info_.microblogClass > 3) return false;
  return ShareLogins::isBound(static_cast<OpenPlatformKind>(info_.microblogClass));
}

void kDailyAppSharePageViewController::updateConfirmButtonStatus() {
  confirmButton_->setHidden(false);
  const bool enabled = !hasValidLogin() || (textViewIsInCount_ && previewImageIsLoaded_);
  confirmButton_->setEnabled(enabled && !sending_);
}

bool kDailyAppSharePageViewController::isConfirmEnabled() const { return confirmButton_ && confirmButton_->isEnabled(); }
