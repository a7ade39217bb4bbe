#pragma once
// The older battery-care handbook screen: every entry of the handbook file, in the file's order and
// whatever its group, as one paged strip of cards the size of the screen. While the cards are made
// (one every 0.1 s) a battery loading view shows; then the strip and its page control appear on the
// start page asked for. A skin change drops its tab item and, when loaded, its view, so both are
// made again with the new skin. It answers the page name "maintenance", which the grouped handbook
// (MaintainceViewController) holds in the page directory, so nothing opens it by name. Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "tools/handbook/maintaince_manager.h"

namespace platform {
class PageControl;
}
class LoadingView;

class HealthViewController : public platform::ViewController,
                             public KViewControllerProtocol,
                             public platform::ScrollViewDelegate {
 public:
  static constexpr const char* kPageName = "maintenance";
  static constexpr double kCardInterval = 0.1;

  HealthViewController();

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  // The page shown once the strip is made (now, when it is made already); negative pages count
  // from the end, and anything before the first page is the first. A page past the last is
  // scrolled to as asked.
  void scrollToPage(int page);

  bool isLoaded() const { return loaded_; }
  std::size_t cardCount() const { return cards_; }
  platform::ScrollView* strip() const { return strip_.get(); }
  platform::PageControl* pageControl() const { return pageControl_.get(); }
  LoadingView* loadingView() const { return loadingView_.get(); }

 private:
  void dropForNewSkin();
  void tick();
  void makeStrip();
  void addCard(const MaintainceData& entry);
  void finishLoading();
  void showStartPage();

  std::shared_ptr<KTabBarItem> tabItem_;
  std::vector<MaintainceData> entries_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<platform::ScrollView> strip_;
  std::shared_ptr<platform::PageControl> pageControl_;
  platform::MemberTimer loadTimer_;
  platform::ScopedObservation skinChangeObservation_;
  std::size_t cards_ = 0;
  int startPage_ = 0;
  bool loaded_ = false;
};
