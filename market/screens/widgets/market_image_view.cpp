#include "market/screens/widgets/market_image_view.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/format.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

MarketImageView::MarketImageView(const Rect& frame) : platform::ImageView(frame) {}

MarketImageView::~MarketImageView() { platform::ImageCache::shared().cancel(this); }

void MarketImageView::setMarketImageWithURL(const std::optional<std::string>& url) {
  setMarketImageWithURL(url, nullptr);
}

void MarketImageView::setMarketImageWithURL(const std::optional<std::string>& url,
                                            std::shared_ptr<const platform::Image> placeholder) {
  cancelCurrentImageLoad();
  setImage(std::move(placeholder));
  if (!url || url->empty()) return;
  std::weak_ptr<platform::View> weakSelf = weak_from_this();
  platform::ImageCache::shared().load(*url, this, [weakSelf](std::shared_ptr<platform::Image> image) {
    auto self = std::static_pointer_cast<MarketImageView>(weakSelf.lock());
    if (self && image) self->setImage(bannerCut(image));
  });
}

void MarketImageView::setImageWithURL(const std::optional<std::string>& url,
                                      std::shared_ptr<const platform::Image> placeholder, bool saveNetWorkTraffic) {
  if (saveNetWorkTraffic) {
    setCachedImageWithURL(url, std::move(placeholder));
  } else {
    setMarketImageWithURL(url, std::move(placeholder));
  }
}

// A download still pending from an address set earlier would put that address's picture in place
// of this one when it came: the cache-only set-up calls it off too. Only an arrived download is cut
// to the banner: a cached picture shows whole.
void MarketImageView::setCachedImageWithURL(const std::optional<std::string>& url,
                                            std::shared_ptr<const platform::Image> placeholder) {
  cancelCurrentImageLoad();
  setImage(std::move(placeholder));
  if (!url || url->empty()) return;
  if (auto cached = platform::ImageCache::shared().readNow(*url)) setImage(std::move(cached));
}

void MarketImageView::cancelCurrentImageLoad() { platform::ImageCache::shared().cancel(this); }

std::shared_ptr<const platform::Image> MarketImageView::getSubImage(const Rect& rect,
                                                                    const std::shared_ptr<const platform::Image>& image) {
  if (!image) return image;
  const double width = image->pixelWidth();
  const double height = image->pixelHeight();
  const double left = std::clamp(rect.origin.x, 0.0, width);
  const double top = std::clamp(rect.origin.y, 0.0, height);
  const double right = std::clamp(rect.origin.x + rect.size.width, left, width);
  const double bottom = std::clamp(rect.origin.y + rect.size.height, top, height);
  return image->cropped(Rect(left, top, right - left, bottom - top), image->scale());
}

std::shared_ptr<const platform::Image> MarketImageView::bannerCut(const std::shared_ptr<const platform::Image>& image) {
  if (!image || image->pixelHeight() <= kBannerHeight) return image;
  return getSubImage(Rect(0, 0, kBannerWidth, kBannerHeight), image);
}

// --- The category cover tile ------------------------------------------------------------------------------

std::shared_ptr<RecommendCategoryItemView> RecommendCategoryItemView::initWithFrame(const Rect& frame,
                                                                                    const platform::Value& category) {
  auto tile = std::make_shared<RecommendCategoryItemView>(frame);
  tile->setUserInteractionEnabled(true);
  tile->dicCover_ = category;
  const platform::Value cover = AppItemDataSourceHelper::getStrForKey("c", category);
  tile->setMarketImageWithURL(cover.isText() ? std::optional<std::string>(cover.text()) : std::nullopt,
                              UIImage_Skin::imageForName("market_category_failed.png"));
  tile->initBlackBanner();
  tile->initTitleLblWithStr(AppItemDataSourceHelper::getStrForKey("ti", category).text());
  tile->initNumLblWithNumStr(AppItemDataSourceHelper::getStrForKey("count", category).text());
  return tile;
}

RecommendCategoryItemView::RecommendCategoryItemView(const Rect& frame) : MarketImageView(frame) {}

void RecommendCategoryItemView::initBlackBanner() {
  const platform::Size size = bounds().size;
  if (!vBlackBanner_) {
    vBlackBanner_ = std::make_shared<platform::View>(Rect(0, size.height - 30, size.width, 30));
    vBlackBanner_->setBackgroundColor(Color::blackColor());
    vBlackBanner_->setAlpha(0.65);
  }
  addSubview(vBlackBanner_);
}

void RecommendCategoryItemView::initTitleLblWithStr(const std::string& title) {
  if (!lblTitle_) {
    // Within the tile's margins, so that the title stays inside the tile (and the screen).
    lblTitle_ = std::make_shared<platform::Label>(Rect(10, bounds().size.height - 25, bounds().size.width - 20, 20));
    lblTitle_->setNumberOfLines(1);
    lblTitle_->setTextColor(Color::whiteColor());
    lblTitle_->setBackgroundColor(Color::clearColor());
    lblTitle_->setFont(platform::Font::systemFont(15));
  }
  lblTitle_->setText(title);
  addSubview(lblTitle_);
}

void RecommendCategoryItemView::initNumLblWithNumStr(const std::string& count) {
  if (!lblNum_) {
    lblNum_ = std::make_shared<platform::Label>(Rect(10, bounds().size.height - 25, 285, 20));
    lblNum_->setNumberOfLines(1);
    lblNum_->setTextColor(Color::whiteColor());
    lblNum_->setBackgroundColor(Color::clearColor());
    lblNum_->setTextAlignment(platform::TextAlignment::Right);
    lblNum_->setFont(platform::Font::systemFont(15));
  }
  lblNum_->setText(platform::format("共有%@款应用", {count}));
  addSubview(lblNum_);
}

void RecommendCategoryItemView::touchesBegan(const platform::TouchSet&, const platform::Event&) {}

void RecommendCategoryItemView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {}

void RecommendCategoryItemView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  if (auto delegate = delegate_.lock()) delegate->onRecommendCategoryItemViewPressedForDic(dicCover_);
}
