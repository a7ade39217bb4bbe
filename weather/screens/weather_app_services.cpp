/*
 * Forwards each call of the port to the shared weather facade and keeps no state of its own, so a
 * change of unit or settings shows at the next read. The exceptions are the hint-list warm-up,
 * which goes to the engine on a worker queue, and the weather page, which goes to the home
 * controller.
 */
#include "weather/screens/weather_app_services.h"

#include <memory>
#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/ports/weather_facade_port.h"
#include "weather/facade/weather_sync_adapter.h"

namespace {

weather::WeatherSyncAdapter& servicesFacade() { return weather::WeatherSyncAdapter::sharedInstance(); }

// The weather's port to the levels below it, over the facade.
class WeatherFacadeOverSyncAdapter final : public WeatherFacadePort {
 public:
  void convertOldSettings() override { weather::WeatherSyncAdapter::convertOldSettings(); }

  // Built on a worker so that the first city search finds the list ready; the engine is made here,
  // on the main thread, and let go there again.
  void getAllHintCityInfoPacks() override {
    // Creates the engine if there is none yet, so that existing() on the next line has one to
    // return.
    WeatherManagerV2::sharedInstance();
    std::shared_ptr<WeatherManagerV2> engine = platform::Singleton<WeatherManagerV2>::existing();
    platform::DispatchQueue::global().async([engine]() mutable {
      engine->getAllHintCityInfoPacks();
      // The lambda is mutable so that its pointer can be moved out; a copy would leave the worker
      // holding a reference that might be the last to go.
      platform::RunLoop::main().post([engine = std::move(engine)] {});
    });
  }

  bool isEnabled() const override { return servicesFacade().isEnabled(); }
  bool remoteNotificationSwitchOn() const override { return servicesFacade().remoteNotificationSwitchOn(); }
  bool bGetIsC() const override { return servicesFacade().bGetIsC(); }
  std::string getCurrentTemperatureRangeString() const override {
    return servicesFacade().getCurrentTemperatureRangeString().value_or("");
  }
  platform::Dictionary targetCityFields() const override { return servicesFacade().targetCityFields(); }
  bool needReportToken() const override { return weather::WeatherSyncAdapter::needReportToken(); }
  void setReportToken(bool report) override { weather::WeatherSyncAdapter::setReportToken(report); }

  void willShowWeatherView(platform::ViewController& home, bool enabled, bool showSearch) override {
    // A home controller of another type is silently ignored.
    if (auto* page = dynamic_cast<NewStateViewController*>(&home)) page->willShowWeatherView(enabled, showSearch);
  }
};

}  // namespace

void installWeatherAppServices() { installWeatherFacadePort(std::make_shared<WeatherFacadeOverSyncAdapter>()); }
