#pragma once
// The card that presents one module or recommended app over the whole window: a tall picture (one
// or more, from the resources or the network) on a dimmed background, a button to use it (or the
// pair keep-using / update-now for a new version of an installed one) and a close button. It tells
// its delegate which button closed it: 0 close, 1 use now (update now), 2 keep using.
//
// Shown once with showView, it keeps itself alive in the key window until a button, or a jump of
// the tab bar with auto-close on (then without telling the delegate), closes it. Portrait only.
// Main thread only; the delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "apps/screens/image_wait_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class PageControl;
}  // namespace platform

class AppModulePreviewViewController;

class AppModulePreviewViewControllerDelegate {
 public:
  virtual ~AppModulePreviewViewControllerDelegate() = default;
  virtual void AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController&, int result) = 0;
};

class AppModulePreviewViewController : public platform::ViewController,
                                       public ImageWaitViewDelegate,
                                       public platform::ScrollViewDelegate {
 public:
  enum Result : int { kClosed = 0, kUseNow = 1, kKeepUsing = 2 };
  static constexpr double kCardWidth = 286;
  static constexpr double kCardHeight = 420;
  static constexpr double kPagePitch = 306;

  static std::shared_ptr<AppModulePreviewViewController> create(std::vector<std::string> pictures, int touchedPosition,
                                                                bool isNew, bool isInstalled);
  ~AppModulePreviewViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void showView();
  void showNumIndexImage(int index);
  void setIsShowUseNowButton(bool hide);
  void setIsShowCloseButton(bool hide);
  void onButtonClick(platform::Button& button);

  void ImageWaitViewFinishLoadImage(ImageWaitView& view, const std::shared_ptr<const platform::Image>& image) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewWillBeginDragging(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool) override;

  std::shared_ptr<AppModulePreviewViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AppModulePreviewViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int subType() const { return subType_; }
  void setSubType(int type) { subType_ = type; }
  void setAutoCloseWhenJumpToOtherController(bool close) { autoCloseWhenJumpToOtherController_ = close; }
  bool isShowUpdateModule() const { return isShowUpdateModule_; }
  platform::Button* buttonUseNow() const { return buttonUseNow_.get(); }
  platform::Button* buttonUnUpdate() const { return buttonUnUpdate_.get(); }
  platform::Button* buttonClose() const { return buttonClose_.get(); }
  platform::ScrollView& pager() const { return *pager_; }
  const std::vector<std::shared_ptr<ImageWaitView>>& waitViews() const { return waitViews_; }

 private:
  AppModulePreviewViewController() = default;
  void createSubView();
  void createButtons(double cardY);
  void close(int result, bool tellDelegate);

  std::vector<std::string> pictures_;
  std::vector<std::shared_ptr<ImageWaitView>> waitViews_;
  std::shared_ptr<platform::View> card_, dimmingView_;
  std::shared_ptr<platform::ScrollView> pager_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<platform::Button> buttonUseNow_, buttonUnUpdate_, buttonClose_;
  std::shared_ptr<AppModulePreviewViewController> self_;
  std::weak_ptr<AppModulePreviewViewControllerDelegate> delegate_;
  int touchedPosition_ = 0;
  int tag_ = 0;
  int subType_ = 0;
  bool isNew_ = false;
  bool isInstalled_ = false;
  bool isShowUpdateModule_ = false;
  bool autoCloseWhenJumpToOtherController_ = false;
  bool isRotating_ = false;
};
