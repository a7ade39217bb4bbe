/*
 * Turns the configuration host's answer into the decision whether an ad strip is made and of which
 * kind, and keeps the ids of closed ads. The request's success callback hands the body to
 * GetSrvADConfig on the main loop, and the flag and mode stored there steer CreateADView, which
 * returns null until an answer has switched ads on. The close list is loaded by the constructor,
 * consulted in memory and written out from a background queue after each addition.
 */
#include "market/data/ads/k_ad_mgr_helper.h"

#include "market/data/ads/k_ad_view.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"

namespace {

std::string adDocumentsPath(const char* name) { return platform::Sandbox::current().documentsPath() + "/" + name; }
// Built from the same file name constants as the path functions below, so the places declared here
// and the files written there cannot drift apart.
const platform::KeptPlace adCloseListKept([] { return adDocumentsPath(KAdMgrHelper::kCloseListFileName); });
const platform::KeptPlace adDayCountKept([] { return adDocumentsPath(KAdMgrHelper::kDayCountFileName); });

}  // namespace

KAdMgrHelper& KAdMgrHelper::Instance() { return platform::Singleton<KAdMgrHelper>::get("market.KAdMgrHelper"); }

KAdMgrHelper::KAdMgrHelper() { smadInitCloseList(); }

std::string KAdMgrHelper::ConverDisplayFromIntegerValue(int mode) {
  if (mode == kWebAd) return "vantrel_kad";
  if (mode == kBanner) return "google_admod";
  return "no_ad";
}

void KAdMgrHelper::HttpRequestSrvADConfig() {
  HttpQuestHepler::Instance().Get_HttpRequest(CommomURL::sharedMyURL().get_AdConfigUrl(), std::make_shared<int>(0),
                                              &KAdMgrHelper::kADCfgRequestSuccessed, &KAdMgrHelper::kADCfgRequestFailed);
}

// An answer with an error status is dropped here, so a body that parses well still changes
// nothing.
void KAdMgrHelper::kADCfgRequestSuccessed(platform::HttpRequest& request) {
  if (!request.response().isSuccessStatus()) return;
  std::string body = request.response().text().value_or(std::string());
  // The lambda owns a copy of the body because the request is only borrowed for the callback and
  // may be gone when the main loop runs this.
  platform::RunLoop::main().post([body] { KAdMgrHelper::Instance().GetSrvADConfig(body); });
}

void KAdMgrHelper::GetSrvADConfig(const std::string& text) {
  const platform::Value config = platform::parseJSON(text);
  // Returns before either field is touched, so a decision from an earlier good answer survives a
  // bad one.
  if (!config.isDictionary()) {
    platform::log("market", "ad configuration: not a JSON object, no ad in this run");
    return;
  }
  bDisplayADView_ = config["e"].boolValue();
  iTagKAD_ = static_cast<int>(config["t"].integerValue());
  // The constructor does not read these back; a new launch starts from the field defaults.
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(bDisplayADView_, kLastDisplayKey);
  defaults.setInteger(iTagKAD_, kLastModelKey);
  defaults.setObject(platform::format("%f", {platform::nowSince1970()}), kLastTimeKey);
  // Posted through the loop, so observers run after this method has returned and find both fields
  // already set.
  platform::RunLoop::main().post([] { platform::NotificationCenter::defaultCenter().post(kDidGetConfigNotification); });
}

std::string KAdMgrHelper::adUnitId() { return CvnApp::currentApp().infoValue(kAdUnitIdSetting).stringValue(); }

std::shared_ptr<kADView> KAdMgrHelper::CreateADView(platform::View& hostView, std::weak_ptr<kADViewDelegate> host) {
  if (!bDisplayADView_) return nullptr;
  const platform::Rect frame = hostView.frame();
  // The cast drops a fraction: a bottom edge at 460.5 gives 460.
  const double bottom = static_cast<int>(frame.origin.y + frame.size.height);
  double y = 0;
  if (iTagKAD_ == kBanner) {
    // For a host view from 0 to 460 the banner starts at 460, just below the edge, while the web
    // ad starts at 460 - 40 = 420, inside it.
    y = bottom;
  } else if (iTagKAD_ == kWebAd) {
    y = bottom - kADView::kWebAdHeight;
  } else {
    return nullptr;
  }
  auto view = std::make_shared<kADView>(platform::Rect(0, y, 320, 20));
  // The delegate goes in before the set-up, so that whatever the set-up reports can already reach
  // the host.
  view->setDelegate(std::move(host));
  view->InitViewWithStyle(iTagKAD_, &hostView);
  hostView.addSubview(view);
  return view;
}

// --- Close list ----------------------------------------------------------------------------------------

std::string KAdMgrHelper::smadCloseListFilePath() { return adDocumentsPath(kCloseListFileName); }

void KAdMgrHelper::smadInitCloseList() {
  if (closeListLoaded_) return;
  closeListLoaded_ = true;
  const std::string path = smadCloseListFilePath();
  platform::Value list = platform::files::exists(path) ? platform::readPropertyList(path) : platform::Value();
  // A missing file is the normal first launch and passes quietly; only a file that exists without
  // holding a dictionary is logged. Either way the member ends up as a dictionary that ids can be
  // added to.
  if (!list.isDictionary()) {
    if (platform::files::exists(path)) platform::log("market", "ad close list unreadable, starting empty");
    list = platform::Dictionary{};
  }
  dicSmadConfig_ = std::move(list);
}

void KAdMgrHelper::smadAddAdidToCloseList(const std::string& adId) {
  // Memory changes first, so smadIsAdidInCloseList knows the id at once, whatever becomes of the
  // write.
  dicSmadConfig_.set(adId, true);
  ++closeListWrites_;
  platform::DispatchQueue::global().async([list = dicSmadConfig_, path = smadCloseListFilePath(),
                                           folder = platform::Sandbox::current().documentsPath()] {
    std::string error;
    platform::files::createDirectories(folder);
    const bool written = platform::writePropertyList(list, path, &error);
    platform::RunLoop::main().post([written, error] {
      if (!written) platform::log("market", "ad close list not written: " + error);
      // The counter is changed only on the main thread and so needs no lock. It drops after a
      // failed write too, and is skipped if the helper no longer exists.
      if (auto helper = platform::Singleton<KAdMgrHelper>::existing()) --helper->closeListWrites_;
    });
  });
}

bool KAdMgrHelper::smadIsAdidInCloseList(const std::string& adId) const {
  // Presence counts, not the stored value; an empty id is never listed.
  return !adId.empty() && !dicSmadConfig_[adId].isNil();
}

bool KAdMgrHelper::smadShouldShowAdViewBySchemeURLStr(const std::string& scheme) {
  // Without a scheme there is nothing to test, so the ad may show. Otherwise it shows only while
  // no installed app can open the scheme.
  if (scheme.empty()) return true;
  return !platform::UrlOpener::shared().canOpenURL(scheme);
}

// --- Day count (kept for a schedule by days; no ad decision reads it yet) --------------------------------

bool KAdMgrHelper::smadCheckWeekend() {
  const int weekday = platform::Calendar().components(platform::Date::fromSince1970(platform::nowSince1970())).weekday;
  return weekday == 1 || weekday == 7;
}

std::string KAdMgrHelper::samdPathStrForAdConfigFile() { return adDocumentsPath(kDayCountFileName); }

bool KAdMgrHelper::smadWriteConfigToFile(int days) {
  // The file is replaced whole by this single entry, on the calling thread, unlike the close list.
  return platform::writePropertyList(platform::Dictionary{{kDayCountKey, days}}, samdPathStrForAdConfigFile());
}

int KAdMgrHelper::smadReadDaysFromFile() {
  return static_cast<int>(platform::readPropertyList(samdPathStrForAdConfigFile())[kDayCountKey].integerValue());
}
