#pragma once
// KFolder: a folder effect. It freezes a base view as a picture, splits the picture at a horizontal
// line, and slides the lower half down by the gap height to reveal a content view in the gap, and
// back up to close; a tap on either half of an open folder closes it. The base view's picture is
// taken once, when the folder is built.
//
// With it, the two picture helpers it uses: UIView_ScreenShot::screenShot renders a view into an
// image and UIImage_Cut::imageCutInRect cuts a rectangle (in points) out of an image.
//
// Ownership: the folder holds the base and the content view; the delegate is not held (whoever
// sets it clears it). Main thread only.

#include <memory>

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"

namespace UIView_ScreenShot {
// A picture of the view's frame size, opaque (black where the view leaves it uncovered), at the
// main screen's scale.
std::shared_ptr<platform::Image> screenShot(platform::View& view);
}  // namespace UIView_ScreenShot

namespace UIImage_Cut {
// The rectangle's origin and size are multiplied by the image's scale; the result keeps the scale.
std::shared_ptr<platform::Image> imageCutInRect(const platform::Image& image, const platform::Rect& rect);
}  // namespace UIImage_Cut

class KFolder;

// All optional.
class KFolderDelegate {
 public:
  virtual ~KFolderDelegate() = default;
  virtual void folderWillOpen(KFolder&) {}
  virtual void folderDidOpen(KFolder&) {}
  virtual void folderWillClose(KFolder&) {}
  virtual void folderDidClose(KFolder&) {}
};

class KFolder : public platform::View, public platform::ViewAnimationDelegate {
 public:
  static constexpr double kDuration = 0.5;
  static constexpr int kContentPictureTag = -1;

  static std::shared_ptr<KFolder> folderWithBaseView(std::shared_ptr<platform::View> baseView,
                                                     std::shared_ptr<platform::View> contentView,
                                                     platform::Point separatePosition, double height);
  KFolder(std::shared_ptr<platform::View> baseView, std::shared_ptr<platform::View> contentView,
          platform::Point separatePosition, double height);

  void open();
  void close();
  // A tap on a half: closes an open folder that is not animating.
  void imageViewPressed();

  KFolderDelegate* delegate() const { return delegate_; }
  void setDelegate(KFolderDelegate* delegate) { delegate_ = delegate; }
  bool isAnimating() const { return isAnimating_; }
  void setIsAnimating(bool animating) { isAnimating_ = animating; }
  bool isOpen() const { return isOpen_; }

  platform::ImageView& topImageView() const { return *topImageView_; }
  platform::ImageView& bottomImageView() const { return *bottomImageView_; }

  void animationDidStart(const std::string& name, const platform::Value& context) override;
  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;

 private:
  std::shared_ptr<platform::ImageView> makeHalf(const std::shared_ptr<platform::Image>& picture,
                                                const platform::Rect& frame);
  void slide(const char* name, double bottomY);

  std::shared_ptr<platform::View> baseView_;
  std::shared_ptr<platform::View> contentView_;
  platform::Point position_;
  double height_;
  std::shared_ptr<platform::ImageView> topImageView_;
  std::shared_ptr<platform::ImageView> bottomImageView_;
  bool isOpen_ = false;
  bool isAnimating_ = false;
  KFolderDelegate* delegate_ = nullptr;  // not owned: whoever sets it clears it before it goes
};
