#include "medals/engine/medals_mgr.h"

#include <algorithm>

#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/singleton.h"

MedalsMgr& MedalsMgr::sharedSingleton() { return platform::Singleton<MedalsMgr>::get("medals.MedalsMgr"); }

MedalsMgr::MedalsMgr() { reloadMedals(); }

void MedalsMgr::loadDefaultMedals(std::vector<std::shared_ptr<MedalAbstract>>& medals) {
  for (int hours : MedalLevelsOfUseTimes()) medals.push_back(MedalAbstract::medalWithUseTimes_once_WithTimeLevel(hours));
  for (int count : MedalLevelsOfUseQuicken()) medals.push_back(MedalAbstract::medalWithUseQuickenTimes_all_countWith(count));
  for (int count : MedalLevelsOfStorageCleaning()) {
    medals.push_back(MedalAbstract::medalWithUseSweeporaTimes_all_countWith(count));
  }
  for (int count : MedalLevelsOfDownloadCount()) {
    medals.push_back(MedalAbstract::medalWithDownloadCount_all_countsWithDownloadCount(count));
  }
  medals.push_back(MedalAbstract::medalWithUseAllFuctions_In_one_day());
  medals.push_back(MedalAbstract::medalWithFeedBack_By_Email());
  medals.push_back(MedalAbstract::medalWithFeedBack_By_WeiXin());
}

void MedalsMgr::reloadMedals() {
  medals_.clear();
  loadDefaultMedals(medals_);
  removeAlreadyCoincidenceMedal();
}

void MedalsMgr::removeAlreadyCoincidenceMedal() {
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  std::erase_if(medals_, [&store](const std::shared_ptr<MedalAbstract>& medal) {
    return store.isAlreadyCoincidenceMedal(medal->medalId(), medal->medalSubId());
  });
}
