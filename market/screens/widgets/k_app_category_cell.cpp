#include "market/screens/widgets/k_app_category_cell.h"

#include "common/helpers/web_image_views.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/format.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

std::shared_ptr<platform::Label> categoryCellLabel(const Rect& frame, const platform::Font& font, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

std::optional<std::string> categoryCellText(std::string_view key, const platform::Value& category) {
  const platform::Value value = AppItemDataSourceHelper::getStrForKey(key, category);
  return value.isText() ? std::optional<std::string>(value.text()) : std::nullopt;
}

}  // namespace

std::shared_ptr<kAppCategoryCell> kAppCategoryCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<kAppCategoryCell>(std::move(reuseIdentifier));
  cell->build();
  return cell;
}

kAppCategoryCell::kAppCategoryCell(std::string reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void kAppCategoryCell::build() {
  const double initialHeight = frame().size.height;
  setSelectedBackgroundView(std::make_shared<platform::ImageView>(
      platform::Image::named("kAppMarketCellBackgroundForListSelected.png")));
  setBackgroundColor(Color::clearColor());
  platform::View& content = *contentView();
  auto separator = std::make_shared<platform::ImageView>(Rect(0, initialHeight + 40, 320, 1));
  // The line's own picture; no colour behind it, which would show through as a red stripe.
  separator->setImage(platform::Image::named("device_info_sep_line.png"));
  content.addSubview(separator);
  auto iconBackground = std::make_shared<platform::ImageView>(Rect(10, 16, 65, 65));
  iconBackground->setImage(platform::Image::named("kAppMarketIconBackground.png"));
  iconBackground->layer().setCornerRadius(10);
  iconBackground->setClipsToBounds(true);
  iconBackground->setBackgroundColor(Color::clearColor());
  content.addSubview(iconBackground);
  icon_ = std::make_shared<platform::ImageView>(Rect(12, 13, 56, 56));
  icon_->layer().setCornerRadius(8);
  icon_->setClipsToBounds(true);
  icon_->setBackgroundColor(Color::clearColor());
  content.addSubview(icon_);
  initTitleLblWithStr("");
  initNumLblWithStr(std::nullopt);
  arrow_ = std::make_shared<platform::ImageView>(Rect(289, 32, 14, 24));
  arrow_->setImage(platform::Image::named("categoryarrow.png"));
  arrow_->setBackgroundColor(Color::clearColor());
  content.addSubview(arrow_);
}

void kAppCategoryCell::initTitleLblWithStr(const std::string& text) {
  if (!titleLabel_) {
    titleLabel_ = categoryCellLabel(Rect(83, 22, 180, 18), platform::Font::boldSystemFont(15), Color::whiteColor());
    contentView()->addSubview(titleLabel_);
  }
  titleLabel_->setText(text);
}

void kAppCategoryCell::initNumLblWithStr(const std::optional<std::string>& count) {
  if (!countLabel_) {
    countLabel_ = categoryCellLabel(Rect(83, 47, 180, 18), platform::Font::boldSystemFont(14),
                                    Color::fromRGB255(168, 168, 168));
    contentView()->addSubview(countLabel_);
  }
  // A missing count shows nothing rather than a placeholder word inside the sentence.
  countLabel_->setText(count ? platform::format("共%@款应用", {*count}) : std::string());
}

void kAppCategoryCell::updateCellWithDic(const platform::Value& category) {
  initTitleLblWithStr(categoryCellText("name", category).value_or(""));
  initNumLblWithStr(categoryCellText("total", category));
  UIImageView_MyWebCache::setImageWithURL(icon_, categoryCellText("logo", category),
                                          platform::Image::named("iconMask.png"));
}

void kAppCategoryCell::updateCellWithDic(const platform::Value& category, const std::string& reportPos) {
  updateCellWithDic(category);
  reportPos_ = reportPos;
}
