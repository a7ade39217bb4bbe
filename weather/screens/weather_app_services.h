#pragma once
// The weather's part of the application: the delegate's port (`WeatherServices`: the launch's
// conversion and hint-list warm-up, the router's weather page, the push registration's weather
// fields, the token rule) and the message center's view of the weather facade
// (`MessageCenterLinks::linkWeatherFacade`). Both are installed by installWeatherScreensModule.
// Main thread.

// Installs the delegate's weather port.
void installWeatherAppServices();

// Links the message center to the weather facade.
void joinMessageCenterWeather();
