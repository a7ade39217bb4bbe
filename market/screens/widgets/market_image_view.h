#pragma once
// The image view of the market's server pictures: a placeholder until the picture arrives, then
// the picture, cut to its top 640 × 280 pixels when it is taller than 280 (the banner shape). In
// traffic-saving mode it shows only a picture the cache already holds, whole and at once (its file
// read then when memory does not hold it). A failed download, or one that brings no picture, leaves
// the placeholder. Each set-up, the traffic-saving one too, replaces the view's pending download.
//
// RecommendCategoryItemView is a cover tile of the category screen built on it: the cover with a
// translucent band at its foot carrying the category's title and number of apps; a lifted finger
// hands the tile's own copy of its dictionary to the delegate (held weakly). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/image_view.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

class MarketImageView : public platform::ImageView {
 public:
  static constexpr double kBannerHeight = 280;
  static constexpr double kBannerWidth = 640;

  explicit MarketImageView(const platform::Rect& frame);
  ~MarketImageView() override;

  void setMarketImageWithURL(const std::optional<std::string>& url);
  void setMarketImageWithURL(const std::optional<std::string>& url,
                             std::shared_ptr<const platform::Image> placeholder);
  void setImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder,
                       bool saveNetWorkTraffic);
  void setCachedImageWithURL(const std::optional<std::string>& url,
                             std::shared_ptr<const platform::Image> placeholder);
  void cancelCurrentImageLoad();
  // The part of the image inside the rectangle (pixels, clipped to the image).
  static std::shared_ptr<const platform::Image> getSubImage(const platform::Rect& rect,
                                                            const std::shared_ptr<const platform::Image>& image);
  // What an arrived picture is shown as.
  static std::shared_ptr<const platform::Image> bannerCut(const std::shared_ptr<const platform::Image>& image);
};

class RecommendCategoryItemViewDelegate {
 public:
  virtual ~RecommendCategoryItemViewDelegate() = default;
  virtual void onRecommendCategoryItemViewPressedForDic(const platform::Value& /*category*/) {}
};

class RecommendCategoryItemView : public MarketImageView {
 public:
  static std::shared_ptr<RecommendCategoryItemView> initWithFrame(const platform::Rect& frame,
                                                                  const platform::Value& category);
  explicit RecommendCategoryItemView(const platform::Rect& frame);

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void setDelegate(std::weak_ptr<RecommendCategoryItemViewDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::Label* titleLabel() const { return lblTitle_.get(); }
  platform::Label* numberLabel() const { return lblNum_.get(); }
  platform::View* blackBanner() const { return vBlackBanner_.get(); }

 private:
  void initBlackBanner();
  void initTitleLblWithStr(const std::string& title);
  void initNumLblWithNumStr(const std::string& count);

  std::shared_ptr<platform::Label> lblTitle_;
  std::shared_ptr<platform::Label> lblNum_;
  std::shared_ptr<platform::View> vBlackBanner_;
  platform::Value dicCover_;
  std::weak_ptr<RecommendCategoryItemViewDelegate> delegate_;
};
