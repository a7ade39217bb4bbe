#pragma once
// The market's pages as the message center opens them, and the share kit as the settings page and
// the medal list reach it (the kit's share data as far as they fill it, and how a share ended).
// The market screens' and the share kit's modules install the implementations; until then
// `appServices::market()` and `appServices::share()` answer the classes themselves, which do
// nothing.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ViewController;
}  // namespace platform

// The market's pages (market/screens).
class MarketServices {
 public:
  virtual ~MarketServices() = default;
  virtual void freeAppRootViewController_needRefreshData() {}
  virtual void freeAppRootViewController_showRecommendAlbumList(const std::string& /*albumId*/) {}
  virtual void appMarketViewController_showAppListWithListID(const std::string& /*listId*/) {}
  virtual void freeAppRootViewController_showAppDetailWithAppId(const std::string& /*appId*/) {}
  virtual void appMarketViewController_showAppDetailWithAppID(const std::string& /*appId*/) {}
};

// What a caller below the share kit shares: the kit's share data as far as these callers fill it.
struct ShareContent {
  std::string title;
  std::string body;
  // Absent: the targets that link a page link the product's own.
  std::optional<std::string> url;
  std::string siteName;
  std::string siteFromUrl;
  // The rich panel's headline and two-line description.
  std::string strTitle;
  std::string strDescription;
  // Absent: the kit names the application itself.
  std::optional<std::string> appName;
  // A picture of the application's resources by name (empty: the kit's default picture) and the
  // address of the picture the targets that link one show.
  std::string imageName;
  std::string imageUrl;
  // The picture shared (the composer's), the chat app's thumbnail and the panel's 140 x 140 icon.
  std::shared_ptr<const platform::Image> image;
  std::shared_ptr<const platform::Image> thumbImage;
  std::shared_ptr<const platform::Image> imgIcon;
};

// How a share ended: the kit's status (0 sent, 1 cancelled, 2 failed, 3 no network, 4 wallpaper
// without image data, 5 target application missing) and the operation name of the chosen target
// ("WeiXin", ...), empty when none was chosen.
struct ShareOutcome {
  int statusCode = 1;
  std::string opName;
  bool succeed() const { return statusCode == 0; }
};

// The share kit and the WeChat registration (messages/share/).
class ShareServices {
 public:
  using ShareDone = std::function<void(const ShareOutcome& outcome)>;

  virtual ~ShareServices() = default;
  // CvnShare::exShowWithData:inController:callback:tag: over the presenting page: the rich panel,
  // the network notice on status 3, and `done` (when given) once the share has ended. Unlinked,
  // nothing is shown and `done` is never called.
  virtual void cvnShare_exShowWithData(const ShareContent& /*content*/, platform::ViewController& /*presenter*/,
                                       ShareDone /*done*/) {}
};

namespace appServices {

// The installed port, or the least one.
std::shared_ptr<MarketServices> market();
std::shared_ptr<ShareServices> share();
void install(std::shared_ptr<MarketServices> services);
void install(std::shared_ptr<ShareServices> services);

}  // namespace appServices
