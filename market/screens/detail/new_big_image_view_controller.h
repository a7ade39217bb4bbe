#pragma once
// The screenshot strip at the top of the app detail page: one page per large screenshot, paged
// W + 20 apart, loading the page shown and its two neighbours. Upright screenshots fill the page's
// height; wide ones lie in a band, and while the detail page shows the viewer full screen they are
// turned a quarter so that they fill the upright screen (a picture that arrives later is turned
// at its arrival). A tap on a page goes to the delegate (held weakly) with the page's index and
// whether it was full screen. A page whose download failed is asked again when it is shown next.
// A list of more than kMostScreenshots screenshots is refused whole: the strip then has no page.
// Main thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "apps/screens/image_wait_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class PageControl;
}

class NewImageWaitView : public ImageWaitView {
 public:
  explicit NewImageWaitView(const platform::Rect& frame);

  // Lays the picture out by its shape (the band for a wide one, the page's height for an upright).
  void layOutImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool autoSize);
  void reSetIsBigImage() { isTheFullImage_ = !isTheFullImage_; }
  void changeItFrame(bool animated);
  void changeItFrameRotateToNormal(bool animated);

  bool isTheFullImage() const { return isTheFullImage_; }
  bool isImageHorizontal() const { return isImageHorizontal_; }
  const std::shared_ptr<const platform::Image>& keptImage() const { return image_; }

 private:
  bool isTheFullImage_ = false;
  bool isImageHorizontal_ = false;
  bool isCalledTranst_ = false;
  std::shared_ptr<const platform::Image> image_;
};

class NewBigImageViewControllerDelegate {
 public:
  virtual ~NewBigImageViewControllerDelegate() = default;
  virtual void BigImageViewControllerDisappearAtIndex(int /*index*/) {}
  virtual void BigImageViewControllerDisappearAtIndex(int index, bool isBigImage, bool imageIsHorizontal) = 0;
};

class NewBigImageViewController : public platform::ViewController,
                                  public ImageWaitViewDelegate,
                                  public platform::ScrollViewDelegate {
 public:
  // The most screenshots an app's detail may list; a store page shows a few. Each one is a page made
  // at once, with its spinner, whether or not it is ever shown: a detail of 4,096 held 38 MB more
  // while its page was open, and the answer's megabyte holds several times as many addresses.
  static constexpr std::size_t kMostScreenshots = 32;

  static std::shared_ptr<NewBigImageViewController> create();
  ~NewBigImageViewController() override;

  void loadView() override;
  void updateViewWithSmallImageURLArray(std::vector<std::string> smallImageURLs, std::vector<std::string> bigImageURLs,
                                        int touchedPosition, std::string appId);
  void showNumIndexImage(int page);
  void clearData();
  void makeImageViewFullFrame();
  void showHorizontalImage();
  void roateImageViewWhenHorizontalToNormal();
  void reSetIsFullImage();

  void ImageWaitViewFinishLoadImage(ImageWaitView& view, const std::shared_ptr<const platform::Image>& image) override;
  void ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView& imageView) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  void setDelegate(std::weak_ptr<NewBigImageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int touchedPosition() const { return touchedPosition_; }
  const std::vector<std::shared_ptr<NewImageWaitView>>& pages() const { return pages_; }
  platform::ScrollView* imageScrollView() const { return imageScrollView_.get(); }
  // The distance between two pages' left edges.
  static double pageStep();

 private:
  NewBigImageViewController() = default;
  void startPage(int page);

  std::vector<std::string> smallImageURLs_;
  std::vector<std::string> bigImageURLs_;
  std::vector<std::shared_ptr<NewImageWaitView>> pages_;
  std::shared_ptr<platform::View> showBigImageView_;
  std::shared_ptr<platform::ScrollView> imageScrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::weak_ptr<NewBigImageViewControllerDelegate> delegate_;
  std::string appId_;
  int touchedPosition_ = 0;
};
