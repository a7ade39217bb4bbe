#pragma once
// The port through which the levels below the weather reach its facade (`WeatherFacadePort`: the
// launch's conversion and hint-list warm-up, the router's weather page, the push registration's
// weather fields, the token rule), installed by installWeatherScreensModule. The message center
// sits above the weather and calls the facade itself. Main thread.

// Installs the weather's port over the facade.
void installWeatherAppServices();
