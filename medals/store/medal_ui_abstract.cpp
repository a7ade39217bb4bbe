#include "medals/store/medal_ui_abstract.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_pictures.h"
#include "medals/store/remote_medal_abstract.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"

using platform::Value;

namespace {

constexpr const char* kServerKeys[] = {"ns", "des", "pic", "r.i", "b.p", "scon"};

// The position of the level in its table, or nothing for a level the table lacks.
std::optional<int> levelIndex(std::span<const int> levels, int level) {
  auto found = std::find(levels.begin(), levels.end(), level);
  if (found == levels.end()) return std::nullopt;
  return static_cast<int>(found - levels.begin());
}

std::string localized(const std::string& key) { return platform::localizedString(key); }

std::string formatted(const std::string& key, std::initializer_list<Value> args) {
  return platform::format(localized(key), args);
}

// The level medals: their table and the stems of their name and description keys.
struct LevelMedal {
  int medalId;
  std::span<const int> (*levels)();
  const char* nameStem;
  const char* descriptionStem;
};

constexpr LevelMedal kLevelMedals[] = {
    {2, MedalLevelsOfUseTimes, "medal_saving_level_", "medal_saving_description_"},
    {6, MedalLevelsOfDownloadCount, "medal_download_app_level_", "medal_download_app_description_"},
    {12, MedalLevelsOfUseQuicken, "medal_clear_level_", "medal_clear_description_"},
    {17, MedalLevelsOfStorageCleaning, "medal_sweepora_level_", "medal_sweepora_description_"},
};

const LevelMedal* levelMedal(int medalId) {
  for (const LevelMedal& medal : kLevelMedals) {
    if (medal.medalId == medalId) return &medal;
  }
  return nullptr;
}

// The record medals by id: the name key and the description keys for one and for more.
struct RecordMedal {
  int medalId;
  const char* name;
  const char* one;
  const char* many;
};

constexpr RecordMedal kRecordMedals[] = {
    {3, "medal_name_use_day_heighest", "medal_day_online_one_hour", "medal_day_online_hour"},
    {4, "medal_name_use_week_heighest", "medal_week_online_one_hour", "medal_week_online_hour"},
    {5, "medal_name_use_month_heighest", "medal_month_online_one_hour", "medal_month_online_hour"},
    {7, "medal_name_download_day_heighest", "medal_day_download_app_once", "medal_day_download_app"},
    {8, "medal_name_download_week_heighest", "medal_week_download_app_once", "medal_week_download_app"},
    {9, "medal_name_download_month_heighest", "medal_month_download_app_once", "medal_month_download_app"},
    {10, "medal_name_charge_week_heighest", "medal_week_charge_one_time", "medal_week_charge_time"},
    {11, "medal_name_charge_month_heighest", "medal_month_charge_one_time", "medal_month_charge_time"},
    {14, "medal_name_clear_day_heighest", "medal_day_clear_one_time", "medal_day_clear_time"},
    {15, "medal_name_clear_week_heighest", "medal_week_clear_one_time", "medal_week_clear_time"},
    {16, "medal_name_clear_month_heighest", "medal_month_clear_one_time", "medal_month_clear_time"},
    {18, "medal_name_sweepora_day_heighest", "medal_day_sweepora_one_time", "medal_day_sweepora_time"},
    {19, "medal_name_sweepora_week_heighest", "medal_week_sweepora_one_time", "medal_week_sweepora_time"},
    {20, "medal_name_sweepora_month_heighest", "medal_month_sweepora_one_time", "medal_month_sweepora_time"},
};

const RecordMedal* recordMedal(int medalId) {
  for (const RecordMedal& medal : kRecordMedals) {
    if (medal.medalId == medalId) return &medal;
  }
  return nullptr;
}

std::string recordDescription(const RecordMedal& medal, int subId) {
  if (medal.medalId <= 5) {
    const bool oneHour = subId >= 3600 && subId < 7200;
    return formatted(oneHour ? medal.one : medal.many, {Value(subId / 3600)});
  }
  bool one = subId == 1;
  // The downloads' "once" wording exists only where the language needs a singular.
  if (medal.medalId <= 9) one = one && !LanguageCheck::isChinese() && !LanguageCheck::isJanpanese();
  return formatted(one ? medal.one : medal.many, {Value(subId)});
}

std::string levelDescription(const LevelMedal& medal, int index, int level) {
  // The first storage-cleaning level has a text without a number.
  if (medal.medalId == 17 && index == 0) return formatted("medal_sweepora_description_0", {});
  return formatted(medal.descriptionStem + std::to_string(index), {Value(level)});
}

struct ImageStem {
  int medalId;
  const char* stem;
};

constexpr ImageStem kImageStems[] = {
    {1, "medal_image_usecontinous"},
    {2, "medal_image_timeinterval"},
    {3, "medal_image_usetime_day_heighest"},
    {4, "medal_image_usetime_week_heighest"},
    {5, "medal_image_usetime_month_heighest"},
    {6, "medal_image_downloadapp_all_counts"},
    {7, "medal_image_downloadapp_day_heighest"},
    {8, "medal_image_downloadapp_week_heighest"},
    {9, "medal_image_downloadapp_month_heighest"},
    {10, "medal_image_chargingtimes_week_heighest"},
    {11, "medal_image_chargingtimes_month_heighest"},
    {12, "medal_image_usequickentimes_all_counts"},
    {13, "medal_image_usequicken_continous_longest"},
    {14, "medal_image_usequickentimes_day_heighest"},
    {15, "medal_image_usequickentimes_week_heighest"},
    {16, "medal_image_usequickentimes_month_heighest"},
    {17, "medal_image_usesweeporatimes_all_counts"},
    {18, "medal_image_usesweeporatimes_day_heighest"},
    {19, "medal_image_usesweeporatimes_week_heighest"},
    {20, "medal_image_usesweeporatimes_month_heighest"},
    {1001, "medal_image_useallfuctions_inoneday"},
    {1002, "medal_image_feedback_by_email"},
    {1004, "medal_image_sahre_my_medal"},
};

bool isRankedMedal(int medalId) {
  constexpr int kRanked[] = {2, 6, 12, 17, MedalUiAbstract::kRemoteMedalId, 1001, 1002, 1004};
  return std::find(std::begin(kRanked), std::end(kRanked), medalId) != std::end(kRanked);
}

}  // namespace

// --- Making and storing ---------------------------------------------------------------------------------

std::shared_ptr<MedalUiAbstract> MedalUiAbstract::uiAbstractWithMedalAbstract(const MedalAbstract& medal) {
  auto record = std::make_shared<MedalUiAbstract>();
  record->setMedalId(medal.medalId());
  record->setMedalSubId(medal.medalSubId());
  record->setRank(-1);
  record->setBeat(-1);
  return record;
}

std::shared_ptr<MedalUiAbstract> MedalUiAbstract::uiAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal) {
  auto record = std::make_shared<MedalUiAbstract>();
  record->setMedalId(kRemoteMedalId);
  record->setMedalSubId(medal.remoteMedalSubId());
  record->setRank(-1);
  record->setBeat(-1);
  const std::pair<const char*, Value> texts[] = {
      {"ns", medal.remoteMedalNames()},
      {"des", medal.remoteMedalDescriptions()},
      {"scon", medal.shareRemoteMedalContent()},
      {"pic", Value(medal.remoteMedalImagePath())},
      {"r.i", Value(medal.remoteMedalLittleImagePath())},
      {"b.p", Value(medal.remoteMedalBackgroundImagePath())},
  };
  for (const auto& [name, value] : texts) {
    if (!value.isNil()) record->medalAbstract_[name] = value;
  }
  return record;
}

std::shared_ptr<MedalUiAbstract> MedalUiAbstract::UiMedalfromDictionary(const platform::Dictionary& dictionary) {
  auto record = std::make_shared<MedalUiAbstract>();
  record->medalAbstract_ = dictionary;
  return record;
}

platform::Dictionary MedalUiAbstract::toDictionary(bool strip) const {
  platform::Dictionary copy = medalAbstract_;
  if (strip) {
    for (const char* key : kServerKeys) copy.erase(key);
  }
  return copy;
}

int MedalUiAbstract::medalId() const { return stored("id").intValue(); }
void MedalUiAbstract::setMedalId(int medalId) { medalAbstract_["id"] = Value(medalId); }
int MedalUiAbstract::medalSubId() const { return stored("sid").intValue(); }
void MedalUiAbstract::setMedalSubId(int subId) { medalAbstract_["sid"] = Value(subId); }
bool MedalUiAbstract::isNew() const { return stored("new").boolValue(); }
void MedalUiAbstract::setIsNew(bool isNew) { medalAbstract_["new"] = Value(isNew); }

int MedalUiAbstract::nRank() const {
  Value rank = stored("rank");
  return rank.isNil() ? 1 : static_cast<int>(std::llabs(rank.integerValue()));
}

void MedalUiAbstract::setRank(int rank) { medalAbstract_["rank"] = Value(rank); }

float MedalUiAbstract::nBeat() const {
  Value beat = stored("beat");
  return beat.isNil() ? -1.0f : beat.floatValue();
}

void MedalUiAbstract::setBeat(float beat) { medalAbstract_["beat"] = Value(beat); }

std::optional<platform::Date> MedalUiAbstract::medalDate() const {
  Value date = stored("date");
  if (date.isNil()) return std::nullopt;
  return platform::Date::fromSince1970(date.doubleValue());
}

void MedalUiAbstract::setMedalDate(platform::Date date) { medalAbstract_["date"] = Value(date.since1970()); }

bool MedalUiAbstract::isTheSame(const MedalUiAbstract& other) const { return isTheSame(other.medalId(), other.medalSubId()); }

bool MedalUiAbstract::isTheSame(int otherId, int otherSubId) const {
  const int id = medalId();
  if (id != otherId) return false;
  if (id >= 1001 && id <= 1999) return true;
  return id >= 1 && id <= 999 && medalSubId() == otherSubId;
}

void MedalUiAbstract::updateRemoteMedalInfoWith(const MedalUiAbstract& other) {
  for (const char* key : kServerKeys) {
    Value value = other.stored(key);
    if (value.isNil()) {
      medalAbstract_.erase(key);
    } else {
      medalAbstract_[key] = value;
    }
  }
}

// --- Texts ----------------------------------------------------------------------------------------------

std::string MedalUiAbstract::remoteText(std::string_view key) const {
  return common::findCurrentStringWithLanguagePack(stored(key), Value());
}

std::string MedalUiAbstract::name() const {
  const int id = medalId();
  if (id == 1) return localized("medal_login_time");
  if (const LevelMedal* medal = levelMedal(id)) {
    std::optional<int> index = levelIndex(medal->levels(), medalSubId());
    return index ? localized(medal->nameStem + std::to_string(*index)) : std::string();
  }
  if (const RecordMedal* medal = recordMedal(id)) return localized(medal->name);
  if (id == kRemoteMedalId) return remoteText("ns");
  if (id == 1001) return localized("medal_name_use_all_function");
  if (id == 1002) return localized("medal_name_feed_back");
  return {};
}

std::string MedalUiAbstract::strDescription() const {
  const int id = medalId();
  const int subId = medalSubId();
  if (id == 1) return formatted("medal_login_time_description", {Value(subId)});
  if (const LevelMedal* medal = levelMedal(id)) {
    std::optional<int> index = levelIndex(medal->levels(), subId);
    return index ? levelDescription(*medal, *index, subId) : std::string();
  }
  if (const RecordMedal* medal = recordMedal(id)) return recordDescription(*medal, subId);
  if (id == kRemoteMedalId) return remoteText("des");
  if (id == 1001) return localized("medal_use_all_functions");
  if (id == 1002) return localized("medal_feedback_made_me_good");
  return {};
}

std::string MedalUiAbstract::strRank() const {
  if (nRank() < 1 || nBeat() <= 0 || !isRankedMedal(medalId())) return {};
  return formatted("aboutMedal_RankandBeat", {Value(nRank()), Value(static_cast<double>(nBeat()))});
}

// --- Pictures -------------------------------------------------------------------------------------------

std::optional<std::string> MedalUiAbstract::imageName() const {
  for (const ImageStem& entry : kImageStems) {
    if (entry.medalId == medalId()) return platform::format("%@_big.png", {Value(entry.stem)});
  }
  return std::nullopt;
}

std::shared_ptr<platform::Image> MedalUiAbstract::image() const { return image(platform::PixelSides{}); }

std::shared_ptr<platform::Image> MedalUiAbstract::image(const platform::PixelSides& drawn) const {
  if (medalId() == kRemoteMedalId) return MedalPictures::shared().image(remoteImageUrl(), drawn);
  std::optional<std::string> name = imageName();
  return name ? platform::Image::named(*name) : nullptr;
}

std::shared_ptr<platform::Image> MedalUiAbstract::bigImage() const {
  if (medalId() == kRemoteMedalId) return MedalPictures::shared().image(remoteBigImageUrl());
  return image();
}

std::shared_ptr<platform::Image> MedalUiAbstract::bgImage() const {
  if (medalId() != kRemoteMedalId || remoteBackgroundImageUrl().empty()) return nullptr;
  return MedalPictures::shared().image(remoteBackgroundImageUrl());
}

std::string MedalUiAbstract::remoteImageUrl() const { return stored("r.i").stringValue(); }
std::string MedalUiAbstract::remoteBigImageUrl() const { return stored("pic").stringValue(); }
std::string MedalUiAbstract::remoteBackgroundImageUrl() const { return stored("b.p").stringValue(); }

bool MedalUiAbstract::isValidNames() const { return !stored("ns").isNil(); }

bool MedalUiAbstract::isValid() const {
  if (medalId() != kRemoteMedalId) return true;
  // Look-ups, without decoding: the medals page asks it of every owned medal before it draws any.
  const MedalPictures& pictures = MedalPictures::shared();
  return isValidNames() && pictures.has(remoteBigImageUrl()) && pictures.has(remoteImageUrl());
}

void MedalUiAbstract::downLoadMedalImage(std::function<void()> failed) {
  if (medalId() != kRemoteMedalId) return;
  MedalPictures::shared().fetch({remoteBigImageUrl(), remoteImageUrl()}, std::move(failed));
}

Value MedalUiAbstract::valueForKey(std::string_view key) const { return stored(key); }

std::string MedalUiAbstract::description() const { return Value(medalAbstract_).description(); }

// --- NextMedalAbstract ----------------------------------------------------------------------------------

namespace {

// What the hint's counter stands at, by medal id. Total use time counts: the use-time medal is
// judged on it, not on the current stay in the foreground.
std::optional<std::pair<const char*, int>> hintFormatAndCount(int medalId) {
  const MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  namespace key = medal_counter;
  switch (medalId) {
    case 1: return std::pair{"medal_next_usecontunes_description", counters.count(key::useContinous_day)};
    case 2:
      return std::pair{"medal_next_usetimesinterval_description",
                       static_cast<int>(counters.seconds(key::useTimes) / 3600)};
    case 6: return std::pair{"medal_next_downloadapp_description", counters.count(key::downloadCount_all)};
    case 12: return std::pair{"medal_next_usequicken_description", counters.count(key::useQuicken_All)};
    case 17: return std::pair{"medal_next_usesweepora_description", counters.count(key::useSweepora_All)};
    default: return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<NextMedalAbstract> NextMedalAbstract::nextMedalAbstractWithUiMedalAbstract(const MedalUiAbstract& next) {
  auto hint = std::make_shared<NextMedalAbstract>();
  hint->name_ = next.name();
  hint->image_ = next.image();
  hint->medalId_ = next.medalId();
  if (auto formatAndCount = hintFormatAndCount(next.medalId())) {
    hint->description_ = formatted(formatAndCount->first, {Value(next.medalSubId() - formatAndCount->second)});
  }
  return hint;
}
