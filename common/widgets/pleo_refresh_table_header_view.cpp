#include "common/widgets/pleo_refresh_table_header_view.h"

#include <algorithm>
#include <numbers>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "common/widgets/ui_battery_indicator_view.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/transaction.h"

using platform::Color;
using platform::Rect;

namespace {

Color refreshSkinColor(const char* key, const Color& fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

std::shared_ptr<platform::Label> refreshLabel(const Rect& frame, const platform::Font& font, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth);
  label->setFont(font);
  label->setTextColor(color);
  label->setShadowColor(Color::blackColor());
  label->setShadowOffset({0, 1});
  label->setBackgroundColor(Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Left);
  return label;
}

}  // namespace

PleoRefreshTableHeaderView::PleoRefreshTableHeaderView(const Rect& frame) : PleoRefreshTableHeaderView(frame, "market.png") {}

PleoRefreshTableHeaderView::PleoRefreshTableHeaderView(const Rect& frame, const std::string& arrowImageName)
    : View(frame) {
  build(arrowImageName);
}

PleoRefreshTableHeaderView::~PleoRefreshTableHeaderView() = default;

void PleoRefreshTableHeaderView::build(const std::string& arrowImageName) {
  double height = frame().height();
  double width = frame().width();
  setAutoresizingMask(platform::Autoresizing::kFlexibleWidth);
  setBackgroundColor(Color::fromRGB255(226, 231, 237));

  lastUpdatedLabel_ = refreshLabel(Rect(120, height - 30, width - 120, 20), platform::Font::systemFont(12),
                                   refreshSkinColor("KEY_TEXT_PLEO_TEXT_DOWN_COLOR", Color::lightGrayColor()));
  addSubview(lastUpdatedLabel_);
  statusLabel_ = refreshLabel(Rect(120, height - 48, width - 120, 20), platform::Font::boldSystemFont(13),
                              refreshSkinColor("KEY_TEXT_PLEO_TEXT_UPPER_COLOR", Color::whiteColor()));
  addSubview(statusLabel_);

  arrowImage_ = platform::Layer::make();
  arrowImage_->setFrame(Rect(55, height - 40, 30, 24));
  arrowImage_->setContentsGravity(platform::ContentsGravity::ResizeAspect);
  arrowImage_->setContents(platform::Image::named(arrowImageName));
  arrowImage_->setContentsScale(platform::kMainScreenScale);
  layer().addSublayer(arrowImage_);

  activityView_ = std::make_shared<platform::ActivityIndicatorView>(Rect(55, height - 38, 20, 20),
                                                                   platform::ActivityIndicatorStyle::Gray);
  addSubview(activityView_);

  setState(kNormal);
  activityView_->setAlpha(0);
  arrowImage_->setHidden(true);

  batteryIndicatorView_ = std::make_shared<UIBatteryIndicatorView>(Rect(70, height - 50, 29, 38));
  addSubview(batteryIndicatorView_);
}

bool PleoRefreshTableHeaderView::isBatteryIndicatorAnimating() const {
  return batteryIndicatorView_ &&
         batteryIndicatorView_->spinningView().layer().animationForKey(UIBatteryIndicatorView::kRotationKey) != nullptr;
}

void PleoRefreshTableHeaderView::turnArrow(double angle, double duration) {
  platform::Transaction::begin();
  if (duration > 0) {
    platform::Transaction::setAnimationDuration(duration);
  } else {
    platform::Transaction::setDisableActions(true);
  }
  arrowImage_->setTransform(platform::AffineTransform::rotation(angle));
  platform::Transaction::commit();
}

void PleoRefreshTableHeaderView::setState(int state) {
  switch (state) {
    case kPulling:
      statusLabel_->setText(platform::localizedString("Release_to_refresh"));
      turnArrow(std::numbers::pi, kArrowFlipDuration);
      break;
    case kNormal:
      if (state_ == kPulling) turnArrow(0, kArrowFlipDuration);
      statusLabel_->setText(platform::localizedString("Pull_down_refresh"));
      if (batteryIndicatorView_) {
        batteryIndicatorView_->setBAnimation(false);
        batteryIndicatorView_->stopAnimating();
      }
      activityView_->stopAnimating();
      turnArrow(0, 0);
      refreshLastUpdatedDate();
      break;
    case kLoading:
      statusLabel_->setText(platform::localizedString("loading"));
      if (batteryIndicatorView_) {
        batteryIndicatorView_->setBAnimation(true);
        batteryIndicatorView_->startAnimating();
      }
      activityView_->startAnimating();
      platform::Transaction::begin();
      platform::Transaction::setDisableActions(true);
      arrowImage_->setHidden(true);
      platform::Transaction::commit();
      break;
    default:
      break;
  }
  state_ = state;
}

platform::Locale PleoRefreshTableHeaderView::getEnglishLocale() { return platform::Locale("en_US"); }

platform::Calendar PleoRefreshTableHeaderView::getEnglishCalendar() {
  platform::Calendar calendar;
  calendar.setLocale(getEnglishLocale());
  return calendar;
}

void PleoRefreshTableHeaderView::refreshLastUpdatedDate() {
  std::shared_ptr<PleoRefreshTableHeaderDelegate> listener = delegate();
  std::optional<platform::Date> date;
  if (listener) date = listener->pleoRefreshTableHeaderDataSourceLastUpdated(*this);
  if (!date) {
    lastUpdatedLabel_->setText("");
    return;
  }
  platform::DateFormatter formatter;
  formatter.setDateStyle(platform::DateFormatStyle::Short);
  formatter.setTimeStyle(platform::DateFormatStyle::Short);
  if (!LanguageCheck::isChinese()) formatter.setLocale(getEnglishLocale());
  std::string text = platform::format("%@ %@", {platform::localizedString("lastloadtime"), formatter.stringFromDate(*date)});
  lastUpdatedLabel_->setText(text);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(platform::Value(text), kLastRefreshKey);
  defaults.synchronize();
}

void PleoRefreshTableHeaderView::pleoRefreshScrollViewDidScroll(platform::ScrollView& scrollView) {
  double offsetY = scrollView.contentOffset().y;
  if (state_ == kLoading) {
    double top = std::min(std::max(-offsetY, 0.0), kLoadingInset);
    scrollView.setContentInset(platform::EdgeInsets{top, 0, 0, 0});
    return;
  }
  if (!scrollView.isDragging()) return;
  std::shared_ptr<PleoRefreshTableHeaderDelegate> listener = delegate();
  bool loading = listener && listener->pleoRefreshTableHeaderDataSourceIsLoading(*this);
  if (loading) {
    std::optional<bool> autoHide = listener->pleoRefreshTableHeaderDataSourceAutoHideWhenLoading(*this);
    if (autoHide.value_or(true)) setState(kLoading);
  } else if (state_ == kPulling && offsetY > kTriggerOffset && offsetY < 0) {
    setState(kNormal);
  } else if (state_ == kNormal && offsetY < kTriggerOffset) {
    setState(kPulling);
  }
  if (scrollView.contentInset().top != 0) scrollView.setContentInset(platform::EdgeInsets{0, 0, 0, 0});
}

void PleoRefreshTableHeaderView::pleoRefreshScrollViewDidEndDragging(platform::ScrollView& scrollView) {
  std::shared_ptr<PleoRefreshTableHeaderDelegate> listener = delegate();
  bool loading = listener && listener->pleoRefreshTableHeaderDataSourceIsLoading(*this);
  if (scrollView.contentOffset().y > kTriggerOffset || loading) return;
  if (listener) listener->pleoRefreshTableHeaderDidTriggerRefresh(*this);
  setState(kLoading);
  platform::View::animate(kInsetInDuration, [&scrollView] {
    scrollView.setContentInset(platform::EdgeInsets{kLoadingInset, 0, 0, 0});
  });
}

void PleoRefreshTableHeaderView::pleoRefreshScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView) {
  platform::View::animate(kInsetOutDuration, [&scrollView] {
    scrollView.setContentInset(platform::EdgeInsets{0, 0, 0, 0});
  });
  setState(kNormal);
}
