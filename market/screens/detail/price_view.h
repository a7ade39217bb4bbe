#pragma once
// Small views of the app detail page: the price area with its download button (a limited-free
// offer with the old price struck through, a free app, or a paid app with the price on the
// button), an image tile that reports a touch, and a recommended-app tile. Delegates are held
// weakly. Main thread.

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace platform

class PriceViewDelegate {
 public:
  virtual ~PriceViewDelegate() = default;
  virtual void userSelectedDownloadApp() = 0;
};

class PriceView : public platform::View {
 public:
  static std::shared_ptr<PriceView> create(const platform::Rect& frame);
  explicit PriceView(const platform::Rect& frame);

  void refreshViewWithPrice(const std::string& price, const std::string& oldPrice, bool isLimit);
  void setButtonLabelTitle(const std::string& title);
  void setDelegate(std::weak_ptr<PriceViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The strike-through frame for an old price of that many characters.
  static platform::Rect strikeFrameFor(std::size_t characters);

  platform::Button& downloadBtn() const { return *downloadBtn_; }
  platform::Label& downloadLabel() const { return *downloadLabel_; }
  platform::Label& showPriceLabel() const { return *showPriceLabel_; }
  // The strike-through lines now in the old-price label.
  std::vector<std::shared_ptr<platform::View>> strikeLines() const;

 private:
  void build();

  std::weak_ptr<PriceViewDelegate> delegate_;
  std::shared_ptr<platform::Button> downloadBtn_;
  std::shared_ptr<platform::Label> downloadLabel_;
  std::shared_ptr<platform::Label> showPriceLabel_;
  std::shared_ptr<platform::View> lineView_;
};

class TipView;

class TipViewDelegate {
 public:
  virtual ~TipViewDelegate() = default;
  virtual void tipViewWasTouched(TipView& tip) = 0;
};

class TipView : public platform::View {
 public:
  static std::shared_ptr<TipView> create(const platform::Rect& frame);
  explicit TipView(const platform::Rect& frame);
  void setImage(std::shared_ptr<const platform::Image> image);
  void setDelegate(std::weak_ptr<TipViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const platform::Value& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Value userInfo) { userInfo_ = std::move(userInfo); }
  platform::ImageView& imageView() const { return *imageView_; }
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  std::shared_ptr<platform::ImageView> imageView_;
  platform::Value userInfo_;
  std::weak_ptr<TipViewDelegate> delegate_;
};

// What a recommended-app tile shows of its app.
struct RecommendAppItem {
  std::string name;
  std::shared_ptr<const platform::Image> picture;
  std::string urlScheme;  // opens the app when it can be opened
  std::string appId;      // its store page otherwise
};

class AppRecommendItemView : public platform::View {
 public:
  static std::shared_ptr<AppRecommendItemView> create(const RecommendAppItem& item, const platform::Rect& frame);
  explicit AppRecommendItemView(const platform::Rect& frame);
  // 2 installed (opens by its scheme), 3 not installed (opens its store page).
  int state() const { return state_; }
  std::string openTarget() const;
  void open();
  // A tap on the tile opens the app as the title does.
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void build(const RecommendAppItem& item);
  RecommendAppItem item_;
  int state_ = 3;
};
