// The detail page's older full-screen viewer: a black screen fading in from the tapped screenshot's
// place, then the older screenshot gallery at that screenshot. Nothing in the program starts it;
// the newer strip (new_application_detail_actions.cpp) is the page's gallery.

#include <string>
#include <vector>

#include "common/helpers/common.h"
#include "market/screens/detail/new_application_detail_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_animation.h"

using platform::Rect;

namespace {

// The older gallery's place, scaled up from the screenshot's place in the 83 x 125 thumbnail
// frame to the 320 x 480 full screen, centred on a taller screen.
Rect olderViewerTarget(const Rect& thumbnail, double screenHeight) {
  const double x = thumbnail.origin.x / 83 * 320;
  const double y = thumbnail.origin.y / 125 * 480;
  return Rect(x, y + (screenHeight - 480) / 2, 320 - 2 * x, 480 - 2 * y);
}

std::vector<std::string> urlTexts(const platform::Value& urls) {
  std::vector<std::string> texts;
  for (const platform::Value& url : urls.arrayItems()) texts.push_back(url.stringValue());
  return texts;
}

}  // namespace

void NewApplicationDetailViewController::showBigImageAnimation() {
  const double height = common::screenHeight();
  if (!showBigImageView_) {
    showBigImageView_ = std::make_shared<platform::View>(Rect(0, 0, 320, height));
    showBigImageView_->setBackgroundColor(platform::Color::blackColor());
    animationView_ = std::make_shared<platform::View>(Rect());
    animationImageView_ = std::make_shared<platform::ImageView>(Rect());
    animationView_->addSubview(animationImageView_);
    showBigImageView_->addSubview(animationView_);
  }
  bigImageAnimationedRect_ = olderViewerTarget(animationImageView_->frame(), height);
  showBigImageView_->setAlpha(0);
  view()->addSubview(showBigImageView_);
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  platform::View::animate(0.5, 0, {.curve = platform::AnimationCurve::EaseOut}, [this, height] {
    showBigImageView_->setAlpha(1);
    animationView_->setFrame(Rect(0, 0, 320, height));
  }, [weakSelf](bool finished) {
    auto page = weakSelf.lock();
    if (!page || !finished) return;
    page->animationView_->setHidden(false);
    page->animationImageView_->setHidden(false);
    page->bIsAnimation_ = false;
    page->startupBigView();
  });
}

void NewApplicationDetailViewController::hiddenBigImageAnimation() {
  if (!showBigImageView_) return;
  platform::View::animate(0.4, 0, {.curve = platform::AnimationCurve::EaseOut}, [this] { showBigImageView_->setAlpha(0); });
}

void NewApplicationDetailViewController::startupBigView() {
  auto gallery = BigImageViewController::create(urlTexts(dicAppDetail_["it"]), urlTexts(dicAppDetail_["im"]), clickIndex_, appId());
  gallery->setPlaceImageSize(bigImageAnimationedRect_);
  gallery->setDelegate(std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this()));
  uiBigImageView_ = std::move(gallery);
}
