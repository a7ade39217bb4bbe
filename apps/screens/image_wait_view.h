#pragma once
// A picture that shows while it loads: an image view, a spinning indicator, an optional one-line
// tip under the picture, a clear button over the whole view that reports taps, a load status and
// the owner's user info. It loads pictures by URL through the image cache and can show a cached
// small picture meanwhile. The screenshot gallery, the module preview and the introduction's
// gallery stand on it. Main thread only; the delegate is held weakly.
//
// The status belongs to the owner: it sets 2 (loading) before a load, the view sets 3 when the
// picture is shown. A load that fails stops the indicator and puts the status back to 0, so that
// the owner tries it again the next time the page shows.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

class ImageWaitView;

class ImageWaitViewDelegate {
 public:
  virtual ~ImageWaitViewDelegate() = default;
  virtual void ImageWaitViewFinishLoadImage(ImageWaitView&, const std::shared_ptr<const platform::Image>&) {}
  virtual void ImageWaitViewUserClickImage(ImageWaitView&, platform::ImageView&) {}
  // A tap on a kind of page that tells its state with it: whether the page is shown full screen
  // and whether its picture is wider than tall.
  virtual void ImageWaitViewUserClickImage(ImageWaitView&, platform::ImageView&, bool /*isBigView*/,
                                           bool /*imageIsHorizontal*/) {}
  virtual void ImageWaitViewChangeImageStatus(ImageWaitView&) {}
};

class ImageWaitView : public platform::View {
 public:
  enum Status : int { kIdle = 0, kLoading = 2, kLoaded = 3 };
  static constexpr double kTipHeight = 20;
  static constexpr double kIndicatorSide = 40;

  explicit ImageWaitView(const platform::Rect& frame);
  ~ImageWaitView() override;

  void setImageWithURL(const std::string& url, std::shared_ptr<const platform::Image> placeholder = nullptr);
  // Shows the cached picture at the URL, no larger than it fills when fitted inside this view's
  // pixels, until the view's own picture is shown: a turn later, its file decoded off the main
  // thread; nothing when the cache holds none or the view's picture came first.
  void showCachedPictureFitted(const std::string& url);
  // A picture among the application's resources, shown as a finished load; one that is missing
  // counts as a failed load.
  void setImageWithNmae(const std::string& name);
  // Lays the picture out and shows it; a kind of page may lay it out its own way.
  virtual void setImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool autoSize);
  void setTransitImage(const std::shared_ptr<const platform::Image>& image);
  void refreshBigImageUI(double width, double height);
  void resizeFrame(const platform::Rect& frame);
  void startActivityAnimation();
  void stopActivityAnimation();
  // Cancels the view's loads (the cached picture shown meanwhile too), stops the indicator, removes
  // the picture and empties the tip.
  void clear();
  // Cancels the view's loads in the image cache; a picture already shown stays.
  void cancelCurrentImageLoad();
  // Loads a picture by URL with no placeholder meanwhile, the view's earlier loads cancelled.
  void setImageWithURLWithoutDefaultImage(const std::string& url);
  // Whether the internet can be reached now: 3 when it can, -1 when not.
  static int checkNetInfo();

  int imageStatus() const { return imageStatus_; }
  void setImageStatus(int status) { imageStatus_ = status; }
  const platform::Value& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Value info) { userInfo_ = std::move(info); }
  bool bIsEnable() const { return bIsEnable_; }
  void setBIsEnable(bool enable) { bIsEnable_ = enable; }
  bool isShowInCenter() const { return isShowInCenter_; }
  void setIsShowInCenter(bool center) { isShowInCenter_ = center; }
  bool bIsAnimation() const { return bIsAnimation_; }
  std::shared_ptr<ImageWaitViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImageWaitViewDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ImageView& imageView() const { return *imageView_; }
  platform::Label& tipLabel() const { return *tipLabel_; }
  platform::Button& button() const { return *button_; }

  // The tap button's action: tells the delegate of the tap; a kind of page may tell it its own way.
  virtual void imageClicked();

 private:
  void finishedLoad(const std::shared_ptr<const platform::Image>& image);
  void failedLoad();

  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Label> tipLabel_;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::ActivityIndicatorView> activity_;
  std::weak_ptr<ImageWaitViewDelegate> delegate_;
  platform::Value userInfo_;
  int imageStatus_ = kIdle;
  bool bIsAnimation_ = false;
  bool bIsEnable_ = false;
  bool isShowInCenter_ = false;
  char fittedRequester_ = 0;  // the image cache's requester of the cached picture shown meanwhile
};
