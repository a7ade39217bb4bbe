#pragma once
// The weather's part of the application: the delegate's port (`WeatherServices`: the launch's
// conversion and hint-list warm-up, the router's weather page, the push registration's weather
// fields and its sending, the token rule) and the message center's view of the weather facade
// (`MessageCenterLinks::linkWeatherFacade`). Both are installed by installWeatherScreensModule.
// Main thread.

#include <functional>

#include "platform/foundation/value.h"

// Installs the delegate's weather port.
void installWeatherAppServices();

// Links the message center to the weather facade.
void joinMessageCenterWeather();

// Posts the push registration's fields as a form to the push server; `succeeded` when it answered
// with success, `failed` when it failed or refused.
void postPushRegistration(const platform::Dictionary& fields, std::function<void()> succeeded,
                          std::function<void()> failed);
