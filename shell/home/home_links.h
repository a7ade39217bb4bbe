#pragma once
// What the home status tab calls of subsystems that are built beside it or above it: the device
// tools' radio, memory and storage readers, the market, the launch overlays, the tab bar's jumps
// and the pages the tab pushes (the running-app ranking comes through
// battery/ports/app_rank_port.h; the weather is read from its facade). Each subsystem links itself in at start-up (the application
// delegate wires the tab bar and the pages); until a link is installed the tab does the least
// thing named at each member (nothing, NO, or no answer).
//
// Install and read on the main thread. Tests install fakes; the reset registry empties the links
// between tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class AppControlObserver;

namespace platform {
class View;
class ViewController;
}  // namespace platform

// Memory in bytes as the memory booster reads it.
struct HomeMemoryFigures {
  std::uint64_t usedBytes = 0;
  std::uint64_t freeBytes = 0;
  std::uint64_t hardwareBytes = 0;
};

// The home volume in bytes as the storage helper reads it.
struct HomeStorageFigures {
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
};

struct HomeLinks {
  // The process's links; emptied by the reset registry.
  static HomeLinks& shared();

  // --- Device tools: unlinked, every radio reads off and the figures are read from the system. --
  // `NetworkType`: 1 Wi-Fi, above 2 a mobile data network.
  std::function<int()> networkType;
  std::function<bool()> gpsStatus;
  std::function<bool()> btStatus;
  std::function<std::optional<HomeMemoryFigures>()> memory;
  std::function<std::optional<HomeStorageFigures>()> storage;

  // --- Market: unlinked, no count is asked for and no promoted app is shown. --------------------
  // Starts the limited-free count; answers whether the request went out. The result comes back on
  // the main thread: (succeeded, count, one app's name).
  std::function<bool(std::function<void(bool, int, std::string)> done)> startFreeLimitedCount;
  std::function<void(bool)> setMarketHasNew;
  // The promoted app's dictionary ("l_word", "r_word", "type", "info") when one is configured.
  std::function<platform::Value()> promotedMarketApp;
  // The server has chosen a web page in place of the native market.
  std::function<bool()> marketShowsWebPage;
  // The market root: show a back button, push the market, an app's detail, an album.
  std::function<void()> marketShowBackButton;
  std::function<void()> showAppMarketView;
  std::function<void(std::string appId)> showAppDetail;
  std::function<void(platform::Value album)> showRecommendAlbumList;

  // --- Tab bar and application delegate: unlinked, no jump happens and no page counts as shown. -
  std::function<bool(std::string_view pageName)> switchTo;
  std::function<bool(std::string_view pageName)> isPageVisible;
  std::function<void(std::string_view pageName, std::string badge)> setBadgeValue;

  // --- Pages the tab pushes, made by class name ("StaticListViewController",
  // "StateSwitcherViewController", "HistoryViewController", "AppRankViewController",
  // "MedalTableListViewController", "AppModulesViewController", "ChargePlanViewController",
  // "PMWarningViewController", "WeatherShowViewController", "WeatherSearchCityViewController",
  // "WeatherSettingViewController", "NewMessageCenterViewController"); unlinked or unknown: no page.
  std::function<std::shared_ptr<platform::ViewController>(std::string_view className)> makePage;
  // Called on a medal list after it was pushed (`shareFirstMedal`).
  std::function<void(platform::ViewController& medalList)> shareFirstMedal;

  // --- Application delegate: takes an application-control observer (`addAppControlObserver:`);
  // the guidance model registers itself at its creation. Unlinked: not registered. ----------------
  std::function<void(AppControlObserver& observer)> addAppControlObserver;

  // --- Launch overlays: unlinked, neither shows. --------------------------------------------------
  std::function<bool()> launchImagesShowing;
  std::function<bool()> introductionShowing;

  // --- Ads: makes the banner strip for the tab (`KAdMgrHelper::CreateADView:`), which then calls the
  // tab's adViewWillShow / adViewWillHide; null when ads are off or unlinked. ---------------------
  std::function<std::shared_ptr<platform::View>()> createAdView;
};
