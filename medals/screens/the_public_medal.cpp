/*
 * Turns a batch of newly earned medals into one banner on the visible page and counts the first
 * medal in the statistics. The notification observer set by addObserver and the delayed call from
 * resignObserverWhenEnterForeground both end in showTheLittleMedalView, which clears the new
 * flags, saves the store, attaches the banner, posts the tip and then calls recordStatistics. The
 * new flag on the records is the shared state: it stays set while the application is in the
 * background, so the next foreground pass finds those medals again.
 */
#include "medals/screens/the_public_medal.h"

#include "medals/engine/medal_engine.h"
#include "medals/screens/the_little_medal_view.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/ui_medals_mgr.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

// Medal ids that recordStatistics counts by id alone, leaving out the sub id.
constexpr int kRecordMedals[] = {3, 4, 5, 7, 8, 9, 10, 11, 14, 15, 16};

// Where a banner goes: the view of the selected tab's navigation controller (or the window's own
// root), and the top of the banner in it.
struct BannerPlace {
  std::shared_ptr<platform::View> host;
  double top = 64;
};

// Under the navigation bar: at 64 where the navigation view reaches under the status bar, higher
// where it starts below it, so that no strip of the page shows between bar and banner.
BannerPlace placeUnder(platform::NavigationController& navigation) {
  BannerPlace place{navigation.view(), 64};
  // A hidden bar leaves the default top of 64.
  if (!navigation.isNavigationBarHidden()) place.top = navigation.navigationBar().frame().maxY();
  return place;
}

// Unwraps the tab bar first and then the navigation controller, so the banner goes into the
// navigation view and not into the page's own view. Without a key window the host is null, and the
// caller then skips attaching the banner.
BannerPlace bannerPlace() {
  auto window = platform::Window::keyWindow();
  if (!window) return {};
  auto root = std::dynamic_pointer_cast<platform::ViewController>(window->rootViewController());
  if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root)) root = tabs->selectedViewController();
  if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root)) {
    if (auto top = navigation->topViewController(); top && top->navigationController()) {
      return placeUnder(*top->navigationController());
    }
    return placeUnder(*navigation);
  }
  return {root ? root->view() : window, 64};
}

void record(const std::string& category, const std::string& action, const std::string& label, const std::string& event) {
  kGATracker::sharedTracker().trackEvent(category, action, label, 1);
  CvnApp::currentApp().logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

}  // namespace

ThePublicMedal& ThePublicMedal::sharedSingleton() {
  return platform::Singleton<ThePublicMedal>::get("medals.ThePublicMedal");
}

ThePublicMedal::~ThePublicMedal() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ThePublicMedal::addObserver() {
  // Removing the earlier registration first keeps one observer however often this is called; a
  // second would show two banners for one award.
  platform::NotificationCenter::defaultCenter().removeObserver(this, MedalEngine::kHasNewMedalNotification);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, MedalEngine::kHasNewMedalNotification, nullptr,
      [alive = weakSelf_.get(), this](const platform::Notification& note) {
        // The weak handle is tested before the member call, so a notification that outlives this
        // object does nothing.
        if (alive.lock()) showTheLittleMedalView(platform::valueFor(note.userInfo, "Medals"));
      });
}

void ThePublicMedal::resignObserverWhenEnterForeground() {
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  platform::Array fresh;
  for (const auto& record : store.allHaveMedals()) {
    if (record->isNew()) fresh.push_back(Value(record));
  }
  if (fresh.empty()) return;
  // The flags are still set here. They are cleared only when the banner is shown, so going back to
  // the background within the delay leaves the medals new for the next call.
  store.saveToFile();
  platform::performAfterDelay(weakSelf_.get(), "showTheLittleMedalView:", Value(fresh), kForegroundDelay,
                              [this, medals = Value(fresh)] { showTheLittleMedalView(medals); });
}

std::shared_ptr<TheLittleMedalView> ThePublicMedal::showTheLittleMedalView(const Value& medals) {
  // Leaves before any flag is touched, which is what keeps medals won in the background new.
  if (platform::Application::shared().applicationState() == platform::ApplicationState::Background) return nullptr;
  // The posters never send an empty list; a list without a record shows nothing.
  auto first = medals[0].objectAs<MedalUiAbstract>();
  if (!medals.isArray() || !first) return nullptr;
  const BannerPlace place = bannerPlace();
  auto banner = std::make_shared<TheLittleMedalView>(platform::Rect(0, place.top, 320, TheLittleMedalView::kHeight));
  // Clears the flag on the whole batch although the banner names only the first medal; otherwise
  // the rest would come up again at the next foreground pass.
  for (const Value& item : medals.arrayItems()) {
    if (auto record = item.objectAs<MedalUiAbstract>(); record && record->isNew()) record->setIsNew(false);
  }
  UiMedalsMgr::sharedSingleton().saveToFile();
  banner->updateTheLittleMedalView(*first);
  if (place.host) place.host->addSubview(banner);
  banner->addAnimation();
  platform::NotificationCenter::defaultCenter().post(kShowMedalTipNotification, nullptr,
                                                     {{kShowMedalTipMedalsKey, medals}});
  recordStatistics(medals);
  return banner;
}

void ThePublicMedal::recordStatistics(const Value& medals) {
  // Precondition: the first item is a record, which showTheLittleMedalView has checked.
  auto first = medals[0].objectAs<MedalUiAbstract>();
  const int id = first->medalId();
  // Medal 4 with sub id 7200 is listed, so its label is "4" and its event "medal.medalsCount?4".
  // Medal 12 with sub id 5 is not, so it gives "12?5" and "medal.medalsCount?12,5".
  if (std::find(std::begin(kRecordMedals), std::end(kRecordMedals), id) != std::end(kRecordMedals)) {
    const std::string label = platform::format("%d", {Value(id)});
    record("Data", "成就.成就数量", label, "medal.medalsCount?" + label);
  } else {
    const std::string sub = std::to_string(first->medalSubId());
    record("Data", "成就.成就数量", std::to_string(id) + "?" + sub, "medal.medalsCount?" + std::to_string(id) + "," + sub);
  }
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // The stored flag limits the user count to the first banner; later ones end here.
  if (defaults.boolForKey(kMedalAlreadyGetKey)) return;
  record("Data", "成就.用户数量", "获得过成就的用户数", "medal.usersCount");
  defaults.setBool(true, kMedalAlreadyGetKey);
}
