#pragma once
// The recommendation of the jailbroken-device edition: a promotion configuration fetched from the
// configuration host and kept in ".JBDVCfg" in Documents (version "v", preview pictures "u.s",
// download choices "o.u.s" of {"sc", "d.u"}, force display "f", days between two
// recommendations "k"), the once-per-run decision to add the recommendation (a type-11 message of
// subType 5) on a jailbroken device with a Chinese interface, and the download choice the user
// takes.
//
// A download link ("d.u") is opened only when it is a web, store or own-scheme link; any other is
// logged and dropped. "sc" is only asked of the system (can it be opened), never opened. A
// configuration answer of a status other than 2xx, one that is not a JSON object, or lacks "v",
// "u.s" or a non-empty "o.u.s", or carries no newer "v", changes nothing. A negative "k" reads as the default 3 days, and a stored
// last showing before 2001 or more than a day after now as none.
//
// The preview pictures are fetched into the shared image cache and kept there (ImageCache::keep),
// apart from its trim and age clean, so that other stores' pictures do not push them out to be
// fetched again at every launch; only the first kMostPreviews addresses are fetched and kept. A
// newer configuration removes the older one's pictures. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class JailBreakDeviceVersionPopularize final : public kHttpRequestDelegate,
                                               public std::enable_shared_from_this<JailBreakDeviceVersionPopularize> {
 public:
  static constexpr const char* kConfigFileName = ".JBDVCfg";
  static constexpr const char* kLastShownDateKey = "app.checkIsInstallJailBreakVersionDate";
  static constexpr const char* kEditionURL = "vantrel-corvanepro://";
  static constexpr std::int32_t kConfigRequestTag = 1;
  static constexpr double kSecondsPerDay = 86400;
  // The most preview pictures of a configuration that are fetched and kept. The edition's preview
  // card shows one picture a page, and the application's own previews of the edition are one
  // picture each; a kept picture (up to 4 MiB) stays out of the image cache's trim, so a list
  // without a bound could fill the disk. 16 pictures keep at most 64 MiB.
  static constexpr std::size_t kMostPreviews = 16;

  JailBreakDeviceVersionPopularize();
  ~JailBreakDeviceVersionPopularize() override;

  // Makes an instance that runs `start` after the delay and lives until its request ends and the
  // decision that follows 1.0 s later has run.
  static void start(double delay);
  void start();

  void loadConfig();
  bool saveConfig() const;
  static std::string configPath();
  std::int64_t configVersion() const;
  std::int64_t forceDisplay() const;
  std::int64_t keepDisplayCount() const;
  platform::Value getJailBreakDeviceVersionPreviewViewImageUrls() const { return config_["u.s"]; }
  const platform::Value& config() const { return config_; }

  void checkUpdateConfig();
  void doUpdateWithUpdateInfo(const platform::Value& answer);
  void checkIsInstallJailBreakVersion();
  void _showRecommendJailBreakDeviceVersion();
  // Opens the first download choice whose "sc" is empty or can be opened; nothing when none does.
  void openDownloadUrl();
  // As a module preview's delegate, with the preview's tag and the button that closed it (nothing in
  // the application makes the promotion one): the download button (1) of the preview of tag 2 opens
  // the download choice; after any such call the object lets go of its hold on itself.
  void AppModulePreviewViewControllerCloseButtonType(int previewTag, int buttonType);
  // Keeps the first kMostPreviews preview pictures and fetches those missing (the rest are logged
  // and left); adds the cached ones' addresses to `cached`, found without reading or decoding them.
  // Answers whether a download started or is still on its way.
  bool tryDownloadJailBreakDeviceVersionPreviewViewImages(std::vector<std::string>* cached);

  // The two process-wide flags: the decision ran, the message was scheduled.
  static bool isDecided();
  static bool isShown();

 private:
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void endRequest(kHttpRequest& request);
  void checkAgainLater();

  platform::Value config_;
  bool isCheckUpdateIng_ = false;
  std::shared_ptr<httpRequestWithASI> request_;
  // Held while the configuration request runs, as the object keeps itself alive.
  std::shared_ptr<JailBreakDeviceVersionPopularize> selfHold_;
};
