#pragma once
// The screenshot gallery: a black full-screen pager with one ImageWaitView per screenshot and a
// page control. It loads the big picture of the page shown and of both neighbours, with the small
// picture already in the cache as placeholder (the page shown only when its address forms a URL),
// and answers portrait and both landscape orientations (never upside down), keeping the page shown
// through a turn. The detail page's screenshot viewer is a kind of it. Main thread only; the
// delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "apps/screens/image_wait_view.h"
#include "platform/graphics/color.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class PageControl;
}  // namespace platform

class BigImageViewControllerDelegate {
 public:
  virtual ~BigImageViewControllerDelegate() = default;
  virtual void BigImageViewControllerDisappearAtIndex(int page) = 0;
  // Told by the viewers whose pages know whether they were full screen and wide.
  virtual void BigImageViewControllerDisappearAtIndex(int /*page*/, bool /*isBigImage*/, bool /*imageIsHorizontal*/) {}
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
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;
  unsigned supportedInterfaceOrientations() const override;

  // Loads page n and its neighbours; a page loading or loaded is left alone, its neighbours not.
  // Page n is asked for only when its address forms a URL, its neighbours whatever theirs is.
  void showNumIndexImage(int page);
  // Whether the text can be read as a URL: not empty, and only the characters a URL may hold.
  static bool formsURL(const std::string& text);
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

 protected:
  BigImageViewController() = default;
  // The container in that colour, the paged strip of one page a picture (made by makeWaitView) and
  // the page control, laid out for the orientation; the offset is left to the caller.
  void buildPages(const platform::Color& background);
  virtual std::shared_ptr<ImageWaitView> makeWaitView(const platform::Rect& frame) const;
  // Shows what a page shows while its big picture loads: its cached small picture.
  virtual void showPlaceholderForPage(int page);
  double pagePitch() const;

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

 private:
  void build();
  void loadPage(int page);
  int pageAtOffset() const;
};
