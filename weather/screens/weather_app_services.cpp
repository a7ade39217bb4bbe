#include "weather/screens/weather_app_services.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "messages/center/message_center_links.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/home/new_state_view_controller.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/weather_view_icons.h"

namespace {

weather::WeatherSyncAdapter& servicesFacade() { return weather::WeatherSyncAdapter::sharedInstance(); }

class WeatherAppServices final : public WeatherServices {
 public:
  void weatherSyncAdapter_convertOldSettings() override { weather::WeatherSyncAdapter::convertOldSettings(); }

  // Built on a worker so that the first city search finds the list ready; the engine is made here,
  // on the main thread, and let go there again.
  void weatherSyncAdapter_getAllHintCityInfoPacks() override {
    WeatherManagerV2::sharedInstance();
    std::shared_ptr<WeatherManagerV2> engine = platform::Singleton<WeatherManagerV2>::existing();
    platform::DispatchQueue::global().async([engine]() mutable {
      engine->getAllHintCityInfoPacks();
      platform::RunLoop::main().post([engine = std::move(engine)] {});
    });
  }

  bool weatherSyncAdapter_needReportToken() override { return weather::WeatherSyncAdapter::needReportToken(); }

  void newStateViewController_willShowWeatherView(platform::ViewController& home, bool enabled,
                                                  bool showSearch) override {
    if (auto* page = dynamic_cast<NewStateViewController*>(&home)) page->willShowWeatherView(enabled, showSearch);
  }

  bool weatherSyncAdapter_isEnabled() override { return servicesFacade().isEnabled(); }
  bool weatherSyncAdapter_remoteNotificationSwitchOn() override { return servicesFacade().remoteNotificationSwitchOn(); }
  bool weatherSyncAdapter_bGetIsC() override { return servicesFacade().bGetIsC(); }
  void weatherSyncAdapter_setReportToken(bool report) override { weather::WeatherSyncAdapter::setReportToken(report); }
  std::string weatherSyncAdapter_getCurrentTemperatureRangeString() override {
    return servicesFacade().getCurrentTemperatureRangeString().value_or("");
  }
  platform::Dictionary weatherSyncAdapter_targetCityFields() override { return servicesFacade().targetCityFields(); }
};

// The message center's view of the facade: its listeners are its own objects, which leave before
// they go; the facade's status and check-result reports reach them from a copy of the list.
class MessageCenterWeatherView final : public ::WeatherSyncAdapter, public weather::WeatherSyncAdapterDelegate {
 public:
  static MessageCenterWeatherView& shared() {
    return platform::Singleton<MessageCenterWeatherView>::get("weather.MessageCenterWeatherView", [] {
      auto view = std::make_shared<MessageCenterWeatherView>();
      servicesFacade().addToDelegates(view);
      return view;
    });
  }

  void addToDelegates(::WeatherSyncAdapterDelegate* delegate) override {
    if (delegate && std::find(listeners_.begin(), listeners_.end(), delegate) == listeners_.end()) {
      listeners_.push_back(delegate);
    }
  }
  void removeFromDelegates(::WeatherSyncAdapterDelegate* delegate) override { std::erase(listeners_, delegate); }
  bool isEnabled() const override { return servicesFacade().isEnabled(); }
  bool bGetIsC() const override { return servicesFacade().bGetIsC(); }
  std::optional<std::string> strGetWeatherCode() const override { return servicesFacade().strGetWeatherCode(); }
  std::optional<std::string> strGetWeatherIsC(bool celsius, std::string_view separator) const override {
    return servicesFacade().strGetWeatherIsC(celsius, separator);
  }
  std::optional<std::string> getCurrentTemp(bool celsius, bool low) const override {
    return servicesFacade().getCurrentTemp(celsius, low);
  }
  std::optional<std::string> strGetStandLanguage() const override {
    return weather::WeatherSyncAdapter::strGetStandLanguage();
  }
  std::optional<std::string> strGetCityNameLanguage(std::string_view) const override {
    return servicesFacade().strGetCityNameLanguage();
  }
  platform::Value getPmNumber() const override {
    std::optional<int> figure = servicesFacade().getPmNumber();
    return figure ? platform::Value(*figure) : platform::Value();
  }
  std::optional<std::string> getPmString() const override { return servicesFacade().getPmString(); }
  int intGetImageNameWeatherCode(std::string_view code) const override {
    return WeatherIconNumbers::intGetImageNameWeatherCode(code);
  }

  void weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) override {
    for (::WeatherSyncAdapterDelegate* listener : std::vector(listeners_)) {
      if (isListening(listener)) listener->weatherManagerWeatherStatusChange(*this, status);
    }
  }
  void weatherManagerCheckResult(weather::WeatherSyncAdapter&, const platform::Value& result) override {
    for (::WeatherSyncAdapterDelegate* listener : std::vector(listeners_)) {
      if (isListening(listener)) listener->weatherManagerCheckResult(*this, result);
    }
  }

 private:
  // One that left during the walk is not told.
  bool isListening(::WeatherSyncAdapterDelegate* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
  }

  std::vector<::WeatherSyncAdapterDelegate*> listeners_;
};

}  // namespace

void installWeatherAppServices() { appServices::install(std::make_shared<WeatherAppServices>()); }

void joinMessageCenterWeather() {
  MessageCenterLinks::linkWeatherFacade([]() -> ::WeatherSyncAdapter* { return &MessageCenterWeatherView::shared(); });
}
