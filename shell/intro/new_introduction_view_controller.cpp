#include "shell/intro/new_introduction_view_controller.h"

#include <cmath>
#include <filesystem>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "shell/intro/eula_view_controllers.h"
#include "shell/intro/introduction_eula_view.h"
#include "net/config/remote_switch_config.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/tiled_image_view.h"

using platform::Rect;

namespace {

constexpr std::string_view kIntroductionBackName = "introduct_back.jpg";

// The skin's picture when it has one, else the resource; held as its file so that only the part
// on screen is decoded.
std::shared_ptr<const platform::TiledPicture> introductionBackPicture() {
  const std::shared_ptr<SkinOnlineObject>& skin = SkinManager::sharedManager().currentSkin();
  const std::string skinPath = skin ? skin->imagePathForName(kIntroductionBackName) : std::string();
  const double skinScale = std::filesystem::path(skinPath).stem().string().ends_with("@2x") ? 2 : 1;
  if (auto picture = platform::TiledPicture::fromFile(skinPath, skinScale)) return picture;
  return platform::TiledPicture::named(kIntroductionBackName);
}

}  // namespace

std::shared_ptr<NewIntroductionViewController> NewIntroductionViewController::create() {
  auto pager = std::make_shared<NewIntroductionViewController>();
  pager->view()->setFrame(Rect(platform::Point(), platform::Screen::main().bounds().size));
  return pager;
}

NewIntroductionViewController::~NewIntroductionViewController() { clearPageDelegates(); }

void NewIntroductionViewController::viewDidLoad() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  backImageView_ = std::make_shared<platform::TiledImageView>();
  introducScrollView_ = std::make_shared<platform::ScrollView>(Rect(platform::Point(), screen));
  introducScrollView_->setPagingEnabled(true);
  introducScrollView_->setShowsHorizontalScrollIndicator(false);
  introducScrollView_->setBounces(false);
  auto self = std::static_pointer_cast<NewIntroductionViewController>(shared_from_this());
  introducScrollView_->setDelegate(std::shared_ptr<platform::ScrollViewDelegate>(self, self.get()));
  buildPages(screen);
  const double pages = static_cast<double>(viewArray_.size());
  backImageView_->setFrame(Rect(0, 0, (pages + 1) * kPageWidth / 2, 568));
  introducScrollView_->setContentSize({pages * kPageWidth, screen.height});
  view()->addSubview(backImageView_);
  backImageView_->setPicture(introductionBackPicture());
  view()->addSubview(introducScrollView_);
  for (std::size_t index = 0; index < viewArray_.size(); ++index) {
    viewArray_[index]->setFrame(Rect(static_cast<double>(index) * kPageWidth, 0, kPageWidth, screen.height));
    viewArray_[index]->setAlpha(1);
    introducScrollView_->addSubview(viewArray_[index]);
  }
  stateView_->showUI();
  getPageControl(screen);
}

void NewIntroductionViewController::buildPages(const platform::Size& screen) {
  const bool accepted = IntroductionEulaView::isUserAcceptedEula();
  std::shared_ptr<const RemoteSwitchConfig> switches = RemoteSwitchConfigManager::sharedSingleton().config();
  const bool clean = switches && switches->isShowClearModule();
  const Rect page(0, 0, kPageWidth, screen.height);
  stateView_ = std::make_shared<StateIntroductView>(page, accepted && !clean);
  viewArray_ = {stateView_};
  if (clean) {
    newClearView_ = std::make_shared<NewClearIntroductView>(page, accepted);
    viewArray_.push_back(std::make_shared<ChargeIntroductView>(page));
    viewArray_.push_back(std::make_shared<ClearIntroductView>(page));
    viewArray_.push_back(newClearView_);
  }
  if (!accepted) {
    setEulaView(std::make_shared<IntroductionEulaView>(page));
    viewArray_.push_back(eulaView_);
  }
  if (accepted && !clean) {
    stateView_->setDelegate(this);
    endingPage_ = stateView_.get();
  } else if (!accepted) {
    eulaView_->setDelegate(this);
    std::weak_ptr<NewIntroductionViewController> weak =
        std::static_pointer_cast<NewIntroductionViewController>(shared_from_this());
    eulaView_->setOpenEulaText([weak] {
      if (auto pager = weak.lock()) pager->openEulaText();
    });
    endingPage_ = eulaView_.get();
  } else {
    newClearView_->setDelegate(this);
    endingPage_ = newClearView_.get();
  }
}

void NewIntroductionViewController::getPageControl(const platform::Size& screen) {
  pageControl_ = std::make_shared<platform::PageControl>(Rect(20, screen.height - 60, screen.width - 40, 27));
  pageControl_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth);
  pageControl_->setNumberOfPages(static_cast<int>(viewArray_.size()));
  pageControl_->setCurrentPage(touchedPosition_);
  pageControl_->setUserInteractionEnabled(false);
  // A 3.5-inch screen has no room for it under the start button.
  if (common::isIphone5orTouch5()) view()->addSubview(pageControl_);
}

void NewIntroductionViewController::changeBackImageFrame(double offsetX) {
  Rect frame = backImageView_->frame();
  frame.origin.x = -offsetX / 2;
  backImageView_->setFrame(frame);
  backImageView_->keepTilesInView();
}

void NewIntroductionViewController::onPageControlEventValueChanged() {
  const platform::Point target(pageControl_->currentPage() * kPageWidth, 0);
  introducScrollView_->setContentOffset(target, true);
  // The offset scrolled to, not the one the animation starts from: the dot stays where it was put.
  pageControl_->setCurrentPage(static_cast<int>(std::floor(target.x / kPageWidth)));
}

void NewIntroductionViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (touchedPosition_ < 0 || touchedPosition_ >= static_cast<int>(viewArray_.size())) return;
  pageControl_->setCurrentPage(touchedPosition_);
  changeBackImageFrame(scrollView.contentOffset().x);
}

void NewIntroductionViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  const int page = static_cast<int>(std::floor(scrollView.contentOffset().x / kPageWidth));
  if (page < 0 || page >= static_cast<int>(viewArray_.size())) return;
  pageControl_->setCurrentPage(page);
  touchedPosition_ = page;
  viewArray_[page]->showUI();
}

void NewIntroductionViewController::openEulaText() {
  pushEulaTextAcrossWindow(*view(), true);
  presentViewController(IntroductionEulaViewController::create(), false);
}

void NewIntroductionViewController::startRightNowInMedalView() {
  auto self = std::static_pointer_cast<NewIntroductionViewController>(shared_from_this());
  std::shared_ptr<platform::View> pagerView = view();
  const platform::Size screen = platform::Screen::main().bounds().size;
  platform::View::animate(
      kSlideOutDuration,
      [pagerView, screen] { pagerView->setFrame(Rect(-kPageWidth, 0, screen.width, screen.height)); },
      [self](bool) {
        // Holding self keeps the pager alive while its delegate lets go of it.
        self->view()->removeFromSuperview();
        if (auto delegate = self->delegate_.lock()) delegate->makeMaskLayerDie();
        self->clearPageDelegates();
      });
}

void NewIntroductionViewController::clearPageDelegates() {
  if (stateView_) stateView_->setDelegate(nullptr);
  if (newClearView_) newClearView_->setDelegate(nullptr);
  if (eulaView_) eulaView_->setDelegate(nullptr);
}
