#pragma once
// The air-quality screen: the target city's figure on the animated dial with its level text and a
// description, and the weather share panel kept open inside the screen so the figure can be
// shared with a picture of a second dial that is never shown. Touches are off for the first
// 3.0 s (the application's ignore counter); a push notification closes the panel and keeps the
// screen.
//
// Main thread only. Make it with create().

#include <memory>
#include <optional>

#include "platform/ui/view_controller.h"
#include "weather/core/weather_records.h"
#include "messages/share/share_data.h"

namespace platform {
class Image;
class Label;
class View;
struct Rect;
}  // namespace platform

class PMAnimationView;

class PMWarningViewController final : public platform::ViewController {
 public:
  static constexpr const char* kWillDismissNotification = "notificationPMWarningViewWillDismiss";
  static constexpr const char* kRemotePushNotification = "notificationDidReceiveRemotePush";
  static constexpr double kDialStartDelay = 0.5;
  static constexpr double kShareDialStartDelay = 0.6;
  static constexpr double kTouchPause = 3.0;
  static constexpr int kSharePanelType = 2;

  static std::shared_ptr<PMWarningViewController> create();
  PMWarningViewController();
  ~PMWarningViewController() override;

  void viewDidLoad() override;
  void whenBackButtonPressed();
  void didReceiveRemotPush();
  std::shared_ptr<platform::View> createPMShareView();
  std::shared_ptr<platform::View> createPMShareThumbView(int figure);
  // An opaque picture of the view at its own size, cut to the rectangle: what the view leaves clear
  // comes out black.
  static std::shared_ptr<platform::Image> imageFrameView(platform::View& view, const platform::Rect& frame);
  // Lets the screen take touches again and draws the share picture anew from the dial as it ended.
  void makeViewEnabled();
  void reshow();

  // The figure of the first forecast day; none without a day or with the missing-value marker.
  std::optional<int> figure() const;
  const std::shared_ptr<CityInfo>& city() const { return city_; }
  const CvnShareData& shareData() const { return *shareData_; }
  bool displaySharePanel() const { return displaySharePanel_; }
  PMAnimationView* pmView() const { return pmView_.get(); }
  PMAnimationView* sharePMView() const { return sharePMView_.get(); }
  platform::Label* descriptionLabel() const { return descriptionLabel_.get(); }

 private:
  void fillShareData();

  std::shared_ptr<CityInfo> city_;
  WeatherDays weatherArray_;
  std::shared_ptr<PMAnimationView> pmView_;
  std::shared_ptr<PMAnimationView> sharePMView_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  // The panel is handed this very data, so a picture drawn anew is the one it sends.
  std::shared_ptr<CvnShareData> shareData_ = std::make_shared<CvnShareData>();
  bool displaySharePanel_ = true;
};
