#include "market/screens/widgets/app_icon_view.h"

#include "common/helpers/web_image_views.h"
#include "market/data/newer/app_item_data_source.h"
#include "platform/foundation/format.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"

using platform::Color;
using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> appIconImageView(const Rect& frame, const char* imageName) {
  auto view = std::make_shared<platform::ImageView>(frame);
  if (imageName) view->setImage(platform::Image::named(imageName));
  view->setBackgroundColor(Color::clearColor());
  return view;
}

std::shared_ptr<platform::Label> appIconNameLabel(const Rect& frame) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(Color::whiteColor());
  label->setShadowColor(Color::blackColor());
  label->setShadowOffset({0, 1});
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::named("Arial", 13));
  label->setNumberOfLines(1);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// Where a corner badge of that kind sits: the badges differ in size and reach.
Rect appIconBadgeFrame(int flag) {
  switch (flag) {
    case 1:
    case 8:
      return Rect(65, 0.5, 24, 24);
    case 2:
    case 6:
      return Rect(59, 5.5, 24, 53);
    case 11:
      return Rect(46, -7.5, 45, 45);
    default:
      return Rect(41, 7.5, 39, 39);
  }
}

}  // namespace

std::shared_ptr<AppIconView> AppIconView::initWithAppDic(const platform::Value& item, bool showDownloadBtn) {
  auto tile = std::make_shared<AppIconView>(Rect(0, 0, kTileWidth, showDownloadBtn ? kTileHeight : 61));
  tile->buildTileParts(showDownloadBtn, true);
  tile->configWithAppDic(item);
  return tile;
}

std::shared_ptr<AppIconView> AppIconView::initWithIndex(int index) {
  auto tile = std::make_shared<AppIconView>(Rect(kTileWidth * index, 0, kTileWidth, kTileHeight));
  tile->setExclusiveTouch(true);
  tile->index_ = index;
  tile->buildTileParts(true, false);
  tile->ivIconBackground_ = appIconImageView(Rect(10.5, 10.5, 65, 65), "kAppMarketIconBackground.png");
  return tile;
}

std::shared_ptr<AppIconView> AppIconView::initWithNoDownloadStyleIndex(int index) {
  auto tile = std::make_shared<AppIconView>(Rect(kTileWidth * index, 0, kTileWidth, kNoButtonTileHeight));
  tile->setExclusiveTouch(true);
  tile->index_ = index;
  tile->buildTileParts(false, false);
  tile->ivIconBackground_ = appIconImageView(Rect(10.5, 10.5, 65, 65), "kAppMarketIconBackground.png");
  return tile;
}

std::shared_ptr<AppIconView> AppIconView::initWithAppDic(const platform::Value& item, int index) {
  auto tile = std::make_shared<AppIconView>(Rect(kSearchTileWidth * index, 0, kSearchTileWidth, 110));
  tile->index_ = index;
  const AppItemWrapper wrapper = AppItemWrapper::initWithDictionary(item);
  tile->appId_ = wrapper.nId;
  tile->ivIcon_ = appIconImageView(Rect(11.5, 11.5, 57, 57), nullptr);
  tile->ivIcon_->layer().setCornerRadius(10);
  tile->ivIcon_->setClipsToBounds(true);
  // The icon lets its touches through to the tile, whose lifted finger is the tap.
  tile->ivIcon_->setUserInteractionEnabled(false);
  tile->addSubview(tile->ivIcon_);
  tile->loadIcon(wrapper.strImageUrl);
  tile->lblName_ = appIconNameLabel(Rect(0, 75, kSearchTileWidth, 25));
  tile->lblName_->setText(wrapper.strShortName.value_or(""));
  tile->addSubview(tile->lblName_);
  return tile;
}

AppIconView::AppIconView(const Rect& frame) : platform::View(frame) {}

AppIconView::~AppIconView() = default;

void AppIconView::buildTileParts(bool downloadButton, bool darkMask) {
  initIconIv();
  initNewIv();
  if (darkMask) initIconMaskIv();
  initIconRoundedMaskIv();
  initRecommendIv();
  initNameLbl();
  if (downloadButton) initDownloadBtn();
  observeRemoveNew();
}

void AppIconView::observeRemoveNew() {
  removeNewObservation_ = platform::NotificationCenter::defaultCenter().observe(
      kRemoveNewNotification, nullptr, [this](const platform::Notification&) { removeNew(); });
}

void AppIconView::initIconIv() {
  if (ivIcon_) return;
  ivIcon_ = appIconImageView(Rect(10.5, 10.5, 65, 65), nullptr);
  ivIcon_->setUserInteractionEnabled(false);
  addSubview(ivIcon_);
}

void AppIconView::initNewIv() {
  if (ivNew_) return;
  ivNew_ = appIconImageView(Rect(10.5, 10.5, 37, 33), "kAppMarketNewAppMark.png");
  ivNew_->setHidden(true);
  addSubview(ivNew_);
}

void AppIconView::initIconMaskIv() {
  if (ivIconMask_) return;
  ivIconMask_ = std::make_shared<platform::ImageView>(Rect(10.5, 10.5, 67, 67));
  ivIconMask_->setBackgroundColor(Color::blackColor().withAlpha(0.3));
  ivIconMask_->setHidden(true);
  addSubview(ivIconMask_);
}

void AppIconView::initIconRoundedMaskIv() {
  if (ivIconRoundedMask_) return;
  // The rounded mask picture is a filled rounded square: it rounds the icon as its mask, since
  // laid over the icon it would hide it.
  ivIconRoundedMask_ = appIconImageView(Rect(6.5, 6.5, 73, 74), nullptr);
  addSubview(ivIconRoundedMask_);
  auto mask = platform::Layer::make();
  mask->setContents(platform::Image::named("icon_roundMask.png"));
  mask->setContentsGravity(platform::ContentsGravity::Resize);
  mask->setFrame(Rect(0, 0, 65, 65));
  ivIcon_->layer().setMask(mask);
}

void AppIconView::initRecommendIv() {
  if (ivRecommend_) return;
  ivRecommend_ = appIconImageView(appIconBadgeFrame(1), nullptr);
  ivRecommend_->setHidden(true);
  addSubview(ivRecommend_);
}

void AppIconView::initNameLbl() {
  if (lblName_) return;
  lblName_ = appIconNameLabel(Rect(0, 80, kTileWidth, 20));
  addSubview(lblName_);
}

void AppIconView::initDownloadBtn() {
  if (btnDownload_) return;
  btnDownload_ = std::make_shared<platform::Button>(Rect(13, 106, 64, 25));
  btnDownload_->setBackgroundImage(platform::Image::named("icon_downloadbtn.png"), platform::ControlState::kNormal);
  btnDownload_->setBackgroundImage(platform::Image::named("icon_downloadbtn-.png"),
                                   platform::ControlState::kHighlighted);
  btnDownload_->setTitle("下载", platform::ControlState::kNormal);
  const Color grey = Color::fromRGB255(178, 178, 178);
  btnDownload_->setTitleColor(grey, platform::ControlState::kNormal);
  btnDownload_->setTitleColor(grey, platform::ControlState::kHighlighted);
  btnDownload_->titleLabel().setFont(platform::Font::boldSystemFont(12));
  btnDownload_->setTitleEdgeInsets({0, 0, 1, 0});
  btnDownload_->setExclusiveTouch(true);
  btnDownload_->addTarget(this, "onDownloadPressed", [this](platform::Control&) { onDownloadPressed(); },
                          platform::ControlEvent::kTouchUpInside);
  addSubview(btnDownload_);
}

void AppIconView::loadIcon(const std::optional<std::string>& url) {
  ivIcon_->setImage(nullptr);
  UIImageView_MyWebCache::setImageWithURL(ivIcon_, url, platform::Image::named("iconMask.png"));
}

void AppIconView::configWithAppDic(const platform::Value& item) {
  if (!item.isDictionary()) return;
  const AppItemWrapper wrapper = AppItemWrapper::initWithDictionary(item);
  loadIcon(wrapper.strImageUrl);
  appId_ = wrapper.nId;
  ivNew_->setHidden(!wrapper.bNew);
  lblName_->setText(wrapper.strShortName.value_or(""));
  configRecommendIconWithFlag(wrapper.nRecommendType);
}

void AppIconView::configRecommendIconWithFlag(int flag) {
  if (flag < 1) {
    ivRecommend_->setHidden(true);
    return;
  }
  ivRecommend_->setImage(platform::Image::named(platform::format("market_icon_right_corner%d.png", {flag})));
  ivRecommend_->setFrame(appIconBadgeFrame(flag));
  ivRecommend_->setHidden(false);
}

void AppIconView::resetWithAppItemWrapper(const AppItemWrapper& wrapper) {
  loadIcon(wrapper.strImageUrl);
  appId_ = wrapper.nId;
  if (ivNew_) ivNew_->setHidden(!wrapper.bNew);
  lblName_->setText(wrapper.strShortName.value_or(""));
  if (ivRecommend_) ivRecommend_->setHidden(wrapper.nRecommendType == 0);
}

void AppIconView::setPartsHidden(bool hidden) {
  for (platform::View* part : {static_cast<platform::View*>(ivIcon_.get()), static_cast<platform::View*>(ivNew_.get()),
                               static_cast<platform::View*>(ivIconRoundedMask_.get()),
                               static_cast<platform::View*>(ivRecommend_.get()),
                               static_cast<platform::View*>(lblName_.get()),
                               static_cast<platform::View*>(btnDownload_.get())}) {
    if (part) part->setHidden(hidden);
  }
}

void AppIconView::showIndicator(bool show) {
  if (!show) {
    setPartsHidden(false);
    if (ivNew_) ivNew_->setHidden(true);
    if (ivRecommend_) ivRecommend_->setHidden(true);
    setUserInteractionEnabled(true);
    if (aivWait_) aivWait_->removeFromSuperview();
    aivWait_.reset();
    return;
  }
  setPartsHidden(true);
  setUserInteractionEnabled(false);
  if (aivWait_) return;
  aivWait_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
  aivWait_->setCenter({43, 43});
  insertSubviewBelow(aivWait_, ivIcon_.get());
  aivWait_->startAnimating();
}

void AppIconView::touchesBegan(const platform::TouchSet&, const platform::Event&) {
  if (ivIconMask_) ivIconMask_->setHidden(false);
}

void AppIconView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
  if (ivIconMask_) ivIconMask_->setHidden(true);
}

void AppIconView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  if (ivIconMask_) ivIconMask_->setHidden(true);
  onIconPressed();
}

void AppIconView::onIconPressed() {
  if (ivNew_) ivNew_->setHidden(true);
  AppItemDataSource::sharedSingleton().setOldForAppID(appId_);
  if (auto delegate = delegate1_.lock()) delegate->AppIconDidPressedForIndex(index_);
}

void AppIconView::onDownloadPressed() {
  if (auto delegate = delegate1_.lock()) delegate->AppIconDownloadDidPressedForIndex(index_);
}

void AppIconView::removeNew() {
  if (ivNew_) ivNew_->setHidden(true);
  AppItemDataSource::sharedSingleton().setOldForAppID(appId_);
}
