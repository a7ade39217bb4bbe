#include "common/widgets/loading_view.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

namespace {

std::shared_ptr<platform::Image> loadingViewImage(const char* name, bool plain) {
  return plain ? platform::Image::named(name) : UIImage_Skin::imageForName(name);
}

std::shared_ptr<platform::ImageView> loadingViewPicture(platform::View& parent, const char* name, bool plain,
                                                        const platform::Rect& frame) {
  auto picture = std::make_shared<platform::ImageView>(frame);
  picture->setImage(loadingViewImage(name, plain));
  parent.addSubview(picture);
  return picture;
}

}  // namespace

// --- LoadingView ----------------------------------------------------------------------------------

LoadingView::LoadingView(const platform::Rect& frame, bool notChangeSkin) : View(frame), notChange_(notChangeSkin) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
  const double width = frame.size.width;
  batteryIndicator_ = std::make_shared<UIBatteryIndicatorView>(platform::Rect(width / 2 - 14.5, 14, 29, 38), notChange_);
  addSubview(batteryIndicator_);

  // The line's centre where a 14-point-high label at y 60 puts it, in a label tall enough for the
  // 14-point font's whole line (ascenders and descenders), so the text is not cut to the box.
  label_ = std::make_shared<platform::Label>(platform::Rect(0, 58, width, 18));
  label_->setTag(kLabelTag);
  label_->setBackgroundColor(platform::Color::clearColor());
  label_->setNumberOfLines(1);
  label_->setTextAlignment(platform::TextAlignment::Center);
  label_->setFont(platform::Font::systemFont(14));
  label_->setShadowColor(platform::Color::blackColor());
  label_->setShadowOffset({0, 1});
  label_->setText(platform::localizedString("loading"));
  std::optional<platform::Color> skinned;
  if (!notChange_) skinned = SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(kLabelSkinKey));
  label_->setTextColor(skinned.value_or(platform::Color::whiteColor()));
  addSubview(label_);
}

LoadingView::~LoadingView() {
  batteryIndicator_->stopAnimating();
  batteryIndicator_->removeFromSuperview();
  label_->removeFromSuperview();
}

void LoadingView::startAnimation() {
  batteryIndicator_->setBAnimation(true);
  setHidden(false);
}

// The rotation runs on, hidden: shown again, the indicator turns at once.
void LoadingView::stopAnimation() {
  batteryIndicator_->setBAnimation(false);
  setHidden(true);
}

// --- WifiFailView ---------------------------------------------------------------------------------

WifiFailView::WifiFailView(const platform::Rect& frame, bool notChangeSkin) : View(frame), notChange_(notChangeSkin) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);

  // The panel takes the view's frame, origin included, as the list screens lay it out.
  panel_ = std::make_shared<platform::View>(frame);
  panel_->setBackgroundColor(platform::Color::clearColor());
  panel_->setTag(kPanelTag);
  auto button = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  button->addTarget(this, "clicked:", [this](platform::Control&) { clicked(); }, platform::ControlEvent::kTouchUpInside);
  panel_->addSubview(button);
  loadingViewPicture(*panel_, "wifi.png", notChange_, platform::Rect(96, 89, 129, 96));

  textLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 193, 323, 56));
  textLabel_->setTextAlignment(platform::TextAlignment::Center);
  textLabel_->setFont(platform::Font::boldSystemFont(15));
  textLabel_->setNumberOfLines(2);
  textLabel_->setTextColor(platform::Color::fromWhite(0, 0.5));
  textLabel_->setShadowColor(UtilityHelper::marketWifiFailTipsTextShadowColor());
  textLabel_->setBackgroundColor(platform::Color::clearColor());
  textLabel_->setText(platform::localizedString("appmarketnonetconnectionfailednew"));
  panel_->addSubview(textLabel_);
  loadingViewPicture(*panel_, "kAppMarketTableViewBorderBotton.png", notChange_, platform::Rect(0, 0, 320, 17));
  loadingViewPicture(*panel_, "kAppMarketTableViewBorderTop.png", notChange_, platform::Rect(0, 312, 320, 0));

  loadingView_ = std::make_shared<LoadingView>(platform::Rect(80, 117, 160, 80), notChange_);
  loadingView_->setTag(kLoadingViewTag);
  addSubview(panel_);
  addSubview(loadingView_);
  initStatus();
}

void WifiFailView::initStatus() {
  loadingView_->setAlpha(0);
  panel_->setAlpha(0);
  hide();
}

void WifiFailView::loading() {
  loadingView_->setAlpha(1);
  panel_->setAlpha(0);
  loadingView_->startAnimation();
  show();
}

void WifiFailView::loadFailed() {
  loadingView_->setAlpha(0);
  panel_->setAlpha(1);
  loadingView_->stopAnimation();
  show();
}

void WifiFailView::clicked() {
  if (delegate_) delegate_->WifiFailViewClicked(*this);
}
