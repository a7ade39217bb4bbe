#include "weather/screens/weather_share_pictures.h"

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view.h"
#include "shell/context/cvn_app.h"

namespace {

// The store's public web address of an application.
constexpr const char* kAppStoreWebLinkFormat = "https://itunes.apple.com/app/id%lu?mt=8";

}  // namespace

std::string weatherAppStoreWebLink() {
  std::string link = kAppStoreWebLinkFormat;
  link.replace(link.find("%lu"), 3, std::to_string(CvnApp::currentApp().appId()));
  return link;
}

std::shared_ptr<platform::Image> weatherPictureOfView(platform::View& view, const platform::Rect& frame,
                                                      PictureBackdrop backdrop) {
  const platform::Size size = view.frame().size;
  std::shared_ptr<platform::Image> whole = platform::renderView(view);
  const bool covered = frame.origin.x <= 0 && frame.origin.y <= 0 && frame.maxX() >= size.width && frame.maxY() >= size.height;
  if (covered && backdrop == PictureBackdrop::Clear) return whole;
  // Only the part inside the rectangle shows; the rest of the view's size shows the backdrop.
  auto cut = std::make_shared<platform::View>(platform::Rect(0, 0, size.width, size.height));
  if (backdrop == PictureBackdrop::Black) cut->setBackgroundColor(platform::Color::blackColor());
  auto window = std::make_shared<platform::View>(frame);
  window->setClipsToBounds(true);
  auto shown = std::make_shared<platform::ImageView>(whole);
  shown->setFrame(platform::Rect(-frame.origin.x, -frame.origin.y, size.width, size.height));
  window->addSubview(shown);
  cut->addSubview(window);
  return platform::renderView(*cut);
}
