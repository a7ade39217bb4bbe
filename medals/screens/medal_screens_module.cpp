#include "medals/screens/medal_screens_module.h"

#include <memory>
#include <string>
#include <utility>

#include "medals/medals_module.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/the_public_medal.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/home/home_links.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// The application delegate's medal calls: the banner's listening, the server list and the ranks at
// launch, and the router's share of a pushed medals page.
class MedalScreensServices final : public MedalsServices {
 public:
  void thePublicMedal_addObserver() override { medalScreensDeferredLaunch(); }
  void thePublicMedal_resignObserverWhenEnterForeground() override { medalScreensDidBecomeActive(); }
  void remoteMedalsMgr_downloadNewRemoteMedals() override { medalsDownloadNewRemoteMedals(); }
  void uiMedalsMgr_synRankAndBeats() override { medalsSynRankAndBeats(); }
  void medalTableListViewController_shareFirstMedal(platform::ViewController& medalList) override {
    shareMedalListFirstMedal(medalList);
  }
};

// The home tab shares a pushed medal list through its links (its medal events go through the
// medals' event port).
void linkScreensAboveTheMedals() {
  HomeLinks::shared().shareFirstMedal = [](platform::ViewController& page) { shareMedalListFirstMedal(page); };
}

}  // namespace

void installMedalScreensModule() {
  appServices::install(std::make_shared<MedalScreensServices>());
  linkScreensAboveTheMedals();
  KPageDirectory::shared().registerPage(MedalTableListViewController::kPageClass,
                                        [] { return std::make_shared<MedalTableListViewController>(); });
}

void shareMedalListFirstMedal(platform::ViewController& page) {
  if (auto* medals = dynamic_cast<MedalTableListViewController*>(&page)) medals->shareFirstMedal();
}

void medalScreensDeferredLaunch() { ThePublicMedal::sharedSingleton().addObserver(); }

void medalScreensDidBecomeActive() { ThePublicMedal::sharedSingleton().resignObserverWhenEnterForeground(); }
