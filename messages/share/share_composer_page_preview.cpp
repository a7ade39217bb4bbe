// The composer's picture: its preview, the picture shown in it, and the preview over the whole
// screen and back.

#include <numbers>
#include <utility>

#include "common/helpers/common.h"
#include "messages/share/share_composer_page.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"

namespace {

// Where the preview stands, below the bar and the line, beside the text. The interface file lays
// it out 19 points lower on the 4-inch screen, and it rises there once its picture is shown (and
// again when it comes back from the whole screen to that laid-out place).
constexpr double kComposerPreviewTop = 75;
constexpr double kTallScreenPreviewTop = 94;
constexpr double kTallScreenPreviewRise = 19;
constexpr double kFullScreenSeconds = 0.3;

// A landscape capture is turned a quarter counter-clockwise, its top going to the left: in a
// context of the picture's own size the origin moves to (screen height / 2, screen width / 2), the
// drawing turns by 3π/2, and the picture is drawn into the screen's rectangle about that origin.
// No vertical flip: the phone's context drew pictures upside down and needed one, this one draws
// them upright, so a flip would mirror the capture.
std::shared_ptr<const platform::Image> redrawLandscapeCapture(std::shared_ptr<const platform::Image> image) {
  const platform::Size screen = platform::Screen::main().bounds().size;
  platform::GraphicsContext context(image->size(), image->scale());
  context.translate(screen.height / 2, screen.width / 2);
  context.rotate(3 * std::numbers::pi / 2);
  context.drawImage(*image, platform::Rect(-screen.width / 2, -screen.height / 2, screen.width, screen.height));
  std::shared_ptr<const platform::Image> redrawn = context.takeImage();
  return redrawn ? redrawn : image;
}

}  // namespace

void kDailyAppSharePageViewController::buildPreview(const platform::Rect& bounds) {
  const double top = common::isIphone5orTouch5() ? kTallScreenPreviewTop : kComposerPreviewTop;
  wantToFullScreenScrollView_ = std::make_shared<platform::ScrollView>(
      platform::Rect(bounds.size.width - kPreviewSide - 10, top, kPreviewSide, kPreviewSide));
  wantToFullScreenScrollView_->setBackgroundColor(platform::Color::whiteColor());
  wantToFullScreenScrollView_->setContentSize({kPreviewSide, kPreviewSide});
  view()->addSubview(wantToFullScreenScrollView_);
  const platform::Rect inside(0, 0, kPreviewSide, kPreviewSide);
  wantToFullScreenDisplay_ = std::make_shared<platform::ImageView>(inside);
  wantToFullScreenDisplay_->setContentMode(platform::ContentMode::ScaleAspectFit);
  // The fourth iPod touch draws its preview with square corners.
  if (!CvnApp::currentApp().deviceModel().starts_with("iPod4,")) {
    wantToFullScreenDisplay_->layer().setCornerRadius(3);
    wantToFullScreenDisplay_->setClipsToBounds(true);
  }
  wantToFullScreenScrollView_->addSubview(wantToFullScreenDisplay_);
  previewImageControlButton_ = std::make_shared<platform::Button>(inside);
  previewImageControlButton_->addTarget(platform::ActionTarget(this), "wantToFullScrennDisplayPreview",
                                        [this](platform::Control&) { wantToFullScrennDisplayPreview(); },
                                        platform::ControlEvent::kTouchUpInside);
  wantToFullScreenScrollView_->addSubview(previewImageControlButton_);
  imageLoading_ = std::make_shared<platform::ActivityIndicatorView>(
      platform::Rect(kPreviewSide / 2 - 10, kPreviewSide / 2 - 10, 20, 20), platform::ActivityIndicatorStyle::Gray);
  wantToFullScreenScrollView_->addSubview(imageLoading_);
  imageLoading_->startAnimating();
}

void kDailyAppSharePageViewController::imageIsLoaded(std::shared_ptr<const platform::Image> image) {
  previewImageIsLoaded_ = true;
  if (image && image->size().width == platform::Screen::main().bounds().size.height) {
    image = redrawLandscapeCapture(std::move(image));
  }
  previewImage_ = std::move(image);
  imageLoading_->stopAnimating();
  imageLoading_->setHidden(true);
  if (common::isIphone5orTouch5()) {
    platform::Rect frame = wantToFullScreenScrollView_->frame();
    frame.origin.y -= kTallScreenPreviewRise;
    wantToFullScreenScrollView_->setFrame(frame);
    const platform::Rect inside(platform::Point{}, frame.size);
    previewImageControlButton_->setFrame(inside);
    wantToFullScreenDisplay_->setFrame(inside);
  }
  wantToFullScreenDisplay_->setImage(resizeImage(previewImage_));
  updateConfirmButtonStatus();
}

std::shared_ptr<const platform::Image> kDailyAppSharePageViewController::resizeImage(
    const std::shared_ptr<const platform::Image>& image) {
  if (!image || image->size().width <= kPreviewWidest) return image;
  const double factor = kPreviewWidest / image->size().width;
  return image->scaledTo({kPreviewWidest, image->size().height * factor}, image->scale());
}

bool kDailyAppSharePageViewController::isPreviewFullScreen() const {
  return wantToFullScreenScrollView_ && wantToFullScreenScrollView_->frame().size.width != imageOriginFrame_.size.width;
}

void kDailyAppSharePageViewController::wantToFullScrennDisplayPreview() {
  if (isPreviewFullScreen()) {
    touchesEvent();
    return;
  }
  wantToFullScreenScrollView_->setBackgroundColor(platform::Color::blackColor());
  if (previewImageIsLoaded_) showPreviewFullScreen();
}

// A picture no taller than the screen stands in its middle; a taller one hangs from the top,
// centred across, and scrolls down its height.
void kDailyAppSharePageViewController::showPreviewFullScreen() {
  bodyTextView_->resignFirstResponder();
  setControlsTakeTouches(false);
  view()->bringSubviewToFront(wantToFullScreenScrollView_.get());
  const platform::Rect screen = view()->bounds();
  const std::shared_ptr<const platform::Image> shown = wantToFullScreenDisplay_->image();
  const platform::Size picture = shown ? shown->size() : platform::Size{};
  const double left = (screen.size.width - picture.width) / 2;
  const bool taller = picture.height > screen.size.height;
  const platform::Rect pictureFrame(left, taller ? 0 : (screen.size.height - picture.height) / 2, picture.width,
                                    picture.height);
  const platform::Rect buttonFrame = taller ? platform::Rect(0, 0, screen.size.width, picture.height) : screen;
  wantToFullScreenScrollView_->setContentSize({screen.size.width, taller ? picture.height : screen.size.height});
  wantToFullScreenScrollView_->setContentOffset({0, 0});
  platform::View::animate(kFullScreenSeconds, 0, {}, [this, screen, pictureFrame, buttonFrame] {
    wantToFullScreenScrollView_->setFrame(screen);
    wantToFullScreenDisplay_->setFrame(pictureFrame);
    previewImageControlButton_->setFrame(buttonFrame);
  });
}

void kDailyAppSharePageViewController::touchesEvent() {
  wantToFullScreenScrollView_->setBackgroundColor(platform::Color::whiteColor());
  previewImageControlButton_->setUserInteractionEnabled(true);
  bodyTextView_->becomeFirstResponder();
  platform::Rect laidOut = imageOriginFrame_;
  if (laidOut.origin.y == kTallScreenPreviewTop) laidOut.origin.y -= kTallScreenPreviewRise;
  const platform::Rect inside(platform::Point{}, laidOut.size);
  std::weak_ptr<kDailyAppSharePageViewController> weak =
      std::static_pointer_cast<kDailyAppSharePageViewController>(shared_from_this());
  platform::View::animate(
      kFullScreenSeconds, 0, {},
      [this, laidOut, inside] {
        wantToFullScreenScrollView_->setFrame(laidOut);
        wantToFullScreenScrollView_->setContentSize(laidOut.size);
        wantToFullScreenScrollView_->setContentOffset({0, 0});
        previewImageControlButton_->setFrame(inside);
        wantToFullScreenDisplay_->setFrame(inside);
      },
      [weak](bool) {
        std::shared_ptr<kDailyAppSharePageViewController> page = weak.lock();
        if (!page) return;
        page->bodyTextView_->becomeFirstResponder();
        page->setControlsTakeTouches(true);
        page->updateConfirmButtonStatus();
      });
}

void kDailyAppSharePageViewController::setControlsTakeTouches(bool take) {
  backwordButton_->setUserInteractionEnabled(take);
  confirmButton_->setUserInteractionEnabled(take);
  bodyTextView_->setUserInteractionEnabled(take);
}
