#pragma once
// The ad network's banner, as a model the application's ad view holds. There is no ad network
// here: by default every load fails with "no fill" on the next turn of the main loop, as it would
// without a network; a test or the host can make loads succeed. Calls are recorded (service "ads").
// Main thread only, like the view that owns it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class AdBanner;

struct AdRequest {
  std::vector<std::string> testDevices;
  Dictionary extras;  // network-specific parameters, passed through as given
};

// Both operations are optional.
class AdBannerDelegate {
 public:
  virtual ~AdBannerDelegate() = default;
  virtual void adBannerDidReceiveAd(AdBanner&) {}
  virtual void adBannerDidFailToReceiveAd(AdBanner&, const std::string& /*error*/) {}
};

inline constexpr const char* kAdErrorNoFill = "no fill";
inline constexpr const char* kAdErrorNoUnitId = "no ad unit id";

class AdBanner : public std::enable_shared_from_this<AdBanner> {
 public:
  static std::shared_ptr<AdBanner> create(std::string adUnitId = {});

  void setAdUnitId(std::string adUnitId);
  const std::string& adUnitId() const { return adUnitId_; }
  // The controller that presents what an ad opens; only held, never used here.
  void setRootViewController(const void* controller) { rootViewController_ = controller; }
  const void* rootViewController() const { return rootViewController_; }
  // Not owned: clear it before the delegate goes away.
  void setDelegate(AdBannerDelegate* delegate) { delegate_ = delegate; }
  AdBannerDelegate* delegate() const { return delegate_; }

  // The answer reaches the delegate on a later turn of the main loop; only the latest load answers,
  // and a banner released before then answers nothing.
  void loadRequest(const AdRequest& request);
  bool hasAd() const { return hasAd_; }

  // Whether loads are filled (false by default). Tests and the host set it.
  static void setServesAds(bool serves);
  static bool servesAds();

  AdBanner(const AdBanner&) = delete;
  AdBanner& operator=(const AdBanner&) = delete;

 private:
  explicit AdBanner(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  void answer(std::uint64_t load, const std::string& error);

  std::string adUnitId_;
  const void* rootViewController_ = nullptr;
  AdBannerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  std::uint64_t loads_ = 0;
  bool hasAd_ = false;
};

}  // namespace platform
