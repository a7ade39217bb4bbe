// The detail page's favourite confirmation over the application window and its tool bar's swap from
// the share bar back to the common bar. Neither is started by a control of the page's layout.

#include "market/screens/detail/new_application_detail_view_controller.h"

#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window.h"

using platform::Rect;

namespace {

// All five frames have their middle at x 160, half of the 320-point page, so the parts grow and
// shrink in place: 100 + 120/2, 60 + 200/2 and 45 + 230/2 all give 160. A changed width needs its
// x moved by half as much the other way.
const Rect kFavoriteSquareRest(100, 178, 120, 120);
const Rect kFavoriteImageRest(130, 203, 60, 54);
const Rect kFavoriteSquareLarge(60, 130, 200, 200);
// Half of the resting picture, 30 by 27 against 60 by 54. It is both the size the picture grows
// from and the size it shrinks back to.
const Rect kFavoriteImageSmall(145, 208, 30, 27);
const Rect kFavoriteSquareGone(45, 130, 230, 230);

}  // namespace

// Makes the parts once and leaves them hidden; showFavoriteAnimation uses them without a check, so
// this has to run first. The overlay spans the page but takes no touches, so what lies under it
// stays usable. The square goes in before the picture and the label because later subviews are
// drawn on top.
void NewApplicationDetailViewController::buildFavoriteOverlay() {
  favoriteOverlay_ = std::make_shared<platform::View>(Rect(0, 0, 320, 480));
  favoriteOverlay_->setBackgroundColor(platform::Color::clearColor());
  favoriteOverlay_->setHidden(true);
  favoriteOverlay_->setUserInteractionEnabled(false);
  favoriteSquare_ = std::make_shared<platform::View>(kFavoriteSquareRest);
  favoriteSquare_->setBackgroundColor(platform::Color::blackColor());
  favoriteSquare_->setAlpha(0.85);
  favoriteSquare_->layer().setCornerRadius(14);
  favoriteOverlay_->addSubview(favoriteSquare_);
  favoriteImage_ = std::make_shared<platform::ImageView>(kFavoriteImageRest);
  favoriteImage_->setImage(platform::Image::named("favorite_img"));
  favoriteOverlay_->addSubview(favoriteImage_);
  favoriteLabel_ = std::make_shared<platform::Label>(Rect(0, 263, 320, 20));
  favoriteLabel_->setBackgroundColor(platform::Color::clearColor());
  favoriteLabel_->setTextColor(platform::Color::whiteColor());
  favoriteLabel_->setFont(platform::Font::systemFont(16));
  favoriteLabel_->setTextAlignment(platform::TextAlignment::Center);
  favoriteLabel_->setText("喜欢此应用");
  favoriteOverlay_->addSubview(favoriteLabel_);
}

// Starts the confirmation: the square shrinks from 200 to 120 points while the picture doubles in
// size, and all three parts fade in. A call made while bIsAnimation_ is set does nothing, so the
// parts are not thrown back to their start frames halfway.
void NewApplicationDetailViewController::showFavoriteAnimation() {
  if (bIsAnimation_) return;
  bIsAnimation_ = true;
  // The overlay joins the key window at its first showing and is not taken out by this code, so
  // later showings find it in place and only unhide it.
  if (!favoriteOverlay_->superview()) {
    if (auto window = platform::Window::keyWindow()) window->addSubview(favoriteOverlay_);
  }
  favoriteOverlay_->setHidden(false);
  favoriteSquare_->setFrame(kFavoriteSquareLarge);
  favoriteImage_->setFrame(kFavoriteImageSmall);
  // The casts give the list a single element type: a braced list in a range-for does not compile
  // with View, ImageView and Label pointers mixed.
  for (platform::View* part : {favoriteSquare_.get(), static_cast<platform::View*>(favoriteImage_.get()),
                               static_cast<platform::View*>(favoriteLabel_.get())}) {
    part->setAlpha(0);
  }
  // The start frames and zero alphas must be set before this call, since the animation runs from
  // the values the parts hold then to those set in the block.
  platform::View::animate(0.2, 0, {.curve = platform::AnimationCurve::EaseIn}, [this] {
    favoriteSquare_->setFrame(kFavoriteSquareRest);
    favoriteSquare_->setAlpha(0.9);
    favoriteImage_->setFrame(kFavoriteImageRest);
    favoriteImage_->setAlpha(1);
    favoriteLabel_->setAlpha(1);
  });
}

// Plays the way out: the square swells to 230 points, the picture halves and everything fades to
// nothing in 0.3 seconds. The page must already be owned by a shared_ptr, or shared_from_this
// throws.
void NewApplicationDetailViewController::hiddenFavoriteAppAnimation() {
  std::weak_ptr<NewApplicationDetailViewController> weak =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  platform::View::animate(
      0.3, 0, {.curve = platform::AnimationCurve::EaseOut},
      [this] {
        favoriteSquare_->setFrame(kFavoriteSquareGone);
        favoriteImage_->setFrame(kFavoriteImageSmall);
        for (platform::View* part : {favoriteSquare_.get(), static_cast<platform::View*>(favoriteImage_.get()),
                                     static_cast<platform::View*>(favoriteLabel_.get())}) {
          part->setAlpha(0);
        }
      },
      [weak](bool) {
        if (auto page = weak.lock()) page->restFavoriteOverlay();
      });
  bIsAnimation_ = false;
}

// Hides the overlay before the frames jump back to rest, so the jump is not seen.
void NewApplicationDetailViewController::restFavoriteOverlay() {
  favoriteOverlay_->setHidden(true);
  favoriteSquare_->setFrame(kFavoriteSquareRest);
  favoriteImage_->setFrame(kFavoriteImageRest);
  bIsAnimation_ = false;
}

// --- Tool bar ------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::buildToolbar() {
  // Both bars fill the same bounds, so the one in front covers the other. The common bar is added
  // last and is therefore the one seen at first, which agrees with the hidden hide-share button.
  toolbarView_ = std::make_shared<platform::View>(Rect(0, 0, 320, 45));
  toolbarView_->setBackgroundColor(platform::Color::fromPatternImage(platform::Image::named("detail_toolbar_bg")));
  shareToolbar_ = std::make_shared<platform::View>(toolbarView_->bounds());
  commonToolbar_ = std::make_shared<platform::View>(toolbarView_->bounds());
  toolbarView_->addSubview(shareToolbar_);
  toolbarView_->addSubview(commonToolbar_);
  hideShareButton_ = std::make_shared<platform::Button>(Rect(280, 7, 30, 30));
  hideShareButton_->setHidden(true);
  shareToolbar_->addSubview(hideShareButton_);
}

// Adds the cube transition to the layer that holds both bars, then changes their order, so that
// the change is what the transition shows. The flag and the hide-share button follow at once and
// do not wait for kToolbarSwapSeconds to pass.
void NewApplicationDetailViewController::showToolbar() {
  auto cube = platform::TransitionAnimation::make(platform::TransitionType::Cube, platform::TransitionSubtype::FromBottom);
  cube->duration = kToolbarSwapSeconds;
  cube->timingFunction = platform::TimingFunction::easeInEaseOut();
  toolbarView_->layer().addAnimation(*cube, kShowCommonToolbarKey);
  toolbarView_->bringSubviewToFront(commonToolbar_.get());
  bIsShowShareBar_ = false;
  hideShareButton_->setHidden(true);
}
