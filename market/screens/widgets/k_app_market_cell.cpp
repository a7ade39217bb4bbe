#include "market/screens/widgets/k_app_market_cell.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/server_links.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/web_image_views.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

const Color kMarketCellFreeColor = Color::fromRGB255(117, 191, 2);
const Color kMarketCellPaidColor = Color::fromRGB255(255, 174, 0);

Color marketCellSkinColor(const char* key, const Color& fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

Color marketCellTitleColor() { return marketCellSkinColor("KEY_TEXT_LastTableViewCell_title", Color::whiteColor()); }
Color marketCellDescriptionColor() {
  return marketCellSkinColor("KEY_TEXT_LastTableViewCell_description", Color::grayColor());
}

std::shared_ptr<platform::Label> marketCellLabel(const Rect& frame, const platform::Font& font, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

std::shared_ptr<platform::ImageView> marketCellRoundedIcon(const Rect& frame) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->layer().setCornerRadius(10);
  view->setClipsToBounds(true);
  view->setBackgroundColor(Color::clearColor());
  return view;
}

std::shared_ptr<const platform::Image> marketCellStretched(const char* name) {
  std::shared_ptr<platform::Image> image = platform::Image::named(name);
  return image ? image->stretchable(9, 1) : nullptr;
}

// The 11-entry rating table: no-rating text at 0 and 1, star rows 2 to 10, shared by every row
// through the image cache (a table kept here would outlive the cache's reset and hand out
// pictures the cache no longer knows). The text is read from the string table at each use, so it
// follows the interface language.
std::shared_ptr<platform::Image> marketCellRatingImage(int index) {
  if (index < 2 || index > 10) return nullptr;
  return platform::Image::named(platform::format("Star%d.png", {index}));
}

std::string marketCellText(const platform::Value& value) { return value.stringValue(); }

}  // namespace

std::shared_ptr<kAppMarketCell> kAppMarketCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<kAppMarketCell>(std::move(reuseIdentifier));
  cell->buildLayout();
  return cell;
}

kAppMarketCell::kAppMarketCell(std::string reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

kAppMarketCell::~kAppMarketCell() { platform::cancelPerformRequests(this); }

void kAppMarketCell::buildLayout() {
  setFrame(Rect(0, 0, 320, kRowHeight));
  setBackgroundColor(Color::clearColor());
  setSelectedBackgroundView(std::make_shared<platform::ImageView>(
      platform::Image::named("kAppMarketCellBackgroundForListSelected.png")));
  platform::View& content = *contentView();
  auto separator = std::make_shared<platform::ImageView>(Rect(0, kDefaultHeight + 51, 320, 1));
  separator->setImage(platform::Image::named("device_info_sep_line@2x.png"));
  content.addSubview(separator);
  auto iconFrame = marketCellRoundedIcon(Rect(10, 16, 65, 65));
  iconFrame->setImage(platform::Image::named("kAppMarketIconBackground.png"));
  content.addSubview(iconFrame);
  appIcon_ = marketCellRoundedIcon(Rect(10, 16, 65, 65));
  content.addSubview(appIcon_);
  appIconNewMask_ = marketCellRoundedIcon(Rect(10, 16, 65, 65));
  appIconNewMask_->setContentMode(platform::ContentMode::TopLeft);
  content.addSubview(appIconNewMask_);
  appRecommend_ = std::make_shared<platform::ImageView>(Rect(54, 8, 24, 24));
  content.addSubview(appRecommend_);
  appName_ = marketCellLabel(Rect(83, 11, 180, 18), platform::Font::boldSystemFont(16), marketCellTitleColor());
  content.addSubview(appName_);
  appRankView_ = std::make_shared<platform::ImageView>(Rect(83, 54, 71, 14));
  appRankView_->setBackgroundColor(Color::clearColor());
  appRankLabel_ = marketCellLabel(Rect(0, 2, 71, 12), platform::Font::systemFont(12), marketCellDescriptionColor());
  appRankView_->addSubview(appRankLabel_);
  content.addSubview(appRankView_);
  downloadCount_ = marketCellLabel(Rect(83, 35, 140, 11), platform::Font::systemFont(12), marketCellDescriptionColor());
  content.addSubview(downloadCount_);
  appDetail_ = marketCellLabel(Rect(83, 72, 240, 16), platform::Font::systemFont(12), marketCellDescriptionColor());
  content.addSubview(appDetail_);
  buildPriceArea();
}

void kAppMarketCell::buildPriceArea() {
  platform::View& content = *contentView();
  btnDownLoadApp_ = UtilityHelper::marketAppDownLoadButton();
  btnDownLoadApp_->setFrame(Rect(255, 33, 57, 30));
  btnDownLoadApp_->addTarget(this, "downloadApp", [this](platform::Control&) { downloadApp(); },
                             platform::ControlEvent::kTouchUpInside);
  content.addSubview(btnDownLoadApp_);
  appOringinalPrize_ = marketCellLabel(Rect(255, 13, 57, 18), platform::Font::systemFont(12), marketCellDescriptionColor());
  appOringinalPrize_->setTextAlignment(platform::TextAlignment::Center);
  appOringinalPrize_->setShadowColor(Color::blackColor());
  appOringinalPrize_->setShadowOffset({0, 1});
  content.addSubview(appOringinalPrize_);
  sleshImageView_ = std::make_shared<platform::ImageView>(Rect(265, 22, 37, 1));
  sleshImageView_->setImage(platform::Image::named("priceLine.png"));
  content.addSubview(sleshImageView_);
  imageCountDown_ = std::make_shared<platform::ImageView>(Rect(12, 74, 55, 14));
  std::shared_ptr<platform::Image> badge = platform::Image::named("countDownImg.png");
  imageCountDown_->setImage(badge ? badge->stretchable(3, 7) : nullptr);
  imageCountDown_->setHidden(true);
  // Centred where a 50-point label at x 8 would centre it, but only as wide as the room between the
  // clock and the badge's end: a countdown of hundreds of hours shrinks to fit there instead of
  // running under the clock and off the badge.
  labelShowTime_ = marketCellLabel(Rect(16, 0.5, 34, 14), platform::Font::systemFont(12), Color::whiteColor());
  labelShowTime_->setTextAlignment(platform::TextAlignment::Center);
  labelShowTime_->setAdjustsFontSizeToFitWidth(true);
  labelShowTime_->setMinimumFontSize(6);
  labelShowTime_->setText("35:20");
  imageCountDown_->addSubview(labelShowTime_);
  auto clock = std::make_shared<platform::ImageView>(Rect(5, 2, 10, 10));
  clock->setImage(platform::Image::named("countDownClock"));
  imageCountDown_->addSubview(clock);
  content.addSubview(imageCountDown_);
}

std::optional<std::string> kAppMarketCell::countdownText(std::int64_t secondsLeft) {
  if (secondsLeft <= 0) return std::nullopt;
  // Hours are shown whole: a countdown of 100 hours or more keeps its hundreds.
  std::int64_t hours = secondsLeft / 3600;
  std::int64_t minutes = (secondsLeft % 3600) / 60 + (secondsLeft % 60 > 0 ? 1 : 0);
  if (minutes == 60) {
    minutes = 0;
    ++hours;
  }
  return platform::format("%02lld:%02lld", {hours, minutes});
}

std::string kAppMarketCell::downloadText(std::int64_t downloads, const std::string& genre, bool chinese) {
  const bool tenThousands = downloads > 100000;
  const std::int64_t shown = tenThousands ? downloads / 10000 : downloads;
  if (chinese) return platform::format(tenThousands ? "%@   %lldw+人使用" : "%@   %lld人使用", {genre, shown});
  return platform::format(tenThousands ? "%lldw+ downloads" : "%lld downloads", {shown});
}

int kAppMarketCell::ratingIndex(double rating) {
  if (!std::isfinite(rating)) return 0;
  return static_cast<int>(std::clamp(std::trunc(rating * 2), 0.0, 10.0));
}

std::optional<std::pair<std::string, Rect>> kAppMarketCell::badgeFor(std::int64_t number, bool chinese) {
  if (number <= 0) return std::nullopt;
  if (!chinese) return std::pair{platform::format("market_icon_right_corner%lld_foreign.png", {number}), Rect(54, 8, 24, 24)};
  Rect frame(40, 13, 39, 39);
  if (number == 1 || number == 8) frame = Rect(54, 8, 24, 24);
  if (number == 2 || number == 6) frame = Rect(55, 13, 24, 53);
  if (number == 11) frame = Rect(44, 0, 45, 45);
  return std::pair{platform::format("market_icon_right_corner%lld.png", {number}), frame};
}

bool kAppMarketCell::isOpenableStoreLink(const std::string& url) { return server_links::isWebOrStoreLink(url); }

void kAppMarketCell::updateVew(const platform::Value& record, int index) {
  dicAppInfo_ = record;
  const std::string name = marketCellText(record["n"]);
  appName_->setText(index > 0 ? platform::format("%d.%@", {index, name}) : name);
  sourceUrl_ = marketCellText(record["u"]);
  appId_ = marketCellText(record["id"]);
  setAppRank(record["r"].doubleValue());
  updatePrice(record);
  appDetail_->setText(marketCellText(record["in"]));
  updateBadge(record);
  downloadCount_->setText(downloadText(record["d"].integerValue(), marketCellText(record["gn"]), LanguageCheck::isChinese()));
  const std::string icon = marketCellText(record["lic"]);
  UIImageView_MyWebCache::setImageWithURL(appIcon_, icon.empty() ? std::nullopt : std::optional<std::string>(icon));
  updateCountdown(record);
}

void kAppMarketCell::updateVew(const platform::Value& record, int index, const std::string& reportPos) {
  updateVew(record, index);
  strReportPos_ = reportPos;
}

void kAppMarketCell::updatePrice(const platform::Value& record) {
  const bool limitedFree = record["lf"].integerValue() == 1;
  const bool free = marketCellText(record["p"]) == "0";
  appOringinalPrize_->setText(limitedFree || !free ? marketCellText(record["pp"]) : platform::localizedString("appfree"));
  appOringinalPrize_->setHidden(!limitedFree);
  sleshImageView_->setHidden(!limitedFree);
  btnDownLoadApp_->titleLabel().setTextColor(limitedFree || free ? kMarketCellFreeColor : kMarketCellPaidColor);
  if (limitedFree) {
    setAppFree(true, platform::localizedString("applimitfree"));
  } else if (free) {
    setAppFree(true, platform::localizedString("appfree"));
  } else {
    setAppFree(false, marketCellText(record["p"]));
  }
}

void kAppMarketCell::updateBadge(const platform::Value& record) {
  auto badge = badgeFor(record["f"].integerValue(), LanguageCheck::isChinese());
  appRecommend_->setHidden(!badge);
  if (!badge) return;
  appRecommend_->setImage(platform::Image::named(badge->first));
  appRecommend_->setFrame(badge->second);
}

void kAppMarketCell::updateCountdown(const platform::Value& record) {
  const std::int64_t mode = record["itm"].integerValue();
  const double end = record["ent"].doubleValue();
  std::optional<std::string> text;
  if ((mode == 1 || mode == 2) && end != 0) {
    const double left = end - platform::nowSince1970();
    // An end further off than a whole number of seconds can hold is no offer's end.
    if (left > 0 && left < 9.2e18) text = countdownText(static_cast<std::int64_t>(left));
  }
  imageCountDown_->setHidden(!text);
  if (text) labelShowTime_->setText(*text);
}

void kAppMarketCell::showNew(bool show) {
  appIconNewMask_->setImage(show ? platform::Image::named("kAppMarketNewAppMark.png") : nullptr);
}

void kAppMarketCell::setAppRank(double rating) {
  std::shared_ptr<platform::Image> stars = marketCellRatingImage(ratingIndex(rating));
  appRankView_->setImage(stars);
  appRankLabel_->setText(stars ? std::string() : platform::localizedString("norating"));
}

void kAppMarketCell::setAppFree(bool free, const std::string& title) {
  using platform::ControlState::kHighlighted;
  using platform::ControlState::kNormal;
  btnDownLoadApp_->setTitle(title, kNormal);
  btnDownLoadApp_->setTitle(title, kHighlighted);
  btnDownLoadApp_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Center);
  btnDownLoadApp_->setTitleEdgeInsets({0, 3, 3, 0});
  btnDownLoadApp_->setBackgroundImage(marketCellStretched(free ? "appdetail_download.png" : "appdetail_notFree.png"),
                                      kNormal);
  btnDownLoadApp_->setTitleColor(Color::whiteColor(), kNormal);
  btnDownLoadApp_->setTitleShadowColor(Color::blackColor().withAlpha(0.5), kNormal);
  btnDownLoadApp_->titleLabel().setShadowOffset({0, 1});
}
