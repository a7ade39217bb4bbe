#pragma once
// The screenshot strip at the top of the app detail page, a kind of the screenshot gallery: one page
// per large screenshot, paged W + 20 apart, loading the page shown and its two neighbours over the
// cached large picture. Upright screenshots fill the page's height; wide ones lie in a band, and
// while the detail page shows the viewer full screen they are turned a quarter so that they fill
// the upright screen (a picture that arrives later is turned at its arrival). A tap on a page goes
// to the delegate (held weakly) with the page's index and whether it was full screen. A page whose
// download failed is asked again when it is shown next. A list of more than kMostScreenshots large
// screenshots is refused whole: the strip then has no page. Main thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "apps/screens/big_image_view_controller.h"
#include "apps/screens/image_wait_view.h"

class NewImageWaitView : public ImageWaitView {
 public:
  explicit NewImageWaitView(const platform::Rect& frame);

  // Lays the picture out by its shape (the band for a wide one, the page's height for an upright).
  void setImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool autoSize) override;
  void reSetIsBigImage() { isTheFullImage_ = !isTheFullImage_; }
  // Tells the delegate of the tap with the page's two flags.
  void imageClicked() override;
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

class NewBigImageViewController final : public BigImageViewController {
 public:
  // The most large screenshots an app's detail may list; a store page shows a few. Each one is a
  // page made at once, with its spinner, whether or not it is ever shown: a detail of 4,096 held
  // 38 MB more while its page was open, and the answer's megabyte holds several times as many
  // addresses. The thumbnails make no page and are not bounded.
  static constexpr std::size_t kMostScreenshots = 32;

  static std::shared_ptr<NewBigImageViewController> create();

  void loadView() override;
  void updateViewWithSmallImageURLArray(std::vector<std::string> smallImageURLs, std::vector<std::string> bigImageURLs,
                                        int touchedPosition, std::string appId);
  void clearData();
  void makeImageViewFullFrame();
  void showHorizontalImage();
  void roateImageViewWhenHorizontalToNormal();
  void reSetIsFullImage();

  using BigImageViewController::ImageWaitViewUserClickImage;
  void ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView& imageView, bool isBigView,
                                   bool imageIsHorizontal) override;

  NewImageWaitView& page(std::size_t index) const { return static_cast<NewImageWaitView&>(*waitViews()[index]); }
  // The distance between two pages' left edges.
  static double pageStep();

 protected:
  std::shared_ptr<ImageWaitView> makeWaitView(const platform::Rect& frame) const override;
  void showPlaceholderForPage(int page) override;

 private:
  NewBigImageViewController() = default;
};
