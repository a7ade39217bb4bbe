/*
 * Keeps the owned medals in two lists, local_ and remote_, which are read from one file when the
 * store is built and written back by saveToFile. Texts that remote records lack are requested by
 * updateRemoteMedalInfo; the answer is copied into the held records, saved, and followed by a pass
 * that hands the records to the download helper. Ranks travel a similar path, from synRankAndBeats
 * through onRequestReturn into the held records and the file. The add and merge methods change the
 * lists in memory and do not save by themselves. Replies from requests pass through whileAlive,
 * which drops them once the store is gone.
 */
#include "medals/store/ui_medals_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/down_load_medal_helper.h"
#include "medals/store/medal_rank_requests.h"
#include "medals/store/remote_medal_abstract_with_id.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Array;
using platform::Value;

namespace {

// Written under "v" on each save. loadStore refuses a version other than this one and the legacy
// one, so raising it means keeping the present value among those accepted.
constexpr int kStoreVersion = 2;
constexpr int kLegacyStoreVersion = 1;
constexpr double kStoreFirstRemoteCheckDelay = 5;
constexpr double kStoreRemoteCheckDelay = 1;
constexpr double kStoreAutoCheckInterval = 600;

// A value that is not an array gives an empty list, and an entry that is not a dictionary is
// skipped, so one bad entry does not cost the others.
UiMedalsMgr::Records recordsOf(const Value& dictionaries) {
  UiMedalsMgr::Records records;
  if (!dictionaries.isArray()) return records;
  for (const Value& item : dictionaries.arrayItems()) {
    if (item.isDictionary()) records.push_back(MedalUiAbstract::UiMedalfromDictionary(item.dictionaryItems()));
  }
  return records;
}

Array dictionariesOf(const UiMedalsMgr::Records& records, bool strip) {
  Array dictionaries;
  for (const auto& record : records) dictionaries.push_back(Value(record->toDictionary(strip)));
  return dictionaries;
}

bool isAllowedRecord(const MedalUiAbstract& record, const UiMedalsMgr::Records& list) {
  return std::none_of(list.begin(), list.end(), [&record](const auto& held) { return held->isTheSame(record); });
}

// Takes a copy, so the order of the caller's list stays as it was. The sort is stable: records
// with equal dates keep their order, and an undated record is compared as a default Date.
UiMedalsMgr::Records newestFirst(UiMedalsMgr::Records records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a->medalDate().value_or(platform::Date{}) > b->medalDate().value_or(platform::Date{});
  });
  return records;
}

// One rank item, when it is well-formed: numbers for the ids and the rank, and a beat that a float
// holds.
struct RankItem {
  int medalId;
  int subId;
  int rank;
  float beat;
};

std::optional<RankItem> rankItemOf(const Value& item) {
  if (!item.isDictionary()) return std::nullopt;
  Value bid = item["bid"], sid = item["id"], rank = item["n"], beat = item["b"];
  if (!bid.isNumber() || !sid.isNumber() || !rank.isNumber() || !beat.isNumber()) return std::nullopt;
  const double fraction = beat.doubleValue();
  // Checked before the value is narrowed, because converting a double beyond the range of float is
  // undefined. A beat of 1e39 is refused here, while 0.5 passes.
  if (!std::isfinite(fraction) || std::abs(fraction) > std::numeric_limits<float>::max()) return std::nullopt;
  return RankItem{bid.intValue(), sid.intValue(), rank.intValue(), beat.floatValue()};
}

}  // namespace

UiMedalsMgr& UiMedalsMgr::sharedSingleton() {
  return platform::Singleton<UiMedalsMgr>::get("medals.UiMedalsMgr");
}

UiMedalsMgr::UiMedalsMgr() {
  // Comes first so that the delayed calls below find the lists already loaded.
  reloadMedals();
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kStoreFirstRemoteCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
  platform::performAfterDelay(weakSelf_.get(), "updateRemoteMedalInfo", Value(), kStoreFirstRemoteCheckDelay,
                              [this] { updateRemoteMedalInfo(); });
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(this);
}

// Wraps a callback for requests that may outlive the store. The bare this is used only after the
// weak token still locks. The wrapped call receives the store as its first argument and needs no
// capture, and the generic parameter list lets one wrapper serve the record, list and rank
// callbacks.
template <class Call>
auto UiMedalsMgr::whileAlive(Call call) {
  return [alive = weakSelf_.get(), this, call](auto&&... args) {
    if (alive.lock()) call(*this, args...);
  };
}

// --- Lists ----------------------------------------------------------------------------------------------

UiMedalsMgr::Records UiMedalsMgr::allHaveMedals() const {
  // Copies pointers, not medals: the result can be sorted and filtered without touching the
  // store's lists, yet a change made to a record through it reaches the stored one.
  Records records = local_;
  std::copy_if(remote_.begin(), remote_.end(), std::back_inserter(records), [](const auto& r) { return r->isValid(); });
  return newestFirst(std::move(records));
}

UiMedalsMgr::Records UiMedalsMgr::allHaveMedalsUsingInRank() const {
  // Also takes the remote records that isValid rejects, so that setRank can still find them.
  Records records = local_;
  records.insert(records.end(), remote_.begin(), remote_.end());
  return newestFirst(std::move(records));
}

// Looks in one list only; the same medal held in the other list does not count.
bool UiMedalsMgr::isAlreadyExistMedal(const MedalUiAbstract& record, bool isRemote) const {
  return !isAllowedRecord(record, isRemote ? remote_ : local_);
}

bool UiMedalsMgr::isAlreadyCoincidenceMedal(int medalId, int subId) const {
  // The medal id decides the list: kRemoteMedalId is looked up in remote_, any other id in local_.
  return isAlreadyCoincidenceMedal(medalId, subId, medalId == MedalUiAbstract::kRemoteMedalId);
}

bool UiMedalsMgr::isAlreadyCoincidenceMedal(int medalId, int subId, bool isRemote) const {
  const Records& list = isRemote ? remote_ : local_;
  return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held->isTheSame(medalId, subId); });
}

// Returns false and leaves the list alone for a null record or one already held.
bool UiMedalsMgr::addNewMedal(std::shared_ptr<MedalUiAbstract> record) {
  if (!record || isAlreadyExistMedal(*record)) return false;
  local_.push_back(std::move(record));
  return true;
}

void UiMedalsMgr::addRemoteMedalAbstract(std::shared_ptr<MedalUiAbstract> record) {
  if (record && !isAlreadyExistMedal(*record, true)) remote_.push_back(std::move(record));
}

// Joins two lists, keeping the earlier date when both hold the same medal. Held on day 5 and
// incoming on day 3, the incoming record wins; incoming on day 7, the held one stays, as it does
// on a tie. Held medals keep their positions and new ones follow at the end.
UiMedalsMgr::Records UiMedalsMgr::merged(const Records& current, const Records& incoming) {
  Records result;
  for (const auto& held : current) {
    auto same = std::find_if(incoming.begin(), incoming.end(), [&](const auto& other) { return other->isTheSame(*held); });
    const bool incomingIsEarlier = same != incoming.end() && (*same)->medalDate().value_or(platform::Date{}) <
                                                                 held->medalDate().value_or(platform::Date{});
    // The winning record is taken whole; nothing, such as a rank, is carried over from the one it
    // replaces.
    result.push_back(incomingIsEarlier ? *same : held);
  }
  for (const auto& other : incoming) {
    if (isAllowedRecord(*other, current)) result.push_back(other);
  }
  return result;
}

void UiMedalsMgr::mergeMedals(const Records& incoming) {
  // The list is replaced before the notification goes out, so an observer that reads the store at
  // once sees the merged medals.
  local_ = merged(local_, incoming);
  platform::NotificationCenter::defaultCenter().post(kMergeMedalsNotification);
}

void UiMedalsMgr::mergeRemoteMedal(const Records& incoming) {
  remote_ = merged(remote_, incoming);
  platform::NotificationCenter::defaultCenter().post(kRemoteMergeMedalsNotification);
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kStoreRemoteCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

platform::Array UiMedalsMgr::allLoseInfoIds() const {
  Array ids;
  for (const auto& record : remote_) {
    if (!record->isValidNames()) ids.push_back(Value(record->medalSubId()));
  }
  return ids;
}

// --- Server medals' texts and pictures ------------------------------------------------------------------

void UiMedalsMgr::updateRemoteMedalInfoWith(const Records& incoming) {
  for (const auto& record : remote_) {
    // Matches by sub id alone and updates the held record in place, so pointers handed out earlier
    // see the new texts. Incoming records without a held partner are ignored.
    auto same = std::find_if(incoming.begin(), incoming.end(),
                             [&record](const auto& other) { return other->medalSubId() == record->medalSubId(); });
    if (same != incoming.end()) record->updateRemoteMedalInfoWith(**same);
  }
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kStoreRemoteCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

void UiMedalsMgr::updateRemoteMedalInfo() {
  Array ids = allLoseInfoIds();
  // When no remote record lacks its names, no request is sent.
  if (ids.empty()) return;
  auto fetcher = std::make_shared<RemoteMedalAbstractWithID>(
      whileAlive([](UiMedalsMgr& store, const Records& records) { store.remoteMedalAbstract(records); }));
  fetcher->downloadRemoteMedalByID(ids);
}

void UiMedalsMgr::remoteMedalAbstract(const Records& records) {
  // An empty answer changes nothing and causes no save.
  if (records.empty()) return;
  updateRemoteMedalInfoWith(records);
  saveToFile();
  // updateRemoteMedalInfoWith has already scheduled a pass after kStoreRemoteCheckDelay; this one
  // is asked for without that wait.
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), 0,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

void UiMedalsMgr::checkDownloadRemoteMedalInfo() {
  // Hands over every remote record on each pass, with no filter at this point.
  for (const auto& record : remote_) {
    DownLoadMedalHelper::downloadMedal(
        record, whileAlive([](UiMedalsMgr& store, const std::shared_ptr<MedalUiAbstract>&) {
          store.onDownloadRemoteMedalInfo();
        }));
  }
}

void UiMedalsMgr::onDownloadRemoteMedalInfo() {
  // The same notification that mergeRemoteMedal posts, so observers cannot tell a finished
  // download from a merge and should reread the list in both cases.
  platform::NotificationCenter::defaultCenter().post(kRemoteMergeMedalsNotification);
}

// Limits how often repeated calls start a pass. The first call only notes the time. If that was at
// 1000, a call at 1600 does nothing, since the difference must exceed 600; a call at 1601
// schedules a pass and becomes the new starting point.
void UiMedalsMgr::autoCheckDownloadRemoteMedalInfo() {
  const double time = platform::nowSince1970();
  if (!lastCheckDownloadRemoteMedalInfoDate_) {
    lastCheckDownloadRemoteMedalInfoDate_ = time;
    return;
  }
  if (time - *lastCheckDownloadRemoteMedalInfoDate_ <= kStoreAutoCheckInterval) return;
  lastCheckDownloadRemoteMedalInfoDate_ = time;
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), kStoreRemoteCheckDelay,
                              [this] { checkDownloadRemoteMedalInfo(); });
}

// --- Rank and beat --------------------------------------------------------------------------------------

bool UiMedalsMgr::setRank(int rank, float beat, int medalId, int subId) {
  // The combined list is a temporary, but its records are shared with the store, so the new values
  // land in the stored medal. Saving is left to the caller.
  for (const auto& record : allHaveMedalsUsingInRank()) {
    if (record->medalId() == medalId && record->medalSubId() == subId) {
      record->setRank(rank);
      record->setBeat(beat);
      return true;
    }
  }
  return false;
}

// Returns how many items found an owned medal, not how many values differ. With three items, one
// malformed and one for a medal not held, the result is 1. A bad item does not stop the ones after
// it.
int UiMedalsMgr::applyRankReply(const Value& reply) {
  Value ranks = reply["data"]["rank"];
  if (!ranks.isArray()) {
    platform::log("medals", "a rank reply without a rank list changes nothing");
    return 0;
  }
  int changed = 0;
  for (const Value& item : ranks.arrayItems()) {
    std::optional<RankItem> rank = rankItemOf(item);
    if (!rank) {
      platform::log("medals", "a rank item that is not well-formed is skipped: " + item.description());
      continue;
    }
    if (setRank(rank->rank, rank->beat, rank->medalId, rank->subId)) ++changed;
  }
  return changed;
}

void UiMedalsMgr::synRankAndBeats() {
  std::vector<MedalRankItem> unranked;
  for (const auto& record : allHaveMedals()) {
    // Either value missing is enough to ask again: a medal with rank 5 and beat 0 is still sent.
    if (record->nRank() < 1 || record->nBeat() <= 0) unranked.push_back({record->medalId(), record->medalSubId()});
  }
  if (unranked.empty()) return;
  MedalRankRequests::sendRequestGetRanksAndBeats(
      std::move(unranked), whileAlive([](UiMedalsMgr& store, int status, int type, const Value& reply) {
        store.onRequestReturn(status, type, reply);
      }));
}

void UiMedalsMgr::onRequestReturn(int status, int requestType, const Value& reply) {
  // A failed request or a reply of another type leaves both the held ranks and the file as they
  // were.
  if (status != MedalRankRequests::kStatusAnswered || requestType != MedalRankRequests::kRequestTypeRankAndBeat) return;
  applyRankReply(reply);
  saveToFile();
}

// --- The file -------------------------------------------------------------------------------------------

std::string UiMedalsMgr::filePath() const { return platform::Sandbox::current().documentsPath() + "/" + kFileName; }

namespace {
// Repeats the path built by filePath, which needs an instance and cannot be called here. The two
// must be changed together.
const platform::KeptPlace medalsKept([] { return platform::Sandbox::current().documentsPath() + "/" + UiMedalsMgr::kFileName; });
}  // namespace

platform::Dictionary UiMedalsMgr::toSaveDictionary(bool strip) const {
  // Starts from the keys that loadStore did not recognise, so they survive a load and save. The
  // store's own three keys are set afterwards and win.
  platform::Dictionary store = otherKeys_;
  store["medals"] = Value(dictionariesOf(local_, strip));
  store["r.m"] = Value(dictionariesOf(remote_, strip));
  store["v"] = Value(kStoreVersion);
  return store;
}

// Clears everything before looking at the version, so a refused store leaves the lists empty
// rather than holding the previous content. A value that is not a dictionary counts as version 0
// and is refused.
bool UiMedalsMgr::loadStore(const Value& store) {
  local_.clear();
  remote_.clear();
  otherKeys_.clear();
  const int version = store.isDictionary() ? store["v"].intValue() : 0;
  if (version != kStoreVersion && version != kLegacyStoreVersion) return false;
  local_ = recordsOf(store["medals"]);
  remote_ = recordsOf(store["r.m"]);
  otherKeys_ = store.dictionaryItems();
  // These keys are rebuilt on each save; only the remaining ones are carried along.
  for (const char* key : {"medals", "r.m", "v"}) otherKeys_.erase(key);
  return true;
}

bool UiMedalsMgr::loadLegacyFile(const std::string& path) {
  Value plain = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  Value medals = plain["medals"];
  if (!medals.isData()) return false;
  std::string archive(medals.data().begin(), medals.data().end());
  // The archive bytes must match the check value under "c" before they are unarchived.
  if (!ConfigFileUtility::checkValueMatches(archive, plain["c"])) return false;
  Value records = platform::unarchive(archive);
  if (!records.isArray()) return false;
  // Wrapped as a legacy version store so that loadStore does the reading; with no "r.m" key,
  // remote_ ends up empty.
  loadStore(Value::dictionary({{"medals", records}, {"v", Value(kLegacyStoreVersion)}}));
  // Kept from now on only in the checked container form.
  platform::performAfterDelay(weakSelf_.get(), "saveToFile", Value(), 0, [this] { saveToFile(); });
  return true;
}

void UiMedalsMgr::reloadMedals() {
  loadStore(Value());
  const std::string path = filePath();
  // No file simply means no medals yet: the store stays empty and nothing is logged or moved.
  if (!platform::files::exists(path)) return;
  std::string problem = "its records do not read";
  Value store = ConfigFileUtility::reloadFromFile(path, &problem);
  // The legacy form is tried only when the container reader gives no dictionary. A dictionary with
  // an unknown version, such as 3, goes to neither reader and is kept aside below.
  if (store.isDictionary() && loadStore(store)) return;
  if (!store.isDictionary() && loadLegacyFile(path)) return;
  // A file that does not check would be written over by the next save: keep it aside.
  platform::log("medals", "the owned medals in " + path + " do not check (" + problem +
                              "); kept aside, the store starts empty");
  platform::files::moveAside(path);
  loadStore(Value());
}

bool UiMedalsMgr::saveToFile() const { return ConfigFileUtility::saveData(filePath(), Value(toSaveDictionary(false))); }

// --- Hints ----------------------------------------------------------------------------------------------

int UiMedalsMgr::nextLevelAbove(int medalId, int held) {
  std::span<const int> levels = medalId == 1    ? MedalLevelsOfUseContinousDay()
                                : medalId == 2  ? MedalLevelsOfUseTimes()
                                : medalId == 6  ? MedalLevelsOfDownloadCount()
                                : medalId == 12 ? MedalLevelsOfUseQuicken()
                                                : MedalLevelsOfStorageCleaning();
  // Takes the first level above the held one, which is the nearest only if the table is in
  // ascending order.
  auto above = std::find_if(levels.begin(), levels.end(), [held](int level) { return level > held; });
  if (above != levels.end()) return *above;
  // 0 tells nextMedalWithId that there is no further medal; only medal 1 continues past its table.
  if (medalId != 1) return 0;
  // Runs past the table go on at every multiple of 30 or of 100.
  for (int days = held + 1; days <= 59999; ++days) {
    if (days % 30 == 0 || days % 100 == 0) return days;
  }
  return std::max(held + 30, 90);
}

std::shared_ptr<MedalUiAbstract> UiMedalsMgr::nextMedalWithId(int medalId) const {
  // With just these five ids let through, the fallback table in nextLevelAbove and the default
  // case below both stand for 17.
  if (medalId != 1 && medalId != 2 && medalId != 6 && medalId != 12 && medalId != 17) return nullptr;
  std::shared_ptr<MedalUiAbstract> highest;
  for (const auto& record : local_) {
    // The sub id serves as the level reached. With sub ids 3 and 7 held, the search starts above
    // 7; with none held it starts above 0.
    if (record->medalId() == medalId && (!highest || record->medalSubId() > highest->medalSubId())) highest = record;
  }
  const int level = nextLevelAbove(medalId, highest ? highest->medalSubId() : 0);
  if (level == 0) return nullptr;
  switch (medalId) {
    case 1: return MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithUseContinousDay(level));
    case 2: return MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithUseTimes_once_WithTimeLevel(level));
    case 6:
      return MedalUiAbstract::uiAbstractWithMedalAbstract(
          *MedalAbstract::medalWithDownloadCount_all_countsWithDownloadCount(level));
    case 12: return MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithUseQuickenTimes_all_countWith(level));
    default:
      return MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithUseSweeporaTimes_all_countWith(level));
  }
}

std::vector<std::shared_ptr<NextMedalAbstract>> UiMedalsMgr::nextMedals() const {
  std::vector<std::shared_ptr<MedalUiAbstract>> candidates{nextMedalWithId(1), nextMedalWithId(2)};
  // back() is the candidate for medal 2, so this must be read before more are added. Once medal 2
  // has no further level, medals 6, 12 and 17 are not offered at all.
  if (candidates.back()) {
    auto switches = RemoteSwitchConfigManager::sharedSingleton().config();
    if (!LanguageCheck::isJanpanese() && switches->isShowAppMarketModule()) candidates.push_back(nextMedalWithId(6));
    if (switches->isShowClearModule()) candidates.push_back(nextMedalWithId(12));
    if (common::isIos5Later() && switches->isShowClearModule()) candidates.push_back(nextMedalWithId(17));
  }
  std::vector<std::shared_ptr<NextMedalAbstract>> hints;
  for (const auto& next : candidates) {
    // Candidates without a next level are null and are dropped here, so the list may be empty; the
    // rest keep the order in which they were added.
    if (next) hints.push_back(NextMedalAbstract::nextMedalAbstractWithUiMedalAbstract(*next));
  }
  return hints;
}

// --- The application's life -----------------------------------------------------------------------------

void UiMedalsMgr::appControlDidEnterbackground(const void*, const Value&) {
  // Going to the background and coming back are stamped under separate counters, so neither time
  // overwrites the other.
  MedalEnvironmentMgr::sharedSingleton().setTime(medal_counter::theTimeOfLastEnterBackground,
                                                 platform::Date::fromSince1970(platform::nowSince1970()));
}

void UiMedalsMgr::appControlWillEnterForeground(const void*, const Value&) {
  MedalEnvironmentMgr::sharedSingleton().setTime(medal_counter::theTimeOfLastUse,
                                                 platform::Date::fromSince1970(platform::nowSince1970()));
}
