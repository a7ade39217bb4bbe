#pragma once
// kService: the wallpaper screens' one way to the wallpaper server. It fetches one page at a time
// of the new, hot and random lists, reports a saved wallpaper, and forwards the market's ad-click
// report. A fetch is a GET through the service's network manager; its reply is tested and reshaped
// on the shared worker queue (wallpaper_reply.h) and announced on the main loop with the list's
// notification, success or failure, carrying the asker's ui user info. Replies never go back to the
// caller directly: each holder of a list observes the notification and takes its own tag's.
//
// The new list is also answered from the page cache (WallpaperData) for any fetch but a refresh;
// the random list draws its server pages from the page order (WallpaperRandomData), which the
// wallpaper screen makes and releases.
//
// A process-wide singleton; main thread only (the reply tests run on the worker queue and touch
// only their own reply).

#include <cstdint>
#include <memory>
#include <string>

#include "appearance/wallpapers/wallpaper_data.h"
#include "appearance/wallpapers/wallpaper_reply.h"
#include "net/request/km_json_request.h"
#include "net/request/km_network_manager.h"

// A page fetch of one list: GET of the page's URL, reply announced under the list's notification.
class kFetchWallpaperPageRequest : public KMJsonRequest {
 public:
  kFetchWallpaperPageRequest(KMHttpRequest* networkOperator, wallpaper::WallpaperList list)
      : KMJsonRequest(networkOperator), list_(list) {}

  // The URL carries the server page; "wp_page" the page the caller asked for.
  bool sendRequest(std::int32_t serverPage, std::int32_t realPage, const platform::Value& uiUserInfo);

  void handleJsonResponse(const platform::Value& json) override;
  void handleBadJsonResponse(const platform::Data& body) override;
  void handleErrorResponse() override;

 private:
  void postFailure();

  wallpaper::WallpaperList list_;
};

// The saved-wallpaper report: "/click" with "type" "wpdown", "id" and "src" "2"; the reply is dropped.
class kReportWallpaperSave final : public KMJsonRequest {
 public:
  using KMJsonRequest::KMJsonRequest;
  bool sendRequest(const platform::Value& wallpaperId);
};

class kService {
 public:
  static kService& instance();

  kService();
  kService(const kService&) = delete;
  kService& operator=(const kService&) = delete;

  // YES when the internet is reachable.
  static bool checkNetwork();

  void registerRandomData();
  // Passes the new list's size to the random page order, when there is one.
  void setRandomDataCount(std::int32_t wallpaperCount);
  void resignRandomData();

  void getWallpaper(std::int32_t page, const platform::Value& uiUserInfo);
  void getHotWallpaper(std::int32_t page, const platform::Value& uiUserInfo);
  void getRandomWallpaper(std::int32_t page, const platform::Value& uiUserInfo);
  void reportWallpaperSave(const platform::Value& wallpaperId);
  void reportCPAClick(const std::string& url);

  KMNetworkManager& networkManager() { return networkManager_; }
  WallpaperData& wpCacheData() { return wpCacheData_; }
  WallpaperRandomData* randomData() { return randomData_.get(); }

 private:
  KMNetworkManager networkManager_{this};
  WallpaperData wpCacheData_;
  std::unique_ptr<WallpaperRandomData> randomData_;
};
