#include "platform/services/ad_banner.h"

#include <atomic>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kService = "ads";

std::atomic<bool>& servingAds() {
  static std::atomic<bool>* serves = [] {
    auto* created = new std::atomic<bool>(false);
    registerReset("services.ads", [created] { created->store(false); });
    return created;
  }();
  return *serves;
}

}  // namespace

std::shared_ptr<AdBanner> AdBanner::create(std::string adUnitId) {
  return std::shared_ptr<AdBanner>(new AdBanner(std::move(adUnitId)));
}

void AdBanner::setAdUnitId(std::string adUnitId) { adUnitId_ = std::move(adUnitId); }

void AdBanner::loadRequest(const AdRequest& request) {
  recordServiceCall(kService, "loadRequest",
                    {{"adUnitId", adUnitId_}, {"testDevices", textArray(request.testDevices)}, {"extras", request.extras}});
  const std::uint64_t load = ++loads_;
  std::string error;
  if (adUnitId_.empty()) {
    error = kAdErrorNoUnitId;
  } else if (!servesAds()) {
    error = kAdErrorNoFill;
  }
  std::weak_ptr<AdBanner> weak = weak_from_this();
  RunLoop::main().post([weak, load, error] {
    if (auto banner = weak.lock()) banner->answer(load, error);
  });
}

void AdBanner::answer(std::uint64_t load, const std::string& error) {
  if (load != loads_) return;
  hasAd_ = error.empty();
  if (hasAd_) {
    recordServiceCall(kService, "didReceiveAd", {{"adUnitId", adUnitId_}});
    if (delegate_) delegate_->adBannerDidReceiveAd(*this);
  } else {
    recordServiceCall(kService, "didFailToReceiveAd", {{"adUnitId", adUnitId_}, {"error", error}});
    if (delegate_) delegate_->adBannerDidFailToReceiveAd(*this, error);
  }
}

void AdBanner::setServesAds(bool serves) { servingAds().store(serves); }

bool AdBanner::servesAds() { return servingAds().load(); }

}  // namespace platform
