#pragma once
// One registration with the battery sampler: who registered (compared only, to find it again for
// removal) and what to call with the sampler.

#include <functional>

class CvnBatteryCommon;

struct BatteryOberver {
  const void* target = nullptr;
  std::function<void(CvnBatteryCommon&)> selector;
};
