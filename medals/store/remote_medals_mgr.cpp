#include "medals/store/remote_medals_mgr.h"

#include <algorithm>
#include <set>
#include <string>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_backup_mgr.h"
#include "medals/engine/medal_engine.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/down_load_medal_helper.h"
#include "medals/store/medal_hub_requests.h"
#include "medals/store/medal_list_requests.h"
#include "medals/store/medal_pictures.h"
#include "medals/store/medal_rank_requests.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Value;

namespace {

constexpr double kRemoteFirstImageCheckDelay = 5;
constexpr double kRemoteImageCheckAfterListDelay = 2;
constexpr double kRemoteAutoCheckInterval = 600;
constexpr double kRemoteAutoCheckDelay = 1;

platform::Date remoteNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

// Why a decoded list file is not one of ours; empty when it is.
std::string remoteListProblem(const Value& stored) {
  if (!stored.isDictionary()) return "it holds no dictionary";
  if (!stored["v"].isNumber() || stored["v"].intValue() != RemoteMedalsMgr::kFileVersion) return "it is of another version";
  if (!stored["r.m"].isArray()) return "it holds no list";
  if (const std::size_t listed = stored["r.m"].count(); listed > RemoteMedalsMgr::kMostListedMedals) {
    return "it lists " + std::to_string(listed) + " medals, more than " + std::to_string(RemoteMedalsMgr::kMostListedMedals);
  }
  return {};
}

// A medal whose window has closed is dropped at the next save; until then it stays, unjudged.
bool outlives(const RemoteMedalAbstract& medal, double time) { return medal.invalidTime() > time; }

bool listsServerId(const RemoteMedalsMgr::Medals& medals, int serverId) {
  return std::any_of(medals.begin(), medals.end(), [serverId](const auto& medal) { return medal->remoteMedalSubId() == serverId; });
}

// The live counters, lent to the rule object for the length of one evaluation.
std::shared_ptr<MedalEnvironmentMgr> borrowed(MedalEnvironmentMgr& environment) {
  return std::shared_ptr<MedalEnvironmentMgr>(std::shared_ptr<void>(), &environment);
}

}  // namespace

RemoteMedalsMgr& RemoteMedalsMgr::sharedSingleton() {
  return platform::Singleton<RemoteMedalsMgr>::get("medals.RemoteMedalsMgr");
}

RemoteMedalsMgr::RemoteMedalsMgr() {
  hubReceiver_ = MedalHubRequests::setDefaultReceiver(
      [alive = weakSelf_.get(), this](int status, int type, const Value& reply) {
        if (alive.lock()) onRequestReturn(status, type, reply);
      });
  reloadRemoteMedal();
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kRemoteFirstImageCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(this);
}

// --- The list and its file ------------------------------------------------------------------------------

std::string RemoteMedalsMgr::filePath() const {
  return platform::Sandbox::current().documentsPath() + "/" + kFileName;
}

namespace {
const platform::KeptPlace remoteMedalsKept([] { return platform::Sandbox::current().documentsPath() + "/" + RemoteMedalsMgr::kFileName; });
}  // namespace

platform::Dictionary RemoteMedalsMgr::toSaveDictionary() const {
  platform::Array medals;
  const double time = platform::nowSince1970();
  for (const auto& medal : aryAllRemoteMedals_) {
    if (outlives(*medal, time)) medals.push_back(Value(medal->toDictionary()));
  }
  return {{"r.m", Value(std::move(medals))}, {"v", Value(kFileVersion)}};
}

bool RemoteMedalsMgr::saveToFile() const { return ConfigFileUtility::saveData(filePath(), Value(toSaveDictionary())); }

void RemoteMedalsMgr::reloadRemoteMedal() {
  aryAllRemoteMedals_.clear();
  if (!platform::files::exists(filePath())) return;
  std::string problem;
  Value stored = ConfigFileUtility::reloadFromFile(filePath(), &problem);
  if (problem.empty()) problem = remoteListProblem(stored);
  if (!problem.empty()) {
    // Fetched again at the next launch; the reason tells a hostile list from a damaged file.
    platform::log("medals", "the server medal list in " + filePath() + " is dropped: " + problem);
    // One over the bound, taken before there was one, would be read again at every launch.
    if (stored["r.m"].isArray() && stored["r.m"].count() > kMostListedMedals) saveToFile();
    return;
  }
  for (const Value& item : stored["r.m"].arrayItems()) {
    if (item.isDictionary()) aryAllRemoteMedals_.push_back(std::make_shared<RemoteMedalAbstract>(item));
  }
}

bool RemoteMedalsMgr::isHeldOrListed(const RemoteMedalAbstract& medal) const {
  const int serverId = medal.remoteMedalSubId();
  if (listsServerId(aryAllRemoteMedals_, serverId)) return true;
  const UiMedalsMgr::Records held = UiMedalsMgr::sharedSingleton().allHaveMedalsUsingInRank();
  return std::any_of(held.begin(), held.end(), [serverId](const auto& record) {
    return record->medalId() == MedalUiAbstract::kRemoteMedalId && record->medalSubId() == serverId;
  });
}

bool RemoteMedalsMgr::addRemoteMedals(Medals medals) {
  // Medals whose pictures were refused since the last check would otherwise hold the list's room
  // against this list until that check comes.
  dropMedalsWithRefusedPictures();
  Medals fresh;
  for (auto& medal : medals) {
    if (!medal || isHeldOrListed(*medal) || listsServerId(fresh, medal->remoteMedalSubId())) continue;
    if (medal->hasRefusedPicture()) {
      platform::log("medals", "a server medal whose picture was refused is not listed: " +
                                  std::to_string(medal->remoteMedalSubId()));
      continue;
    }
    fresh.push_back(std::move(medal));
  }
  if (fresh.empty()) return false;
  if (const std::string refusal = refusalOf(fresh.size()); !refusal.empty()) {
    platform::log("medals", "a server medal list is refused: " + refusal);
    return false;
  }
  aryAllRemoteMedals_.insert(aryAllRemoteMedals_.end(), fresh.begin(), fresh.end());
  saveToFile();
  return true;
}

std::string RemoteMedalsMgr::refusalOf(std::size_t fresh) const {
  const double time = platform::nowSince1970();
  const auto listed = static_cast<std::size_t>(std::count_if(
      aryAllRemoteMedals_.begin(), aryAllRemoteMedals_.end(), [time](const auto& medal) { return outlives(*medal, time); }));
  if (const std::size_t total = listed + fresh; total > kMostListedMedals) {
    return "with it the list would hold " + std::to_string(total) + " medals, more than " + std::to_string(kMostListedMedals);
  }
  const std::size_t held = UiMedalsMgr::sharedSingleton().allRemoteMedals().size();
  if (const std::size_t total = held + listed + fresh; total > kMostOwnedServerMedals) {
    return std::to_string(held) + " server medals are held and " + std::to_string(listed) + " listed; with it they would be " +
           std::to_string(total) + ", more than " + std::to_string(kMostOwnedServerMedals);
  }
  return {};
}

bool RemoteMedalsMgr::addRemoteMedal(std::shared_ptr<RemoteMedalAbstract> medal) {
  return addRemoteMedals({std::move(medal)});
}

void RemoteMedalsMgr::removeRemoteMedal(const std::shared_ptr<RemoteMedalAbstract>& medal) {
  std::erase(aryAllRemoteMedals_, medal);
}

void RemoteMedalsMgr::removeAlreadyCoincidenceMedal() {
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  std::erase_if(aryAllRemoteMedals_, [&store](const auto& medal) {
    return store.isAlreadyCoincidenceMedal(MedalUiAbstract::kRemoteMedalId, medal->remoteMedalSubId());
  });
}

std::shared_ptr<MedalUiAbstract> RemoteMedalsMgr::medalUIAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal) {
  return MedalUiAbstract::uiAbstractWithRemoteMedalAbstract(medal);
}

std::shared_ptr<MedalAbstract> RemoteMedalsMgr::medalAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal) {
  auto definition = std::make_shared<MedalAbstract>();
  definition->setMedalId(MedalUiAbstract::kRemoteMedalId);
  definition->setMedalSubId(medal.remoteMedalSubId());
  definition->setExpressions(medal.remoteMedalExpressions());
  return definition;
}

// --- Requests -------------------------------------------------------------------------------------------

bool RemoteMedalsMgr::downloadNewRemoteMedals() {
  if (MedalListRequests::isListRequestSending()) return false;
  MedalListRequests::sendRequestDownloadNewMedals([alive = weakSelf_.get(), this](int status, int type, const Value& reply) {
    if (alive.lock()) onRequestReturn(status, type, reply);
  });
  return true;
}

void RemoteMedalsMgr::onRequestReturn(int status, int requestType, const Value& reply) {
  if (status != MedalRankRequests::kStatusAnswered) return;
  if (requestType == MedalListRequests::kRequestTypeMedalList) {
    intakeListReply(reply);
  } else if (requestType == MedalRankRequests::kRequestTypeRankAndBeat) {
    UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
    store.applyRankReply(reply);
    store.saveToFile();
  }
}

void RemoteMedalsMgr::intakeListReply(const Value& reply) {
  Value items = reply["medals"];
  if (!items.isArray()) {
    platform::log("medals", "a server medal list without a \"medals\" list changes nothing");
    return;
  }
  // Refused before any of its items is read: each would be looked at, logged when bad, and compared
  // with every medal listed and held.
  if (items.count() > kMostListedMedals) {
    platform::log("medals", "a server medal list of " + std::to_string(items.count()) +
                                " medals is refused: a list holds at most " + std::to_string(kMostListedMedals));
    return;
  }
  Medals medals;
  for (const Value& item : items.arrayItems()) {
    // A medal whose rules are no list could be won without any rule: it is refused with the rest.
    if (!item.isDictionary() || (!item["re"].isNil() && !item["re"].isArray())) {
      platform::log("medals", "a server medal that is not well-formed is passed over: " + item.description());
      continue;
    }
    medals.push_back(std::make_shared<RemoteMedalAbstract>(item));
  }
  addRemoteMedals(std::move(medals));
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kRemoteImageCheckAfterListDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

// --- Judging --------------------------------------------------------------------------------------------

void RemoteMedalsMgr::onEventForRemoteMedals(int type, int parameter1, std::int64_t parameter2,
                                             const Value& parameter3, platform::Date time,
                                             MedalEnvironmentMgr& environment) {
  BC_DCHECK_MAIN_THREAD();
  std::vector<std::shared_ptr<MedalUiAbstract>> won;
  const Medals medals = aryAllRemoteMedals_;
  for (const auto& medal : medals) {
    if (!medal->isValid()) continue;
    MedalEngine::sharedSingleton().parserMedal(medalAbstractWithRemoteMedalAbstract(*medal), type, parameter1,
                                               parameter2, parameter3, time, borrowed(environment));
    if (!medal->isCoincidence()) continue;
    std::shared_ptr<MedalUiAbstract> record = medalUIAbstractWithRemoteMedalAbstract(*medal);
    record->setMedalDate(remoteNow());
    record->setIsNew(true);
    UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
    if (store.isAlreadyExistMedal(*record, true)) continue;
    store.addRemoteMedalAbstract(record);
    won.push_back(record);
  }
  if (!won.empty()) award(won);
}

void RemoteMedalsMgr::award(const std::vector<std::shared_ptr<MedalUiAbstract>>& records) {
  std::vector<MedalRankItem> ranked;
  platform::Array awarded;
  for (const auto& record : records) {
    ranked.push_back({record->medalId(), record->medalSubId()});
    awarded.push_back(Value(record));
  }
  MedalRankRequests::sendRequestGetRanksAndBeats(
      std::move(ranked), [alive = weakSelf_.get(), this](int status, int type, const Value& reply) {
        if (alive.lock()) onRequestReturn(status, type, reply);
      });
  MedalBackupMgr::sharedSingleton().setIsNeedBackup(true);
  removeAlreadyCoincidenceMedal();
  saveToFile();
  UiMedalsMgr::sharedSingleton().saveToFile();
  platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                     {{"Medals", Value(std::move(awarded))}});
}

// --- Pictures and the application's life ---------------------------------------------------------------

void RemoteMedalsMgr::dropMedalsWithRefusedPictures() {
  const std::size_t before = aryAllRemoteMedals_.size();
  std::erase_if(aryAllRemoteMedals_, [](const auto& medal) { return medal->hasRefusedPicture(); });
  if (aryAllRemoteMedals_.size() == before) return;
  platform::log("medals", std::to_string(before - aryAllRemoteMedals_.size()) +
                              " server medals whose pictures were refused leave the list");
  saveToFile();
}

void RemoteMedalsMgr::keepPicturesOfHeldAndListedMedals() const {
  std::set<std::string> named;
  for (const auto& medal : aryAllRemoteMedals_) {
    named.insert({medal->remoteMedalImagePath(), medal->remoteMedalLittleImagePath(), medal->remoteMedalBackgroundImagePath()});
  }
  for (const auto& record : UiMedalsMgr::sharedSingleton().allRemoteMedals()) {
    named.insert({record->remoteBigImageUrl(), record->remoteImageUrl(), record->remoteBackgroundImageUrl()});
  }
  MedalPictures::shared().keepOnly(named);
}

void RemoteMedalsMgr::checkDownloadRemoteMedalInfo() {
  dropMedalsWithRefusedPictures();
  if (!picturesTrimmed_) {
    picturesTrimmed_ = true;
    keepPicturesOfHeldAndListedMedals();
  }
  for (const auto& medal : aryAllRemoteMedals_) {
    DownLoadMedalHelper::downloadMedal(medal, [this, alive = weakSelf_.get()](const std::shared_ptr<RemoteMedalAbstract>& done) {
      if (!alive.expired()) onDownloadRemoteMedalInfo(done);
    });
  }
}

// A server medal's pictures count once the medal is judged (isValid), so their arrival asks for
// nothing more.
void RemoteMedalsMgr::onDownloadRemoteMedalInfo(const std::shared_ptr<RemoteMedalAbstract>& /*medal*/) {}

void RemoteMedalsMgr::autoCheckDownloadRemoteMedalInfo() {
  const double time = platform::nowSince1970();
  if (!lastCheckDownloadRemoteMedalInfoDate_) {
    lastCheckDownloadRemoteMedalInfoDate_ = time;
    return;
  }
  if (time - *lastCheckDownloadRemoteMedalInfoDate_ <= kRemoteAutoCheckInterval) return;
  lastCheckDownloadRemoteMedalInfoDate_ = time;
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kRemoteAutoCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

void RemoteMedalsMgr::appControlWillResume(const void*, const Value&) { autoCheckDownloadRemoteMedalInfo(); }

void RemoteMedalsMgr::appControlDidEnterbackground(const void*, const Value&) {
  MedalEnvironmentMgr::sharedSingleton().setTime(medal_counter::theTimeOfLastEnterBackground, remoteNow());
}

void RemoteMedalsMgr::appControlWillEnterForeground(const void*, const Value&) {
  MedalEnvironmentMgr::sharedSingleton().setTime(medal_counter::theTimeOfLastUse, remoteNow());
}
