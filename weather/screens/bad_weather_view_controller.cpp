/*
 * Shows the target city's weather alerts as side-by-side pages and keeps a share panel open for
 * them. Loading the view fixes the city and its alerts, builds the pages and measures each text on
 * the way; the share picture is then laid out from those heights, so the pages must come first.
 * Texts and thumbnail are written into one share data object that the panel also holds, and they
 * are written again when a scroll ends on another page, while the picture of all alerts stays the
 * same. After each share the panel is opened again until the screen is being left.
 */
#include "weather/screens/bad_weather_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/cvn_share.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_share_pictures.h"

using platform::Rect;

namespace {

// The width and font size serve both the text views and the measuring, so a measured height fits
// the view it is meant for; change them together. 280 is the 320 page less a margin of 20 on each
// side. The limit is the greatest height offered to the measuring.
constexpr double kAlertTextWidth = 280;
constexpr double kAlertTextLimit = 2500;
constexpr double kAlertTextFontSize = 18;

double badWeatherScreenHeight() { return platform::Screen::main().bounds().size.height; }

std::shared_ptr<platform::Label> alertWhiteLabel(const Rect& frame, double fontSize, const std::string& text) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(fontSize));
  label->setText(text);
  return label;
}

std::shared_ptr<platform::TextView> alertContentView(const Rect& frame, const std::string& text) {
  auto content = std::make_shared<platform::TextView>(frame);
  content->setEditable(false);
  content->setFont(platform::Font::systemFont(kAlertTextFontSize));
  content->setTextColor(platform::Color::whiteColor());
  content->setBackgroundColor(platform::Color::clearColor());
  content->setText(text);
  return content;
}

// Icon, title and date, as both a page and a share section show them.
void addAlertHeading(platform::View& into, const WeatherAlertInfo& alert, const CityInfo& city) {
  into.addSubview(BadWeatherViewController::_createAlertTitileIconView(alert));
  into.addSubview(alertWhiteLabel(Rect(90, 20, 180, 30), 20, WeatherUtility::getAlertShareTitile(alert)));
  into.addSubview(alertWhiteLabel(Rect(90, 50, 200, 20), 14, BadWeatherViewController::alertDateText(alert, city.timeZone)));
}

}  // namespace

// Passes the scroll view's callback on to the screen through a plain reference, so it must not be
// called once the screen is gone. The destructor detaches it for that reason.
class BadWeatherViewController::Scrolling final : public platform::ScrollViewDelegate {
 public:
  explicit Scrolling(BadWeatherViewController& screen) : screen_(screen) {}
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override {
    screen_.scrollViewDidEndDecelerating(scrollView);
  }

 private:
  BadWeatherViewController& screen_;
};

std::shared_ptr<BadWeatherViewController> BadWeatherViewController::create() {
  return std::make_shared<BadWeatherViewController>();
}

// Starts with a city whose fields are all absent rather than a null pointer, so the code that
// reads city_ works even when the facade has no target city.
BadWeatherViewController::BadWeatherViewController() : city_(std::make_shared<CityInfo>(
                                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                           std::nullopt, std::nullopt, std::nullopt)) {}

BadWeatherViewController::~BadWeatherViewController() {
  // The scroll view may be held elsewhere and outlive the screen; its delegate refers back to this
  // object, so it is detached first.
  if (scrollView_) scrollView_->setDelegate({});
}

std::string BadWeatherViewController::cityName() const { return city_ ? city_->getDisplayName().value_or("") : ""; }

void BadWeatherViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  // Without a target city the empty one from the constructor stays. It has no code, so no alerts
  // are fetched, and the title is an empty string.
  if (std::shared_ptr<CityInfo> target = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo()) city_ = target;
  if (city_->cityCode) weatherAlertArray_ = WeatherManagerV2::sharedInstance().getEffectiveWeatherAlertInfos(*city_->cityCode);
  setTitle(cityName());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      shared_from_this(), "goBack:", [this](platform::Control&) { whenBackButtonPressed(); }));
  // Building the pages also fills heightArray_, which createAlertShareView() below depends on;
  // called earlier, that would find no heights and return null.
  scrollView_ = _createAlertInfoDetailScrollViewWithDic(weatherAlertArray_);
  view()->addSubview(scrollView_);
  getPageControl();
  shareData_ = std::make_shared<CvnShareData>();
  if (std::shared_ptr<platform::View> picture = createAlertShareView()) {
    // The image is at least as tall as the screen. One alert with a text 60 high gives a picture
    // of 44 + 60 + 105 = 209; on a screen 568 high the image is still 568.
    const double height = std::max(picture->frame().size.height, badWeatherScreenHeight());
    shareData_->image = weatherPictureOfView(*picture, Rect(0, 0, kPageWidth, height), PictureBackdrop::Black);
  }
  // The first page is the one shown at the start, so its alert supplies the texts until a scroll
  // ends elsewhere.
  if (!weatherAlertArray_.empty() && weatherAlertArray_.front()) fillShareTexts(*weatherAlertArray_.front());
  // Comes after the share data has been filled, since this hands the data to the panel.
  reshow();
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                       [this](platform::GestureRecognizer&) { whenBackButtonPressed(); }));
}

// Writes into the existing object instead of replacing it, because the panel holds the same one.
// The image is left alone: it covers all alerts, whichever page is shown.
void BadWeatherViewController::fillShareTexts(const WeatherAlertInfo& alert) {
  CvnShareData& data = *shareData_;
  data.siteName = platform::localizedString("qqspace_site_name");
  data.siteFromUrl = platform::localizedString("qqspace_site_from_url");
  data.url = weatherAppStoreWebLink();
  // The body ends with the link, so the url has to be set on the line before.
  data.body = WeatherUtility::getBadWeatherShareContent(alert, cityName()) + *data.url;
  data.title = WeatherUtility::getBadWeatherShareTitle(alert, cityName());
  data.thumbImage =
      weatherPictureOfView(*_createAlertTitileIconView(alert), Rect(0, 0, 50, 50), PictureBackdrop::Black);
}

// The panel lives in this screen's view and holds the screen until its share ends: leaving closes
// it and stops it opening again, so that neither outlives the screen.
void BadWeatherViewController::whenBackButtonPressed() {
  // Set before the notification is posted: if closing the panel runs the share's completion at
  // once, that completion must already see the flag, or it would open the panel again.
  leaving_ = true;
  platform::NotificationCenter::defaultCenter().post(PMWarningViewController::kWillDismissNotification);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<platform::ScrollView> BadWeatherViewController::_createAlertInfoDetailScrollViewWithDic(
    const WeatherAlerts& alerts) {
  const double height = badWeatherScreenHeight() - 295;
  auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, kPageWidth, height));
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setShowsVerticalScrollIndicator(false);
  scrolling_ = std::make_shared<Scrolling>(*this);
  scroll->setDelegate(scrolling_);
  // One page width per alert, so three alerts make a content 960 wide.
  scroll->setContentSize({static_cast<double>(alerts.size()) * kPageWidth, height});
  for (std::size_t index = 0; index < alerts.size(); ++index) {
    // A missing alert leaves its page blank instead of moving the later ones up, so a page number
    // still equals an index into the alerts.
    if (!alerts[index]) continue;
    scroll->addSubview(_createAlertInfoDetailView(Rect(index * kPageWidth, 0, kPageWidth, height), *alerts[index]));
  }
  return scroll;
}

// Besides building the page, this appends the full height of the alert's text to heightArray_.
// Calling it again for the same alert would add another entry. The text view on the page has a
// fixed height of 190 or 100, depending on the device, so its frame says nothing about the length
// of the text.
std::shared_ptr<platform::View> BadWeatherViewController::_createAlertInfoDetailView(const Rect& frame,
                                                                                     const WeatherAlertInfo& alert) {
  auto page = std::make_shared<platform::View>(frame);
  page->setBackgroundColor(platform::Color::clearColor());
  addAlertHeading(*page, alert, *city_);
  const double contentHeight = common::isIphone5orTouch5() ? 190 : 100;
  page->addSubview(alertContentView(Rect(20, 75, kAlertTextWidth, contentHeight), alert.alertContent));
  heightArray_.push_back(platform::measureText(alert.alertContent, platform::Font::systemFont(kAlertTextFontSize),
                                               {kAlertTextWidth, kAlertTextLimit})
                             .height);
  return page;
}

// Makes new views on each call, since the page, the share section and the thumbnail each need
// their own. The level picture fills the 50 by 50 square; the type icon of 30 lies centred on it,
// (50 - 30) / 2 = 10 from each edge. Level 2, for example, loads "weatherAlert_level_2.png".
std::shared_ptr<platform::View> BadWeatherViewController::_createAlertTitileIconView(const WeatherAlertInfo& alert) {
  auto icon = std::make_shared<platform::View>(Rect(28, 20, 50, 50));
  auto level = std::make_shared<platform::ImageView>(
      UIImage_Skin::imageForName(platform::format("weatherAlert_level_%d.png", {alert.alertLevel})));
  level->setFrame(Rect(0, 0, 50, 50));
  auto type = std::make_shared<platform::ImageView>(
      UIImage_Skin::imageForName(WeatherUtility::getAlertTypeIconWithAlertType(alert.alertType)));
  type->setFrame(Rect(10, 10, 30, 30));
  icon->addSubview(level);
  icon->addSubview(type);
  return icon;
}

std::shared_ptr<platform::View> BadWeatherViewController::createAlertDetailShareView(const Rect& frame,
                                                                                     const WeatherAlertInfo& alert,
                                                                                     int index) {
  auto section = std::make_shared<platform::View>(frame);
  section->setBackgroundColor(platform::Color::clearColor());
  addAlertHeading(*section, alert, *city_);
  // The index is not checked here; the caller must keep it below the size of heightArray_. The
  // heights exist only after the pages have been built.
  const double textHeight = heightArray_[static_cast<std::size_t>(index)];
  // The text starts at 75 and gets 30 more than its measured height. Together these make the 105
  // that kShareSectionExtra adds to a section.
  section->addSubview(alertContentView(Rect(20, 75, kAlertTextWidth, textHeight + 30), alert.alertContent));
  return section;
}

// Each section lies under the one before it, so alerts of unequal lengths never overlap and the
// picture ends at the last section's bottom.
std::shared_ptr<platform::View> BadWeatherViewController::createAlertShareView() {
  if (heightArray_.empty() || weatherAlertArray_.empty()) return nullptr;
  // Starts without height and grows to the bottom of each section as it is added.
  auto picture = std::make_shared<platform::View>(Rect(0, 0, kPageWidth, 0));
  picture->setBackgroundColor(UtilityHelper::marketBgColor());
  auto header = alertWhiteLabel(Rect(0, 0, kPageWidth, kShareHeaderHeight), 18, cityName());
  header->setTextAlignment(platform::TextAlignment::Center);
  header->setBackgroundColor(platform::Color::fromPatternImage(UIImage_Skin::imageForName("navigationviewbackground.png")));
  picture->addSubview(header);
  double top = kShareHeaderHeight;
  // The smaller size keeps both lookups below within their arrays.
  const std::size_t count = std::min(heightArray_.size(), weatherAlertArray_.size());
  for (std::size_t index = 0; index < count; ++index) {
    if (!weatherAlertArray_[index]) continue;
    const double height = heightArray_[index] + kShareSectionExtra;
    picture->addSubview(createAlertDetailShareView(Rect(0, top, kPageWidth, height), *weatherAlertArray_[index],
                                                   static_cast<int>(index)));
    const double bottom = top + height;
    // The step is 20 less than the section's height. With texts of 60 and 100, the first section
    // runs from 44 to 209 and the second starts at 189, ending at 394. The shared strip stays
    // clear because a heading begins 20 below its section's top, here at 209.
    top += heightArray_[index] + kShareSectionGap;
    picture->setFrame(Rect(0, 0, kPageWidth, bottom));
  }
  return picture;
}

void BadWeatherViewController::getPageControl() {
  // A single alert needs no page dots. pageControl_ then stays null, which is why the scroll
  // callback tests it before use.
  if (weatherAlertArray_.size() < 2) return;
  const double y = common::isIphone5orTouch5() ? 260 : 170;
  pageControl_ = std::make_shared<platform::PageControl>(Rect(20, y, platform::Screen::main().bounds().size.width - 40, 27));
  pageControl_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth);
  pageControl_->setNumberOfPages(static_cast<int>(weatherAlertArray_.size()));
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setCurrentPage(touchedPosition_);
  view()->addSubview(pageControl_);
}

void BadWeatherViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  // Rounds down, so an offset of 639 is still page 1 and 640 is page 2. An offset left of the
  // start, such as -10, gives -1 and is turned away below; a bare cast would have made it 0.
  const int page = static_cast<int>(std::floor(scrollView.contentOffset().x / kPageWidth));
  // The range is tested before the lookup. A blank page for a missing alert changes nothing, so
  // the dots and the share texts stay with the last valid page.
  if (page < 0 || page >= static_cast<int>(weatherAlertArray_.size()) || !weatherAlertArray_[page]) return;
  if (pageControl_) pageControl_->setCurrentPage(page);
  touchedPosition_ = page;
  // The open panel holds this same data object, so its next share uses the alert now on screen.
  fillShareTexts(*weatherAlertArray_[static_cast<std::size_t>(page)]);
}

void BadWeatherViewController::onPageControlEventValueChanged(const platform::PageControl& sender) {
  // The reverse of the scroll callback's sum: page 2 goes to offset 640.
  if (scrollView_) scrollView_->setContentOffset({sender.currentPage() * kPageWidth, 0});
}

// Opens the panel, and its completion calls this again, so the panel returns after each share
// whatever the result. The completion holds the screen only weakly and does not keep it alive
// itself. The status bar style and the no-network message come before that check, so they take
// effect even if the screen has gone.
void BadWeatherViewController::reshow() {
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  CvnShare::exShowWithDataPanelType(shareData_, shared_from_this(), [weakSelf](const CvnShareResult& shared) {
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    if (shared.statusCode() == share_status::kNoNetwork) kAppToastView::showText(platform::localizedString("share_net_work_tip"));
    auto self = std::static_pointer_cast<BadWeatherViewController>(weakSelf.lock());
    // Both conditions are needed: the screen may still exist while it is being popped, and then
    // only leaving_ stops another panel.
    if (self && !self->leaving_) self->reshow();
  }, kSharePanelType);
}

std::string BadWeatherViewController::alertDateText(const WeatherAlertInfo& alert,
                                                   const std::optional<platform::TimeZone>& cityZone) {
  platform::DateFormatter formatter("yyyy/MM/dd HH:mm");
  if (cityZone) formatter.setTimeZone(*cityZone);
  // The start time is text holding seconds since 1970; the cast through an integer drops any
  // fraction. For "0" and a city in Asia/Shanghai the result is "1970/01/01 08:00发布".
  const double start = static_cast<double>(static_cast<long long>(platform::textDoubleValue(alert.startTime)));
  return formatter.stringFromDate(platform::Date::fromSince1970(start)) + "发布";
}
