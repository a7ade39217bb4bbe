#include "medals/screens/medal_sharing.h"

#include "platform/foundation/singleton.h"

namespace {

struct SharingLink {
  std::shared_ptr<MedalSharing> sharing;
};

SharingLink& sharingLink() { return platform::Singleton<SharingLink>::get("medals.SharingLink"); }

}  // namespace

void MedalSharing::link(std::shared_ptr<MedalSharing> sharing) { sharingLink().sharing = std::move(sharing); }

MedalSharing* MedalSharing::linked() { return sharingLink().sharing.get(); }
