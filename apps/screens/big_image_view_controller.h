#pragma once
// The screenshot gallery: a black full-screen pager with one ImageWaitView per screenshot and a
// page control. It loads the big picture of the page shown and of both neighbours, with the small
// picture already in the cache as placeholder, and follows the device between portrait and both
// landscape orientations (never upside down), keeping the page shown. Main thread only; the
// delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "apps/screens/image_wait_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class PageControl;
}  // namespace platform

class BigImageViewControllerDelegate {
 public:
  virtual ~BigImageViewControllerDelegate() = default;
  virtual void BigImageViewControllerDisappearAtIndex(int page) = 0;
};

class BigImageViewController : public platform::ViewController,
                               public ImageWaitViewDelegate,
                               public platform::ScrollViewDelegate {
 public:
  static constexpr double kPageGap = 20;

  static std::shared_ptr<BigImageViewController> create(std::vector<std::string> smallImageURLs,
                                                        std::vector<std::string> bigImageURLs, int touchedPosition,
                                                        std::string appId, bool landscape = false);
  ~BigImageViewController() override;

  void loadView() override;
  void viewDidLoad() override;

  // Loads page n and its neighbours; a page loading or loaded is left alone, its neighbours not.
  void showNumIndexImage(int page);
  void setUI2Portrait();
  void setUI2Landscape();
  // Before a rotation: lays the gallery out for the new orientation (nothing for upside down).
  void willRotateTo(platform::InterfaceOrientation orientation);
  // The place an opener animated the picture to; the gallery lays itself out alone.
  void setPlaceImageSize(const platform::Rect&) {}

  void ImageWaitViewFinishLoadImage(ImageWaitView& view, const std::shared_ptr<const platform::Image>& image) override;
  void ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDecelerating(platform::ScrollView&) override;

  std::shared_ptr<BigImageViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BigImageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int touchedPosition() const { return touchedPosition_; }
  const std::vector<std::shared_ptr<ImageWaitView>>& waitViews() const { return arrBigWaitImgs_; }
  platform::ScrollView& imageScrollView() const { return *imageScrollView_; }
  platform::PageControl& pageControl() const { return *pageControl_; }
  bool isLandscape() const { return landscape_; }

 private:
  BigImageViewController() = default;
  void build();
  void loadPage(int page);
  int pageAtOffset() const;

  std::vector<std::string> arrSmallImageURLs_, arrBigImageURLs_;
  std::vector<std::shared_ptr<ImageWaitView>> arrBigWaitImgs_;
  std::shared_ptr<platform::View> showBigImageView_;
  std::shared_ptr<platform::ScrollView> imageScrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::weak_ptr<BigImageViewControllerDelegate> delegate_;
  std::string appId_;
  int touchedPosition_ = 0;
  int imageviewCount_ = 0;
  bool isRotating_ = false;
  bool landscape_ = false;
};
