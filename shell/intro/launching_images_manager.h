#pragma once
// The launch picture laid over the window while the deferred launch builds the tabs: the
// application's own start picture, or, inside the window of days a server configuration names and
// once all its pictures are cached, the configuration's first picture. It fades when the launch has
// finished and its minimum display time ("d.s") has passed, or goes when the user taps it once the
// tab bar is being built; either way "willHideLaunchingImages.notification" is posted first.
//
// The configuration lives in Documents/.LaunchingCfg: {"v": version taken, "c.c": current, "o.c":
// older}; a launch configuration holds "p" (picture URLs), "t" (start, local "yyyy-MM-dd HH:mm:ss"),
// "k.d" (days) and "d.s" (seconds). The server's answer comes from the configured config host; an
// answer that is not a JSON object with a newer integer "v" changes nothing, and a "c.c" whose keys
// are of the wrong kind is refused like an incomplete one (its version is still recorded); "k.d"
// and "d.s" sent as texts read as their numbers. Pictures
// come through the image cache; one that does not decode is never cached and so never shown.
// A configuration naming more than kMostPictures distinct pictures is refused whole, and dropped
// from the file when one is stored: each distinct picture is a download and a file in the cache.
// A configuration replaced by a newer one takes its pictures out of the cache with it, but for
// those that the newer or the older configuration names.
// Whether a configuration's pictures are all cached is answered without decoding any of them;
// only the one shown is decoded. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

// The view over the window: a touch once the tab bar is being built takes the picture away.
class LaunchView : public platform::View {
 public:
  using platform::View::View;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
};

// The rules on one launch configuration.
class LaunchingImagesConfigHelper {
 public:
  static platform::Array imageUrls(const platform::Value& config);
  // The addresses of "p", each once, in the order of their first mention. It stops at one more
  // than LaunchingImagesManager::kMostPictures, which is enough to refuse the list.
  static std::vector<std::string> distinctImageUrls(const platform::Value& config);
  static bool namesTooManyPictures(const platform::Value& config);
  // The first picture of "p", the one shown, decoded; null unless every picture is cached.
  static std::shared_ptr<platform::Image> shownImage(const platform::Value& config);
  // "p" holds a URL, names at most kMostPictures, and every picture is cached (nothing is
  // decoded); with download, the missing ones are fetched, each address once.
  static bool imageIsCanShow(const platform::Value& config, bool autoDownloadImage);
  static std::optional<platform::Date> launchTime(const platform::Value& config);
  static long long keepDay(const platform::Value& config);
  // "d.s" as an integer, cut to LaunchingImagesManager::kMostDisplaySeconds; the hide waits it
  // less the time shown, or nothing when that is negative.
  static double delayTime(const platform::Value& config);
  static void clearImageCache(const platform::Value& config);
  // Removes from the cache the pictures of the configuration that none of the others names.
  static void clearImagesNamedByNoneOf(const platform::Value& config, const std::vector<platform::Value>& others);
  static bool isExpired(const platform::Value& config);
  static bool isInCanLaunchDay(const platform::Value& config);
  static bool canLaunch(const platform::Value& config);
  // The four keys, each of its kind: "p" an array of texts naming at most kMostPictures distinct
  // addresses, "t" a text, "k.d" and "d.s" numbers, booleans or texts (read as integers). Only such a one is
  // taken or shown.
  static bool isWellFormed(const platform::Value& config);
};

class LaunchingImagesManager : public kHttpRequestDelegate {
 public:
  static constexpr const char* kConfigFileName = ".LaunchingCfg";
  static constexpr const char* kWillHide = "willHideLaunchingImages.notification";
  static constexpr double kFadeDuration = 0.5;
  static constexpr std::int32_t kConfigRequestTag = 1;
  // The longest the hide waits for a configuration's display time ("d.s"); a longer one is cut to
  // it. A wait past 2^63 nanoseconds (292 years) overflows the main loop's timed wait, which then
  // returns at once, and the loop would spin for the rest of the process; a day is far past any
  // display time a picture asks and far below that.
  static constexpr double kMostDisplaySeconds = 86400;
  // The most distinct pictures a configuration may name. A start series is a few pictures, of which
  // only the first is shown; each one is a download and a file kept in the cache, so a list of
  // thousands kept the program downloading, and deciding whether to show it, for many minutes.
  static constexpr std::size_t kMostPictures = 16;
  // The highest configuration version taken (15 digits), so that the stored version never saturates.
  static constexpr long long kMostConfigVersion = 999'999'999'999'999;
  static constexpr std::size_t kMostConfigVersionDigits = 15;

  static LaunchingImagesManager& sharedSingleton();

  // 0 when a picture shows, -1 without a picture list, -2 when the list is empty.
  int showLaunchingImages();
  int showLaunchingImages(const std::string& defaultImageName);
  void hideLaunchingImages(bool animated);
  void forceHideLaunchingImages();
  void closeLaunchingImage();
  bool isShowing() const;
  const std::shared_ptr<LaunchView>& launchingImageView() const { return launchingImageView_; }
  bool isImageDefault() const { return isImageDefault_; }
  double imagesDelayTime() const { return imagesDelayTime_; }

  void checkUpdateNewLaunchingImages();
  void checkDownloadLaunchingImages();
  // The same download of the current configuration's missing pictures; nothing calls it.
  void checkUpdateCurrentLaunchConfigImages();
  bool isCheckUpdateIng() const { return isCheckUpdateIng_; }

  void loadConfig();
  void saveConfig();
  const platform::Dictionary& config() const { return config_; }
  platform::Value currentLaunchConfig() const;
  // Forgets the current configuration (the file keeps it until the next save); nothing calls it.
  void removeCurrentLaunchConfig();
  platform::Value oldLaunchConfig() const;
  void removeOldLaunchConfig();
  platform::Value findCanUseConfig() const;
  long long LaunchingConfigVersion() const;
  void setLaunchingConfigVersion(long long version);
  void doUpdateWithUpdateInfo(const platform::Value& info);
  // The answer's "v" (a number by its whole part, a boolean as 0 or 1, or a text of digits) from 0
  // to kMostConfigVersion; nothing else.
  static std::optional<long long> configVersionOf(const platform::Value& info);
  void onHasNewLaunchingImagesConfig(const platform::Value& config);

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;

  LaunchingImagesManager();
  ~LaunchingImagesManager() override;

 private:
  std::string configPath() const;
  // Drops a stored configuration that names too many pictures; true when one went.
  bool dropOversizedConfig(const char* key);
  void doHideLaunchingImages(bool animated);
  void enterToBackground();
  void removeNotification();
  void dropLaunchView();

  bool isImageDefault_ = false;
  bool isCheckUpdateIng_ = false;
  platform::Dictionary config_;
  std::shared_ptr<LaunchView> launchingImageView_;
  std::optional<double> showLaunchingImageViewTime_;
  double imagesDelayTime_ = 0;
  platform::ScopedObservation backgroundObservation_;  // while a holiday picture shows
  std::shared_ptr<kHttpRequest> request_;
  platform::WeakSelf weakSelf_{this};  // owner of the delayed hiding steps: skipped once it goes
};
