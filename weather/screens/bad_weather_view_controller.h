#pragma once
// The alerts in force for the target city, one page per alert, and their share: the share
// picture stacks every alert under the city's header, each section under the one before it, and
// the share's texts and thumbnail follow the page shown. The share panel stays open inside the
// screen and opens again after each share. Everything is read once, when the view loads.
//
// Main thread only. Make it with create().

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "weather/core/weather_records.h"
#include "messages/share/share_data.h"

namespace platform {
class Image;
class PageControl;
class View;
struct Rect;
}  // namespace platform

class BadWeatherViewController final : public platform::ViewController {
 public:
  static constexpr double kPageWidth = 320;
  static constexpr double kShareHeaderHeight = 44;
  static constexpr double kShareSectionGap = 85;
  static constexpr double kShareSectionExtra = 105;
  static constexpr int kSharePanelType = 2;

  static std::shared_ptr<BadWeatherViewController> create();
  BadWeatherViewController();
  ~BadWeatherViewController() override;

  void viewDidLoad() override;
  void whenBackButtonPressed();

  std::shared_ptr<platform::ScrollView> _createAlertInfoDetailScrollViewWithDic(const WeatherAlerts& alerts);
  std::shared_ptr<platform::View> _createAlertInfoDetailView(const platform::Rect& frame, const WeatherAlertInfo& alert);
  static std::shared_ptr<platform::View> _createAlertTitileIconView(const WeatherAlertInfo& alert);
  std::shared_ptr<platform::View> createAlertDetailShareView(const platform::Rect& frame, const WeatherAlertInfo& alert,
                                                             int index);
  // The picture of all alerts, or null without alerts.
  std::shared_ptr<platform::View> createAlertShareView();
  void getPageControl();
  void reshow();
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView);
  // Scrolls to the page control's page. The page control takes no touches, so nothing sends it.
  void onPageControlEventValueChanged(const platform::PageControl& sender);

  // "yyyy/MM/dd HH:mm发布" of an alert's start, read on the city's clock (the alert's own text is
  // written in that zone); the device's zone when the city has none.
  static std::string alertDateText(const WeatherAlertInfo& alert, const std::optional<platform::TimeZone>& cityZone);

  const std::shared_ptr<CityInfo>& city() const { return city_; }
  const WeatherAlerts& weatherAlertArray() const { return weatherAlertArray_; }
  std::vector<double>& heightArray() { return heightArray_; }
  const CvnShareData& shareData() const { return *shareData_; }
  int touchedPosition() const { return touchedPosition_; }
  platform::ScrollView* scrollView() const { return scrollView_.get(); }
  platform::PageControl* pageControl() const { return pageControl_.get(); }

 private:
  class Scrolling;

  void fillShareTexts(const WeatherAlertInfo& alert);
  std::string cityName() const;

  std::shared_ptr<CityInfo> city_;
  WeatherAlerts weatherAlertArray_;
  bool leaving_ = false;
  std::vector<double> heightArray_;
  // The panel is handed this very data, so a scroll's refill is what the next share sends.
  std::shared_ptr<CvnShareData> shareData_ = std::make_shared<CvnShareData>();
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<Scrolling> scrolling_;
  int touchedPosition_ = 0;
};
