#pragma once
// The first-run introduction: pages side by side in a paging scroll view over a wide background
// that moves at half the scroll speed. Which pages it holds follows the user agreement's acceptance
// and the remote switch of the cleaning modules:
//
//   accepted  cleaning  pages                                         ends on
//   no        off       state, agreement                              agreement
//   no        on        state, charge, clear, new clear, agreement    agreement
//   yes       off       state                                         state
//   yes       on        state, charge, clear, new clear               new clear
//
// The page that ends it slides the pager out to the left and then tells the delegate
// makeMaskLayerDie (the first-run overlay; none when the settings page shows it). Main thread only.

#include <memory>
#include <vector>

#include "shell/intro/introduct_pages.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

class IntroductionEulaView;
namespace platform {
class PageControl;
class TiledImageView;
}  // namespace platform

class IntroductionViewControllerDelegate {
 public:
  virtual ~IntroductionViewControllerDelegate() = default;
  virtual void makeMaskLayerDie() = 0;
};

class NewIntroductionViewController : public platform::ViewController,
                                      public platform::ScrollViewDelegate,
                                      public StartRightNowDelegate,
                                      public NewClearIntroductViewDelegate,
                                      public StateIntroductViewDelegate {
 public:
  static constexpr double kPageWidth = IntroductBaseView::kPageWidth;
  static constexpr double kSlideOutDuration = 0.4;

  // Made with its pages built.
  static std::shared_ptr<NewIntroductionViewController> create();
  ~NewIntroductionViewController() override;

  void setDelegate(std::weak_ptr<IntroductionViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<IntroductBaseView>>& viewArray() const { return viewArray_; }
  const std::shared_ptr<IntroductionEulaView>& eulaView() const { return eulaView_; }
  void setEulaView(std::shared_ptr<IntroductionEulaView> page) { eulaView_ = std::move(page); }
  const std::shared_ptr<platform::ScrollView>& introducScrollView() const { return introducScrollView_; }
  const std::shared_ptr<platform::TiledImageView>& backImageView() const { return backImageView_; }
  const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
  int touchedPosition() const { return touchedPosition_; }
  // The page whose start button ends the introduction.
  IntroductBaseView* endingPage() const { return endingPage_; }

  void changeBackImageFrame(double offsetX);
  // Scrolls, animated, to the page the indicator names. The indicator is left unconnected, as its
  // dots are not for touching here.
  void onPageControlEventValueChanged();
  void startRightNowInMedalView() override;
  void stateIntroductViewWillDismiss() override { startRightNowInMedalView(); }
  void newClearIntroductViewWillDismiss() override { startRightNowInMedalView(); }

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  // A scroll by code comes to rest as a swipe does.
  void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override {
    scrollViewDidEndDecelerating(scrollView);
  }
  void viewDidLoad() override;

 private:
  void buildPages(const platform::Size& screen);
  void getPageControl(const platform::Size& screen);
  void openEulaText();
  void clearPageDelegates();

  int touchedPosition_ = 0;
  std::shared_ptr<platform::ScrollView> introducScrollView_;
  std::vector<std::shared_ptr<IntroductBaseView>> viewArray_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<platform::TiledImageView> backImageView_;
  std::shared_ptr<StateIntroductView> stateView_;
  std::shared_ptr<NewClearIntroductView> newClearView_;
  std::shared_ptr<IntroductionEulaView> eulaView_;
  IntroductBaseView* endingPage_ = nullptr;
  std::weak_ptr<IntroductionViewControllerDelegate> delegate_;
};
