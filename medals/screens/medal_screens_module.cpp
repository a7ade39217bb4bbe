#include "medals/screens/medal_screens_module.h"

#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/the_public_medal.h"
#include "shell/tabs/k_page_directory.h"

void installMedalScreensModule() {
  KPageDirectory::shared().registerPage(MedalTableListViewController::kPageClass,
                                        [] { return std::make_shared<MedalTableListViewController>(); });
}

void shareMedalListFirstMedal(platform::ViewController& page) {
  if (auto* medals = dynamic_cast<MedalTableListViewController*>(&page)) medals->shareFirstMedal();
}

void medalScreensDeferredLaunch() { ThePublicMedal::sharedSingleton().addObserver(); }

void medalScreensDidBecomeActive() { ThePublicMedal::sharedSingleton().resignObserverWhenEnterForeground(); }
