#pragma once
// The share panel as the weather screens reach it, until the share kit is below them: the data to
// share and the panel that shows it. Unlinked, nothing shows; tests install a recording panel.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
struct Rect;
class View;
class ViewController;
}  // namespace platform

struct WeatherShareData {
  std::string body;
  std::shared_ptr<platform::Image> image;
  std::string siteName;
  std::string siteUrl;
  std::string title;
  std::string url;
  std::shared_ptr<platform::Image> thumbnail;
};

class WeatherSharePanel {
 public:
  virtual ~WeatherSharePanel() = default;
  // The share's result code for a share that found no network.
  static constexpr int kNoNetworkStatus = 3;

  // Shows the panel over the controller with the panel type (1 over the screen, 2 inside the
  // screen's view); `afterShare` runs after each attempt with the share's result code.
  virtual void show(const WeatherShareData& data, platform::ViewController& controller, int panelType,
                    std::function<void(int statusCode)> afterShare) = 0;

  // The installed panel, or null; the test reset drops it.
  static std::shared_ptr<WeatherSharePanel> installed();
  static void install(std::shared_ptr<WeatherSharePanel> panel);
};

// The application's own page on the store's web site, the link the weather shares carry.
std::string weatherAppStoreWebLink();

// A picture of the view at its own size, cut to the rectangle of its bounds (the share pictures).
std::shared_ptr<platform::Image> weatherPictureOfView(platform::View& view, const platform::Rect& frame);
