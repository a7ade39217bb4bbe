#include "weather/screens/pm_warning_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/cvn_share.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/snapshot.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/pm_animation_view.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_share_pictures.h"

using platform::Rect;

namespace {

const Rect kPMDialFrame(0, -3, 320, 260);
const Rect kPMSharePictureFrame(0, 0, 320, 300);
std::shared_ptr<platform::Label> pmWhiteLabel(const Rect& frame, double fontSize, const std::string& text) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(fontSize));
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<PMWarningViewController> PMWarningViewController::create() {
  auto screen = std::make_shared<PMWarningViewController>();
  std::weak_ptr<platform::ViewController> weakSelf = screen;
  platform::NotificationCenter::defaultCenter().addObserver(
      screen.get(), kRemotePushNotification, nullptr, [weakSelf](const platform::Notification&) {
        if (auto self = std::static_pointer_cast<PMWarningViewController>(weakSelf.lock())) self->didReceiveRemotPush();
      });
  return screen;
}

PMWarningViewController::PMWarningViewController() = default;

PMWarningViewController::~PMWarningViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::cancelPerformRequests(this);
}

std::optional<int> PMWarningViewController::figure() const {
  if (weatherArray_.empty() || !weatherArray_.front()) return std::nullopt;
  const int value = weatherArray_.front()->pollutionDegree;
  if (value == WeatherUtility::kMissingValue) return std::nullopt;
  return value;
}

void PMWarningViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  city_ = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  if (city_ && city_->cityCode) {
    weatherArray_ = WeatherManagerV2::sharedInstance().getWeatherInfoForCity(*city_->cityCode).value_or(WeatherDays{});
  }
  setTitle(city_ ? city_->getDisplayName().value_or("") : std::string());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      shared_from_this(), "goBack:", [this](platform::Control&) { whenBackButtonPressed(); }));
  pmView_ = std::make_shared<PMAnimationView>(kPMDialFrame, figure());
  pmView_->setBackgroundColor(UtilityHelper::marketBgColor());
  view()->addSubview(pmView_);
  sharePMView_ = std::make_shared<PMAnimationView>(kPMDialFrame, figure());
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  platform::performAfterDelay(weakSelf, "startPMAnimation", {}, kDialStartDelay, [this] { pmView_->startAnimation(); });
  platform::performAfterDelay(weakSelf, "startSharePMAnimation", {}, kShareDialStartDelay,
                              [this] { sharePMView_->startAnimation(); });
  const bool tall = common::isIphone5orTouch5();
  const double shift = LanguageCheck::isJanpanese() ? 7 : 2;
  descriptionLabel_ = pmWhiteLabel(Rect(15, (tall ? 210 : 165) + shift, 290, 60), 14,
                                   figure() ? WeatherUtility::getPMDescription(*figure()).value_or("") : std::string());
  descriptionLabel_->setNumberOfLines(3);
  view()->addSubview(descriptionLabel_);
  fillShareData();
  reshow();
  // The screen takes no touches while its dial counts; the bar's back arrow keeps working.
  view()->setUserInteractionEnabled(false);
  platform::performAfterDelay(weakSelf, "makeViewEnabled", {}, kTouchPause, [this] { makeViewEnabled(); });
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                       [this](platform::GestureRecognizer&) { whenBackButtonPressed(); }));
}

void PMWarningViewController::fillShareData() {
  CvnShareData& data = *shareData_;
  data.image = imageFrameView(*createPMShareView(), kPMSharePictureFrame);
  data.siteName = platform::localizedString("qqspace_site_name");
  data.siteFromUrl = platform::localizedString("qqspace_site_from_url");
  data.url = weatherAppStoreWebLink();
  // Without a figure there is nothing to tell: the share carries the picture only.
  if (!figure()) return;
  const std::string cityName = city_ ? city_->getDisplayName().value_or("") : std::string();
  data.body = WeatherUtility::getPMShareContent(*figure(), cityName) + *data.url;
  data.title = WeatherUtility::getPMShareTitle(*figure(), cityName);
  data.thumbImage = imageFrameView(*createPMShareThumbView(*figure()), Rect(0, 0, 50, 50));
}

void PMWarningViewController::whenBackButtonPressed() {
  displaySharePanel_ = false;
  platform::NotificationCenter::defaultCenter().post(kWillDismissNotification);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PMWarningViewController::didReceiveRemotPush() {
  displaySharePanel_ = false;
  platform::NotificationCenter::defaultCenter().post(kWillDismissNotification);
}

std::shared_ptr<platform::View> PMWarningViewController::createPMShareView() {
  auto picture = std::make_shared<platform::View>(kPMSharePictureFrame);
  picture->setBackgroundColor(platform::Color::clearColor());
  auto header = pmWhiteLabel(Rect(0, 0, 320, 44), 18, title());
  header->setBackgroundColor(platform::Color::fromPatternImage(UIImage_Skin::imageForName("navigationviewbackground.png")));
  picture->addSubview(header);
  sharePMView_->setFrame(Rect(0, 44, 320, 250));
  sharePMView_->setBackgroundColor(UtilityHelper::marketBgColor());
  picture->addSubview(sharePMView_);
  return picture;
}

std::shared_ptr<platform::View> PMWarningViewController::createPMShareThumbView(int value) {
  auto thumb = std::make_shared<platform::View>(Rect(0, 0, 50, 50));
  thumb->setBackgroundColor(platform::Color::fromPatternImage(UIImage_Skin::imageForName("weather_pm_shareback.png")));
  thumb->addSubview(pmWhiteLabel(Rect(0, 20, 48, 10), 10, std::to_string(value)));
  thumb->addSubview(pmWhiteLabel(Rect(0, 28, 48, 10), 6, WeatherUtility::getPMLevelDescription(value).value_or("")));
  return thumb;
}

std::shared_ptr<platform::Image> PMWarningViewController::imageFrameView(platform::View& view, const Rect& frame) {
  return weatherPictureOfView(view, frame, PictureBackdrop::Black);
}

void PMWarningViewController::makeViewEnabled() {
  view()->setUserInteractionEnabled(true);
  shareData_->image = imageFrameView(*createPMShareView(), kPMSharePictureFrame);
}

void PMWarningViewController::reshow() {
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  CvnShare::exShowWithDataPanelType(shareData_, shared_from_this(), [weakSelf](const CvnShareResult& shared) {
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    if (shared.statusCode() == share_status::kNoNetwork) kAppToastView::showText(platform::localizedString("share_net_work_tip"));
    auto self = std::static_pointer_cast<PMWarningViewController>(weakSelf.lock());
    if (self && self->displaySharePanel_) self->reshow();
  }, kSharePanelType);
}
