#pragma once
// SkinPreviewViewController: one downloadable skin before the user takes it ("皮肤预览"): its
// preview pictures side by side in a paging scroll view with a page indicator, its name, package
// size and update date, and one button that downloads ("免费下载"), pauses ("暂停下载"), resumes
// ("继续下载") or, once installed, makes it current ("使用") and closes the skin screens. Pictures
// arrive on workers; a 1-second timer places them while the screen is visible.
//
// Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

class SkinDownload;
class SkinOnlineObject;
class SkinPreviewView;
class SkinTip;
class SkinViewController;
class UIPageControlEx;

namespace platform {
class Button;
class Label;
class Reachability;
}  // namespace platform

class SkinPreviewViewController final : public platform::ViewController,
                                        public platform::ScrollViewDelegate,
                                        public platform::AlertViewDelegate {
 public:
  static constexpr double kPageTimerSeconds = 1;
  static constexpr double kPageControlTop = 352;
  // The bottom panel is as high as its picture, the tab bar's.
  static constexpr double kBottomPanelHeight = 49;

  static std::shared_ptr<SkinPreviewViewController> create(std::shared_ptr<SkinOnlineObject> skin);
  explicit SkinPreviewViewController(std::shared_ptr<SkinOnlineObject> skin);
  ~SkinPreviewViewController() override;

  const std::shared_ptr<SkinOnlineObject>& skin() const { return skin_; }
  std::shared_ptr<SkinViewController> parent() const { return parent_.lock(); }
  void setParent(std::weak_ptr<SkinViewController> parent) { parent_ = std::move(parent); }

  void downloadButtonPressed();
  void navigationBackButtonPressed();
  // Places the pictures that have arrived; stops the timer once every page shows one.
  void runloop();
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

  platform::ScrollView& scrollView() const { return *scrollView_; }
  UIPageControlEx& pageControl() const { return *pageControl_; }
  platform::Button& button() const { return *button_; }
  platform::Label& sizeLabel() const { return *sizeLabel_; }
  platform::Label& dateLabel() const { return *dateLabel_; }
  std::shared_ptr<SkinPreviewView> page(int index) const;
  bool isPageTimerRunning() const { return pageTimer_.isRunning(); }
  const std::shared_ptr<platform::AlertView>& prepareDownloadAlert() const { return prepareDownloadAlert_; }
  SkinTip& networkTip() const { return *tip_; }
  SkinTip& downloadFailedTip() const { return *downloadFailedTip_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void buildBottomPanel();
  void fillLabels();
  void makePages();
  void showState();
  void startPageTimer();

  std::unique_ptr<platform::Reachability> reachability_;
  std::uint32_t curNetworkStatus_ = 0;
  std::shared_ptr<platform::AlertView> prepareDownloadAlert_;
  std::unique_ptr<SkinTip> tip_;
  std::unique_ptr<SkinTip> downloadFailedTip_;
  std::weak_ptr<SkinViewController> parent_;
  std::shared_ptr<SkinOnlineObject> skin_;
  std::shared_ptr<SkinDownload> download_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<UIPageControlEx> pageControl_;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::View> bottomView_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> sizeLabel_;
  std::shared_ptr<platform::Label> dateLabel_;
  std::shared_ptr<platform::Label> sizeTitleLabel_;
  std::shared_ptr<platform::Label> dateTitleLabel_;
  std::vector<std::shared_ptr<SkinPreviewView>> pages_;
  platform::MemberTimer pageTimer_;
  std::vector<platform::ScopedObservation> observations_;  // last: they end first
  platform::ScopedObservation stateObservation_;
  platform::ScopedObservation reachabilityObservation_;
};
