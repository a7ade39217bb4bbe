#pragma once
// The first-run introduction's picture pager: a full-screen paged strip of ImageWaitView pages
// with a page indicator. Each page is a picture of the application's resources by name; a page
// may also name a picture on a server, which the page shown loads over its small picture from the
// image cache. It loads the page shown and both neighbours, lays portrait pages 340 points apart
// (landscape ones the screen height plus 20), and turns with the device only to portrait. Each page
// is handed to the delegate as it is made, so the owner can add its own controls (the start button
// of the last page). Main thread only; the delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "apps/screens/image_wait_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class PageControl;
}  // namespace platform

class IntroductionBigImageViewControllerDelegate {
 public:
  virtual ~IntroductionBigImageViewControllerDelegate() = default;
  // A page as it is made, before it is shown.
  virtual void customImageViewItem(ImageWaitView& item, int index) = 0;
  // A tap on a page's picture.
  virtual void IntroductionBigImageViewControllerDisappearAtIndex(int index) = 0;
};

struct IntroductionImageItem {
  std::string name;      // a picture of the application's resources
  std::string url{};     // optional: the same picture on a server
  std::string smallUrl{};  // optional: its small picture, shown while the big one loads
};

class IntroductionBigImageViewController : public platform::ViewController,
                                           public ImageWaitViewDelegate,
                                           public platform::ScrollViewDelegate {
 public:
  static constexpr double kPageGap = 20;
  static constexpr double kPageControlBottomGap = 30;

  static std::shared_ptr<IntroductionBigImageViewController> create(
      std::vector<IntroductionImageItem> items, int touchedPosition,
      std::weak_ptr<IntroductionBigImageViewControllerDelegate> delegate, bool landscape = false);
  ~IntroductionBigImageViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

  // Loads page n and its neighbours; a page loading or loaded is left alone, its neighbours not.
  void showNumIndexImage(int page);

  void ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDecelerating(platform::ScrollView&) override;

  int touchedPosition() const { return touchedPosition_; }
  double pagePitch() const { return pageSize_.width + kPageGap; }
  const std::vector<std::shared_ptr<ImageWaitView>>& waitViews() const { return pages_; }
  platform::ScrollView& imageScrollView() const { return *imageScrollView_; }
  platform::PageControl& pageControl() const { return *pageControl_; }

 private:
  IntroductionBigImageViewController() = default;
  void build();
  void loadPage(int page, bool shown);
  int pageAtOffset() const;
  void showPage(int page);

  std::vector<IntroductionImageItem> items_;
  std::vector<std::shared_ptr<ImageWaitView>> pages_;
  std::shared_ptr<platform::ScrollView> imageScrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::weak_ptr<IntroductionBigImageViewControllerDelegate> delegate_;
  platform::Size pageSize_;
  int touchedPosition_ = 0;
  bool landscape_ = false;
};
