/*
 * Builds three small tappable views and turns their touches into delegate calls or an opened
 * address. The price area is made once with all its labels, and each refresh then switches it
 * between the limited offer, the free app and the paid app. The image tile only passes its touch
 * on, while the recommended-app tile settles at build time whether it opens the app or its store
 * page. Views with a build step must be made through create, as their constructors leave them
 * without content.
 */
#include "market/screens/detail/price_view.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/touch.h"

using platform::Color;
using platform::Rect;
using platform::ControlState::kNormal;

namespace {

const Color kPriceViewOldPriceColor = Color::fromRGB255(154, 154, 154);

// Only the part past the left 9 points and the top point stretches, so the left edge keeps its
// shape at the button's width. A missing picture gives null.
std::shared_ptr<const platform::Image> priceViewBackground(bool free) {
  std::shared_ptr<platform::Image> image = platform::Image::named(free ? "appdetail_download.png" : "appdetail_notFree.png");
  return image ? image->stretchable(9, 1) : nullptr;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "¥6.00" has 6 bytes but
// counts as 5, because the yen sign takes two.
std::size_t priceViewCharacters(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

std::shared_ptr<PriceView> PriceView::create(const Rect& frame) {
  auto view = std::make_shared<PriceView>(frame);
  view->build();
  return view;
}

PriceView::PriceView(const Rect& frame) : platform::View(frame) {}

void PriceView::build() {
  setBackgroundColor(Color::clearColor());
  showPriceLabel_ = std::make_shared<platform::Label>(Rect(3, -2, 95, 20));
  showPriceLabel_->setBackgroundColor(Color::clearColor());
  showPriceLabel_->setFont(platform::Font::systemFont(14));
  showPriceLabel_->setTextAlignment(platform::TextAlignment::Center);
  showPriceLabel_->setTextColor(kPriceViewOldPriceColor);
  showPriceLabel_->setShadowColor(Color::blackColor());
  showPriceLabel_->setShadowOffset({0, 1});
  // Stands in the label until the first refresh.
  showPriceLabel_->setText("¥6.00");
  addSubview(showPriceLabel_);
  downloadBtn_ = std::make_shared<platform::Button>(Rect(3, 22, 95, 30));
  downloadBtn_->titleLabel().setShadowColor(Color::blackColor().withAlpha(0.5));
  downloadBtn_->titleLabel().setShadowOffset({0, 1});
  downloadBtn_->titleLabel().setFont(platform::Font::boldSystemFont(15));
  // The delegate is looked up at the tap, so one set after build is still reached and one that is
  // gone is skipped.
  downloadBtn_->addTarget(this, "download",
                          [this](platform::Control&) {
                            if (auto listener = delegate_.lock()) listener->userSelectedDownloadApp();
                          },
                          platform::ControlEvent::kTouchUpInside);
  addSubview(downloadBtn_);
  downloadLabel_ = std::make_shared<platform::Label>(Rect(0, -2, 95, 30));
  downloadLabel_->setTextColor(Color::whiteColor());
  downloadLabel_->setShadowColor(Color::blackColor());
  downloadLabel_->setShadowOffset({0, 0.5});
  downloadLabel_->setFont(platform::Font::boldSystemFont(15));
  downloadLabel_->setTextAlignment(platform::TextAlignment::Center);
  downloadLabel_->setBackgroundColor(Color::clearColor());
  downloadLabel_->setText(platform::localizedString("applimitfree"));
  // The button's wording lives in this label and not in the button's own title, so
  // setButtonLabelTitle has to write here.
  downloadBtn_->addSubview(downloadLabel_);
}

// The line is centred in the 95-wide label and grows by 6 points a character: 27 + 41 / 2, 24 + 47
// / 2 and 21 + 53 / 2 all give 47.5. Any other length gets an empty frame, so no line is seen.
Rect PriceView::strikeFrameFor(std::size_t characters) {
  switch (characters) {
    case 5: return Rect(27, 10, 41, 1);
    case 6: return Rect(24, 10, 47, 1);
    case 7: return Rect(21, 10, 53, 1);
    default: return Rect(0, 0, 0, 0);
  }
}

// For a limited offer price is not read; otherwise oldPrice is not.
void PriceView::refreshViewWithPrice(const std::string& price, const std::string& oldPrice, bool isLimit) {
  downloadBtn_->setFrame(Rect(3, 22, 95, 30));
  if (isLimit) {
    showPriceLabel_->setHidden(false);
    showPriceLabel_->setText(oldPrice);
    downloadBtn_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Center);
    setButtonLabelTitle(platform::localizedString("applimitfree"));
    downloadBtn_->setBackgroundImage(priceViewBackground(true), kNormal);
    // Without this, repeated refreshes would pile up lines of different widths in the label.
    if (lineView_) lineView_->removeFromSuperview();
    lineView_ = std::make_shared<platform::View>(strikeFrameFor(priceViewCharacters(oldPrice)));
    lineView_->setBackgroundColor(kPriceViewOldPriceColor);
    showPriceLabel_->addSubview(lineView_);
    return;
  }
  // The strike-through line is a subview of this label and disappears with it.
  showPriceLabel_->setHidden(true);
  // Only the exact text "0" means free; any other text goes on the button unchanged.
  const bool free = price == "0";
  downloadBtn_->setBackgroundImage(priceViewBackground(free), kNormal);
  setButtonLabelTitle(free ? platform::localizedString("appfree") : price);
}

void PriceView::setButtonLabelTitle(const std::string& title) { downloadLabel_->setText(title); }

// Returns every subview of the label, which holds only because this class adds nothing but the
// line to it.
std::vector<std::shared_ptr<platform::View>> PriceView::strikeLines() const { return showPriceLabel_->subviews(); }

std::shared_ptr<TipView> TipView::create(const Rect& frame) { return std::make_shared<TipView>(frame); }

TipView::TipView(const Rect& frame) : platform::View(frame) {
  imageView_ = std::make_shared<platform::ImageView>(Rect(0, 0, frame.size.width, frame.size.height));
  addSubview(imageView_);
}

void TipView::setImage(std::shared_ptr<const platform::Image> image) { imageView_->setImage(std::move(image)); }

// Passes the tile itself, so that a delegate serving several tiles can tell them apart by their
// userInfo.
void TipView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  if (auto listener = delegate_.lock()) listener->tipViewWasTouched(*this);
}

std::shared_ptr<AppRecommendItemView> AppRecommendItemView::create(const RecommendAppItem& item, const Rect& frame) {
  auto view = std::make_shared<AppRecommendItemView>(frame);
  view->build(item);
  return view;
}

AppRecommendItemView::AppRecommendItemView(const Rect& frame) : platform::View(frame) {}

void AppRecommendItemView::build(const RecommendAppItem& item) {
  item_ = item;
  // Decided once, here: an app installed or removed later does not change the tile's mark or what
  // it opens. An empty scheme counts as not installed.
  state_ = !item.urlScheme.empty() && platform::Application::shared().canOpenURL(item.urlScheme) ? 2 : 3;
  // In a tile 80 wide and 90 high the logo lies at x 17.5 and y 10 (45 / 3 - 5), and the title at
  // y 62 (72 - 10).
  const double w = bounds().size.width;
  const double h = bounds().size.height;
  // The logo's corners are cut, so its shadow is cast by a holder of the same place beneath it.
  const Rect place((w - 45) / 2, (h - 45) / 3 - 5, 45, 45);
  auto shadow = std::make_shared<platform::View>(place);
  // Lets touches on the logo fall through to the tile, whose touchesEnded opens the app.
  shadow->setUserInteractionEnabled(false);
  shadow->layer().setShadowOpacity(0.5);
  shadow->layer().setShadowOffset({0, 2});
  shadow->layer().setShadowRadius(2);
  addSubview(shadow);
  auto logo = std::make_shared<platform::ImageView>(Rect(0, 0, 45, 45));
  logo->setImage(item.picture);
  logo->layer().setCornerRadius(10);
  logo->setClipsToBounds(true);
  shadow->addSubview(logo);
  // The mark reaches to 48.6 in a 45-wide logo, so the logo's clipping cuts its outer 3.6 points.
  auto mask = std::make_shared<platform::ImageView>(Rect(30.6, 30.6, 18, 18));
  mask->setImage(platform::Image::named(state_ == 2 ? "app_view_mask_installed.png" : "app_view_mask_download.png"));
  logo->addSubview(mask);
  auto title = std::make_shared<platform::Button>(Rect(0, h * 0.8 - 10, w, 16));
  title->titleLabel().setFont(platform::Font::boldSystemFont(10));
  title->setTitle(item.name, kNormal);
  title->setTitleColor(SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(
                                                   "KEY_TEXT_appRecommendItemTitle"))
                           .value_or(Color::whiteColor()),
                       kNormal);
  // The button takes its own touches, so the tile's touchesEnded does not serve the title.
  title->addTarget(this, "open", [this](platform::Control&) { open(); }, platform::ControlEvent::kTouchUpInside);
  addSubview(title);
}

std::string AppRecommendItemView::openTarget() const {
  if (state_ == 2) return item_.urlScheme;
  return "itms-apps://itunes.apple.com/cn/app/id" + item_.appId + "?mt=8";
}

void AppRecommendItemView::open() { platform::Application::shared().openURL(openTarget()); }

void AppRecommendItemView::touchesEnded(const platform::TouchSet&, const platform::Event&) { open(); }
