/*
 * Builds a card of pictures with its buttons, puts it over the key window and reports how it was
 * closed. Loading the view creates the pager, one waiting view for each picture, the buttons and
 * the dimming view; showView then adds the last and the card to the window. Pictures are requested
 * one at a time, when their page comes up, and go through each waiting view's status so that none
 * is requested twice. Each way out leads to close(), which ends the hold the object has on itself.
 */
#include "apps/screens/app_module_preview_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/affine_transform.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kPreviewTabJump = "onTabBarControllerWillJumpToViewController.notification";
constexpr double kPreviewButtonFade = 0.3;

double previewScreenHeight() { return platform::Screen::main().bounds().size.height; }

bool previewIsURL(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// A negative topCap stands for half the image's height, so an image 40 points high stretches at
// 20. Without the skin image the button still gets its title and works.
std::shared_ptr<platform::Button> previewButton(const platform::Rect& frame, const char* titleKey, double topCap) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setBackgroundColor(platform::Color::clearColor());
  if (auto image = UIImage_Skin::imageForName("introduct_medal_start.png")) {
    auto stretched = image->stretchable(12, topCap < 0 ? image->size().height / 2 : topCap);
    button->setBackgroundImage(stretched, platform::ControlState::kNormal);
    button->setBackgroundImage(stretched, platform::ControlState::kHighlighted);
  }
  button->setTitle(platform::localizedString(titleKey), platform::ControlState::kNormal);
  return button;
}

}  // namespace

std::shared_ptr<AppModulePreviewViewController> AppModulePreviewViewController::create(std::vector<std::string> pictures,
                                                                                       int touchedPosition, bool isNew,
                                                                                       bool isInstalled) {
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<AppModulePreviewViewController> preview(new AppModulePreviewViewController);
  preview->pictures_ = std::move(pictures);
  preview->touchedPosition_ = touchedPosition;
  preview->isNew_ = isNew;
  preview->isInstalled_ = isInstalled;
  return preview;
}

// The observer was registered with a raw this and must not outlive the object. The waiting views
// are shared and may live longer, so their delegate is cleared as well.
AppModulePreviewViewController::~AppModulePreviewViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  for (const std::shared_ptr<ImageWaitView>& view : waitViews_) view->setDelegate({});
}

void AppModulePreviewViewController::loadView() {
  setView(std::make_shared<platform::View>(platform::Rect(0, 0, 320, previewScreenHeight())));
}

void AppModulePreviewViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The waiting views must exist before a picture is asked for. If the opening offset has already
  // requested this one, the second request returns at once because its status is loading or
  // loaded.
  createSubView();
  showNumIndexImage(touchedPosition_);
}

void AppModulePreviewViewController::createSubView() {
  // Centres the card vertically: on a screen 480 points high it starts at (480 - 420) / 2 = 30.
  const double cardY = (previewScreenHeight() - kCardHeight) / 2;
  card_ = std::make_shared<platform::View>(platform::Rect(17, cardY, kCardWidth, kCardHeight));
  card_->setBackgroundColor(platform::Color::clearColor());
  // The pager starts 10 points left of the card and each picture 10 points inside its page, so a
  // resting picture lines up with the card's edge. A page of 306 less a picture of 286 leaves 20
  // points between neighbours.
  pager_ = std::make_shared<platform::ScrollView>(platform::Rect(-10, 0, kPagePitch, kCardHeight));
  pager_->setBackgroundColor(platform::Color::clearColor());
  pager_->setPagingEnabled(true);
  pager_->setShowsHorizontalScrollIndicator(false);
  pager_->setScrollEnabled(false);
  auto self = std::static_pointer_cast<AppModulePreviewViewController>(shared_from_this());
  pager_->setDelegate(self);
  for (size_t index = 0; index < pictures_.size(); ++index) {
    auto wait = std::make_shared<ImageWaitView>(platform::Rect(10 + kPagePitch * index, 0, kCardWidth, kCardHeight));
    wait->setBackgroundColor(platform::Color::clearColor());
    wait->setUserInfo(platform::Value::dictionary({{"size", "big"}, {"index", static_cast<int>(index)}}));
    wait->setDelegate(self);
    pager_->addSubview(wait);
    waitViews_.push_back(wait);
  }
  pager_->setContentSize(platform::Size(kPagePitch * pictures_.size() + 10, kCardHeight));
  // Set after the loop, since the scroll callback looks the page up in waitViews_. Position 2
  // gives an offset of 612.
  pager_->setContentOffset(platform::Point(kPagePitch * touchedPosition_, 0));
  card_->addSubview(pager_);
  pageControl_ = std::make_shared<platform::PageControl>(platform::Rect(130, kCardHeight, 60, 15));
  pageControl_->setHidden(true);
  pageControl_->setNumberOfPages(static_cast<int>(pictures_.size()));
  pageControl_->setCurrentPage(touchedPosition_);
  card_->addSubview(pageControl_);
  view()->setBackgroundColor(platform::Color::clearColor());
  view()->addSubview(card_);
  createButtons(cardY);
  // This frame is provisional; showView replaces it with the window's.
  dimmingView_ = std::make_shared<platform::View>(view()->frame());
  dimmingView_->setBackgroundColor(platform::Color::blackColor());
  dimmingView_->setAlpha(0.5);
}

void AppModulePreviewViewController::createButtons(double cardY) {
  auto self = std::static_pointer_cast<AppModulePreviewViewController>(shared_from_this());
  // The handler holds the controller weakly. The controller owns the buttons, so a strong capture
  // would keep both alive for good.
  auto wire = [weak = std::weak_ptr<AppModulePreviewViewController>(self)](platform::Button& button) {
    button.addTarget(&button, "onButtonClick:", [weak](platform::Control& sender) {
      if (auto preview = weak.lock()) preview->onButtonClick(static_cast<platform::Button&>(sender));
    }, platform::ControlEvent::kTouchUpInside);
  };
  buttonUseNow_ = previewButton(platform::Rect(30, cardY + 360, 260, 39), "useNow", -1);
  // The pair fills the width of the single button: 120 + 20 + 120 = 260, starting at 30.
  // buttonUseNow_ is only narrowed and retitled, so "updateNow" is reported as kUseNow. In the
  // other cases buttonUnUpdate_ stays null, and its users have to check for that.
  if (isNew_ && isInstalled_) {
    isShowUpdateModule_ = true;
    buttonUnUpdate_ = previewButton(platform::Rect(30, cardY + 360, 120, 39), "keepUse", 1);
    buttonUseNow_->setFrame(platform::Rect(170, cardY + 360, 120, 39));
    buttonUseNow_->setTitle(platform::localizedString("updateNow"), platform::ControlState::kNormal);
    wire(*buttonUnUpdate_);
    view()->addSubview(buttonUnUpdate_);
  }
  wire(*buttonUseNow_);
  // The buttons are added to the whole view and after the card, so they lie above the picture.
  view()->addSubview(buttonUseNow_);
  buttonClose_ = std::make_shared<platform::Button>(platform::Rect(263, cardY - 5, 44, 44));
  buttonClose_->setImage(platform::Image::namedOrPlaceholder("appModulePreviewViewClose.png"), platform::ControlState::kNormal);
  buttonClose_->setBackgroundColor(platform::Color::clearColor());
  wire(*buttonClose_);
  view()->addSubview(buttonClose_);
}

void AppModulePreviewViewController::showView() {
  // From here on the object owns itself, so the caller may drop its pointer. Only close() releases
  // this reference.
  self_ = std::static_pointer_cast<AppModulePreviewViewController>(shared_from_this());
  // The raw this is valid because close() and the destructor both remove the observer.
  platform::NotificationCenter::defaultCenter().addObserver(this, kPreviewTabJump, nullptr, [this](const platform::Notification&) {
    if (!autoCloseWhenJumpToOtherController_) return;
    // A close caused by a tab jump is silent: the delegate is dropped and close() is told not to
    // report.
    delegate_.reset();
    close(kClosed, false);
  });
  auto pop = platform::KeyframeAnimation::make("transform");
  pop->values = {platform::AffineTransform::scale(0.4, 0.4), platform::AffineTransform::scale(1.3, 1.3),
                 platform::AffineTransform(), platform::AffineTransform::scale(0.9, 0.9), platform::AffineTransform()};
  pop->duration = 0.3;
  view()->layer().addAnimation(*pop, "showBgImageViewAnimation");
  // The dimming view goes in first so that it lies under the card. It is made in createSubView, so
  // the view has to be loaded by now. Without a key window nothing is added.
  if (auto window = platform::Window::keyWindow()) {
    dimmingView_->setFrame(window->frame());
    window->addSubview(dimmingView_);
    view()->setFrame(window->frame());
    window->addSubview(view());
  }
}

// An index out of range is ignored, and so is a page whose picture is loading or loaded. A page in
// another status is tried again. An empty name or an unknown resource leaves the page as it was.
void AppModulePreviewViewController::showNumIndexImage(int index) {
  if (index < 0 || index >= static_cast<int>(waitViews_.size())) return;
  ImageWaitView& wait = *waitViews_[index];
  if (wait.imageStatus() == ImageWaitView::kLoading || wait.imageStatus() == ImageWaitView::kLoaded) return;
  const std::string& picture = pictures_[index];
  const bool network = previewIsURL(picture);
  if (picture.empty() || (!network && !platform::Image::named(picture))) return;
  wait.setBIsEnable(true);
  // The status changes before the request starts, because scrolling calls this method repeatedly
  // for the same page.
  wait.setImageStatus(ImageWaitView::kLoading);
  if (network) {
    wait.startActivityAnimation();
    wait.setImageWithURL(picture);
    // For a network picture the buttons are faded in later, by ImageWaitViewFinishLoadImage; a
    // resource picture is there at once and does both steps here.
    return;
  }
  setIsShowCloseButton(false);
  setIsShowUseNowButton(false);
  wait.setImage(platform::Image::named(picture), "", false);
  wait.setImageStatus(ImageWaitView::kLoaded);
}

void AppModulePreviewViewController::ImageWaitViewFinishLoadImage(ImageWaitView& view,
                                                                 const std::shared_ptr<const platform::Image>& image) {
  setIsShowCloseButton(false);
  setIsShowUseNowButton(false);
  view.setImage(image, "", false);
}

// The argument means hide: true fades the buttons out and false fades them in.
// setIsShowCloseButton reads its argument the same way.
void AppModulePreviewViewController::setIsShowUseNowButton(bool hide) {
  platform::View::animate(kPreviewButtonFade, [this, hide] {
    if (buttonUseNow_) buttonUseNow_->setAlpha(hide ? 0 : 1);
    if (buttonUnUpdate_) buttonUnUpdate_->setAlpha(hide ? 0 : 1);
  });
}

void AppModulePreviewViewController::setIsShowCloseButton(bool hide) {
  platform::View::animate(kPreviewButtonFade, [this, hide] {
    if (buttonClose_) buttonClose_->setAlpha(hide ? 0 : 1);
  });
}

void AppModulePreviewViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
  setIsShowCloseButton(true);
  setIsShowUseNowButton(true);
}

// The buttons return as soon as the finger lifts, whether or not the pager goes on moving.
void AppModulePreviewViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
  setIsShowCloseButton(false);
  setIsShowUseNowButton(false);
}

void AppModulePreviewViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (isRotating_) return;
  // The divisor is one point less than the page pitch, so a page counts from just before its
  // resting place: 304 gives 0, while 305 and 306 give 1.
  const int index = static_cast<int>(std::floor(scrollView.contentOffset().x / 305));
  if (index < 0 || index >= static_cast<int>(waitViews_.size())) return;
  touchedPosition_ = index;
  // The first offset is set while the card is built, before the page control exists.
  if (pageControl_) pageControl_->setCurrentPage(index);
  showNumIndexImage(index);
}

void AppModulePreviewViewController::onButtonClick(platform::Button& button) {
  // The sender is recognised by its address. A null buttonUnUpdate_ never matches, and a button
  // that is neither of the two counts as the close button.
  const int result = &button == buttonUnUpdate_.get() ? kKeepUsing : &button == buttonUseNow_.get() ? kUseNow : kClosed;
  close(result, true);
}

void AppModulePreviewViewController::close(int result, bool tellDelegate) {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // self_ may be the last owner. Moving it into a local keeps the object alive to the end of this
  // method, past the delegate call and the use of dimmingView_, and leaves self_ empty.
  std::shared_ptr<AppModulePreviewViewController> keep = std::move(self_);
  if (isViewLoaded()) view()->removeFromSuperview();
  if (tellDelegate) {
    if (auto listener = delegate()) listener->AppModulePreviewViewControllerCloseButtonType(*this, result);
  }
  if (dimmingView_) dimmingView_->removeFromSuperview();
}
