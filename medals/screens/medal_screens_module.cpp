#include "medals/screens/medal_screens_module.h"

#include <memory>
#include <string>
#include <utility>

#include "medals/medals_module.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/the_public_medal.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// The router's "medals" page and the home tab share a pushed medal list's first medal.
class MedalListShare final : public MedalListSharePort {
 public:
  void shareFirstMedal(platform::ViewController& medalList) override { shareMedalListFirstMedal(medalList); }
};

}  // namespace

void installMedalScreensModule() {
  medalListSharePort().install(std::make_shared<MedalListShare>());
  KPageDirectory::shared().registerPage(MedalTableListViewController::kPageClass,
                                        [] { return std::make_shared<MedalTableListViewController>(); });
}

void shareMedalListFirstMedal(platform::ViewController& page) {
  if (auto* medals = dynamic_cast<MedalTableListViewController*>(&page)) medals->shareFirstMedal();
}

void medalScreensDeferredLaunch() { ThePublicMedal::sharedSingleton().addObserver(); }

void medalScreensDidBecomeActive() { ThePublicMedal::sharedSingleton().resignObserverWhenEnterForeground(); }
