#pragma once
// The built-in medal definitions still to be earned, in their fixed order: 8 use-time levels,
// 8 boost levels, 6 storage-cleaning levels, 8 download levels, every function in one day, and
// feedback by e-mail and by WeChat (33). Rebuilt from code at every launch with every item
// unsatisfied; a medal the owned-medal store holds is dropped at once and after every award.
//
// Main thread only.

#include <memory>
#include <vector>

#include "medals/engine/medal_abstract.h"

class MedalsMgr {
 public:
  static MedalsMgr& sharedSingleton();
  MedalsMgr();

  const std::vector<std::shared_ptr<MedalAbstract>>& allMedals() const { return medals_; }
  // Appends the 33 definitions in their order.
  static void loadDefaultMedals(std::vector<std::shared_ptr<MedalAbstract>>& medals);
  void reloadMedals();
  // Keeps only the definitions whose medal the owned-medal store does not hold.
  void removeAlreadyCoincidenceMedal();

 private:
  std::vector<std::shared_ptr<MedalAbstract>> medals_;
};
