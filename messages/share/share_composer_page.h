#pragma once
// The share composer (kDailyAppSharePageViewController): the page on which a post to Sina Weibo,
// Tencent Weibo or QQ Space is written, with a counter of the characters left, the attached
// picture and its full-screen preview, a back button and a send button. Sending logs in first when
// the platform has no valid login, then posts; the outcome arrives as
// "kDailyAppSharePageNotificationForWeibo", is shown as a toast, and closes the page, which reports
// 0 (sent), 1 (back) or 2 (failed) once.
//
// The picture is read on a worker: from the local cache ("Documents/localcache/<name>"), else from
// its address (written to the cache); "_AppSelfDefaultImage" is the application's "sharebattery.jpg".
// A landscape capture (as wide as the screen is high) is redrawn turned and flipped; the preview
// shows the picture at most 320 points wide, and a tap opens it over the whole screen, where a
// picture taller than the screen scrolls from its top.
//
// The page covers the whole screen with its bar just below the status bar's band. On system 7 it
// gives the status bar its dark style as it is made, and its back button the light style again.
//
// Main thread only, but for the picture's load.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "messages/share/share_composer_info.h"
#include "platform/foundation/observer_list.h"
#include "platform/services/open_platform.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class HttpRequest;
class Image;
class ImageView;
class Label;
class ScrollView;
struct Notification;
}  // namespace platform

class kDailyAppSharePageViewController : public platform::ViewController, public platform::TextViewDelegate {
 public:
  using Callback = std::function<void(int status)>;
  // The laid-out preview's side, and the widest the preview shows a picture.
  static constexpr double kPreviewSide = 86;
  static constexpr double kPreviewWidest = 320;

  static std::shared_ptr<kDailyAppSharePageViewController> create(ShareComposerInfo info, Callback callback);
  kDailyAppSharePageViewController(ShareComposerInfo info, Callback callback);

  // Told when the page goes away (the operation's kDailyAppSharePageViewControllerRemoveSelfView:).
  void setOnRemoveSelfView(std::function<void()> onRemove) { onRemove_ = std::move(onRemove); }
  // The page slides in from the right.
  void beginAppearance();

  void viewDidLoad() override;
  void textViewDidChange(platform::TextView& view) override;
  // The text panel ends at the keyboard's top edge (the screen's bottom when it hides), moving with
  // the keyboard's own curve and duration.
  void keyboardWillShowOrChange(const platform::Notification& notification);

  void backwordButtonAction();
  void sendMicroblogging();
  // The preview's button: over the whole screen from the laid-out size, back from there.
  void wantToFullScrennDisplayPreview();

  int shareToType() const { return info_.microblogClass; }
  bool textViewIsInCount() const { return textViewIsInCount_; }
  bool previewImageIsLoaded() const { return previewImageIsLoaded_; }
  bool isConfirmEnabled() const;
  bool isSending() const { return sending_; }
  // The preview stands over the whole screen (its width is no longer the laid-out one).
  bool isPreviewFullScreen() const;
  const std::shared_ptr<const platform::Image>& previewImage() const { return previewImage_; }
  platform::TextView& bodyTextView() const { return *bodyTextView_; }
  platform::View& bodyTextPanel() const { return *bodyTextViewParent_; }
  platform::Label& remainPromptLabel() const { return *remainPromptLabel_; }
  platform::Button& confirmButton() const { return *confirmButton_; }
  platform::ScrollView& previewScrollView() const { return *wantToFullScreenScrollView_; }
  platform::ImageView& previewImageView() const { return *wantToFullScreenDisplay_; }
  platform::Button& previewImageControlButton() const { return *previewImageControlButton_; }
  const std::string& remainPrompt() const;

 private:
  void buildBars(const platform::Rect& bounds);
  void buildBody(const platform::Rect& bounds);
  void buildPreview(const platform::Rect& bounds);
  void startImageLoad();
  void imageIsLoaded(std::shared_ptr<const platform::Image> image);
  // The picture as the preview shows it: scaled down to 320 points wide when it is wider.
  static std::shared_ptr<const platform::Image> resizeImage(const std::shared_ptr<const platform::Image>& image);
  // The preview over the whole screen, and back (the design's touchesEvent).
  void showPreviewFullScreen();
  void touchesEvent();
  void setControlsTakeTouches(bool take);
  void updateConfirmButtonStatus();
  bool hasValidLogin() const;
  // The post under way, or null when none went out.
  std::shared_ptr<platform::HttpRequest> postToPlatform(platform::OpenPlatformKind kind);
  std::shared_ptr<platform::HttpRequest> postSinaWeibo();
  std::shared_ptr<platform::HttpRequest> postTencentWeibo();
  void weiboNotify(const platform::Notification& notification);
  void showPostOutcome(bool succeeded, const platform::Notification& notification);
  void removeSelfView();
  void finishSending();

  ShareComposerInfo info_;
  Callback callback_;
  std::function<void()> onRemove_;
  int statusCode_ = 0;
  bool textViewIsInCount_ = true;
  bool previewImageIsLoaded_ = false;
  bool sending_ = false;
  bool closed_ = false;
  std::shared_ptr<const platform::Image> previewImage_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> remainPromptLabel_;
  std::shared_ptr<platform::Button> backwordButton_;
  std::shared_ptr<platform::Button> confirmButton_;
  std::shared_ptr<platform::View> bodyTextViewParent_;
  std::shared_ptr<platform::TextView> bodyTextView_;
  std::shared_ptr<platform::ScrollView> wantToFullScreenScrollView_;
  std::shared_ptr<platform::ImageView> wantToFullScreenDisplay_;
  std::shared_ptr<platform::Button> previewImageControlButton_;
  std::shared_ptr<platform::ActivityIndicatorView> imageLoading_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  platform::Rect imageOriginFrame_;
  std::vector<platform::ScopedObservation> observations_;
  std::shared_ptr<platform::HttpRequest> postRequest_;
};
