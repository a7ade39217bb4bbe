#include "shell/home/function_direction_data.h"

#include <algorithm>
#include <cctype>

#include "battery/core/battery.h"
#include "battery/history/history_month_info.h"
#include "battery/ports/app_rank_port.h"
#include "common/foundation/cvn_network.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "market/data/newer/function_state_market_data.h"
#include "medals/medals_module.h"
#include "messages/center/message_center_helper.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "tools/memory/mem_booster.h"
#include "tools/power/power_status_readers.h"
#include "tools/storage/storage_helper.h"

using platform::Color;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kDataResumeQuietSeconds = 10;
constexpr double kDataResumeDelaySeconds = 5;
constexpr double kDataStorageCleanDueSeconds = 172800;
constexpr const char* kDataOwnProcessName = "Corvane";
constexpr const char* kDataTodayKey = "userDefaultsTodayNewFreeApps";
constexpr const char* kDataOrangeKey = "userDefaultsNewFreeAppsShowOrange";

float systemVersionNumber() { return std::stof("0" + CvnApp::currentApp().systemVersion()); }

std::string formatted(std::string_view key, std::initializer_list<Value> args) {
  return platform::format(platform::localizedString(key), args);
}

// Memory in bytes as the memory booster reads it.
struct HomeMemoryFigures {
  std::uint64_t usedBytes = 0;
  std::uint64_t freeBytes = 0;
  std::uint64_t hardwareBytes = 0;
};

std::optional<HomeMemoryFigures> memoryFigures() {
  MemBooster& booster = MemBooster::sharedInstance();
  const MemoryAmounts amounts = booster.getUsedMem();
  if (amounts.used <= 0 && amounts.free <= 0) return std::nullopt;
  return HomeMemoryFigures{static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.used, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.free, 0)),
                           booster.getHardwareMem()};
}

// The home volume's free bytes; none when the volume cannot be read.
std::uint64_t freeStorageBytes() { return StorageHelper::getTotalSpace() == 0 ? 0 : StorageHelper::getFreeSpace(); }

int appLevel(const Value& app) { return static_cast<int>(app["l"].integerValue()); }

}  // namespace

Value FunctionDirectionColor::value(Color color) { return Value(std::make_shared<FunctionDirectionColor>(color)); }

Color FunctionDirectionColor::of(const Value& value) {
  auto held = value.objectAs<FunctionDirectionColor>();
  return held ? held->color_ : Color::whiteColor();
}

bool FunctionDirectionColor::isEqual(const platform::ValueObject& other) const {
  auto* color = dynamic_cast<const FunctionDirectionColor*>(&other);
  return color != nullptr && color->color_ == color_;
}

struct FunctionDirectionDataMaker {
  static FunctionDirectionData* make() { return new FunctionDirectionData(); }
};

FunctionDirectionData& FunctionDirectionData::sharedSingleton() {
  return platform::Singleton<FunctionDirectionData>::get("home.FunctionDirectionData",
                                                         [] { return FunctionDirectionDataMaker::make(); });
}

FunctionDirectionData::FunctionDirectionData() {
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(this);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kNewFreeLimitedNotification, nullptr,
      [this](const platform::Notification& notification) { hasNewFreeAppsCount(notification.userInfo); }));
}

FunctionDirectionData::~FunctionDirectionData() = default;

Color FunctionDirectionData::warningColor() { return Color::fromRGB255(235, 159, 24); }

// --- Time estimate --------------------------------------------------------------------------------

void FunctionDirectionData::updateDataStatus(FunctionDirectionSwitchState* state) const {
  if (state == nullptr) return;
  const int network = static_cast<int>(NetworkType::instance().type());
  const std::string model = CvnApp::currentApp().deviceModel();
  state->wifi = (network == 1 && model != "iPhone1,2") ? 1 : 0;
  state->dataNetwork = (network > 2 && !model.starts_with("iPod")) ? 1 : 0;
  state->location = GPSStatus::Enable() ? 1 : 0;
  state->bluetooth = BTStatus::Enable() ? 1 : 0;
  state->brightness =
      systemVersionNumber() < 5 ? 0 : static_cast<std::int32_t>(platform::Screen::main().brightness() * 100);
}

double FunctionDirectionData::levelFactor(float level) {
  if (level > 0.75f) return 1.0;
  if (level > 0.25f) return 0.75;
  return 0.5;
}

double FunctionDirectionData::timeRemainWithBatteryPercent(float level) const {
  FunctionDirectionSwitchState state;
  updateDataStatus(&state);
  if (!randomAddendHours_) randomAddendHours_ = (platform::random::arc4random() % 10) * 0.01;
  const double hours = common::isIphone5orTouch5() ? 16.875 : 15.0;
  const double base = level * (hours + *randomAddendHours_) * 3600;
  double saving = (state.wifi ? 0 : 20) + (state.dataNetwork ? 0 : 15) + (state.location ? 0 : 10) +
                  (state.bluetooth ? 0 : 10);
  if (systemVersionNumber() >= 5) saving += (1 - platform::Screen::main().brightness()) * 10;
  const double total = base + base * 0.01 * saving;
  return total * levelFactor(level);
}

int FunctionDirectionData::getHourFromRemainTime(double seconds) { return static_cast<int>(seconds) / 3600; }

int FunctionDirectionData::getMinuteFromRemainTime(double seconds) {
  const int whole = static_cast<int>(seconds);
  return whole / 60 - (whole / 3600) * 60;
}

std::string FunctionDirectionData::formateTime(double seconds) {
  const auto twoDigits = [](int number) { return Value(platform::format(number < 10 ? "0%d" : "%d", {number})); };
  return formatted("funtion_usefultime_unit",
                   {twoDigits(getHourFromRemainTime(seconds)), twoDigits(getMinuteFromRemainTime(seconds))});
}

std::string FunctionDirectionData::getUsefulTime() const {
  const double seconds = timeRemainWithBatteryPercent(Battery::sharedInstance().getLevel());
  return formatted("fuction_usefulTimeDetail", {getHourFromRemainTime(seconds), getMinuteFromRemainTime(seconds)});
}

std::string FunctionDirectionData::getOptimizeSavePower() const {
  FunctionDirectionSwitchState state;
  updateDataStatus(&state);
  int count = state.wifi + state.dataNetwork + state.location + state.bluetooth;
  if (systemVersionNumber() >= 5 && platform::Screen::main().brightness() > 0.6) ++count;
  if (count < 2) return formatted("funtion_savePower_count", {count});
  return formatted("function_savePower_plural_count", {count});
}

// --- Memory ---------------------------------------------------------------------------------------

bool FunctionDirectionData::isOptimal() const {
  auto figures = memoryFigures();
  if (!figures || figures->usedBytes + figures->freeBytes == 0) return true;
  return static_cast<double>(figures->usedBytes) / static_cast<double>(figures->usedBytes + figures->freeBytes) < 0.6;
}

// The share is compared in single precision, so exactly 80 % hides the badge.
std::string FunctionDirectionData::getUsedRatePercent() const {
  auto figures = memoryFigures();
  float share = 0;
  if (figures && figures->hardwareBytes > 0) {
    share = static_cast<float>(figures->usedBytes) / static_cast<float>(figures->hardwareBytes);
  }
  std::string text = platform::format("%d", {static_cast<int>(share * 100)});
  auto& center = platform::NotificationCenter::defaultCenter();
  if (share > 0.8f) {
    center.post(kMemoryShowBadgeNotification, nullptr, Dictionary{{"percentage", Value(text)}});
  } else {
    center.post(kMemoryHideBadgeNotification);
  }
  return text;
}

std::string FunctionDirectionData::getPhoneMemoryUsedPercentLeft() const {
  return formatted("fuction_phoneOperation_left", {getUsedRatePercent()});
}

std::string FunctionDirectionData::getPhoneoperationRightContent() const {
  return platform::localizedString(isOptimal() ? "fuction_phoneOperation_RightNoNeedClear"
                                               : "fuction_phoneOperation_RightNeedClear");
}

Color FunctionDirectionData::getPhoneOperationRightContentColor() const {
  return isOptimal() ? Color::whiteColor() : warningColor();
}

std::string FunctionDirectionData::getPhoneOperationCondition(Color* color) const {
  if (color) *color = Color::whiteColor();
  if (isOptimal()) return platform::localizedString("funtion_operation_good");
  if (color) *color = warningColor();
  return platform::localizedString("funtion_operation_bad");
}

std::string FunctionDirectionData::getPhoneOperationConditionWhenClearCompleted() const {
  return platform::localizedString("funtion_operation_bad");
}

// --- Storage --------------------------------------------------------------------------------------

bool FunctionDirectionData::isStorageOptimal() const {
  auto last = platform::UserDefaults::standard().dateForKey("scLastRunDate");
  if (!last) return true;
  return platform::nowSince1970() - last->since1970() > kDataStorageCleanDueSeconds;
}

std::string FunctionDirectionData::formatMegabytes(double megabytes) {
  if (megabytes > 1048576) return platform::format("%.1fTB", {megabytes / 1024 / 1024});
  if (megabytes > 1024) return platform::format("%.1fGB", {megabytes / 1024});
  return platform::format("%.1fMB", {megabytes});
}

std::string FunctionDirectionData::getStorageAvailable() const {
  const double megabytes = static_cast<double>(freeStorageBytes()) / 1024 / 1024;
  return formatMegabytes(megabytes);
}

std::string FunctionDirectionData::getStorageLeft() const {
  const std::uint64_t total = StorageHelper::getTotalSpace();
  const std::uint64_t used = total - std::min(total, freeStorageBytes());
  return formatMegabytes(static_cast<double>(used) / 1024 / 1024);
}

std::string FunctionDirectionData::getStorageUsedPercentLeft() const {
  return formatted("fuction_phoneOperation_leftStorage", {getStorageAvailable()});
}

std::string FunctionDirectionData::getStorageRightContent() const {
  return platform::localizedString(isStorageOptimal() ? "fuction_phoneOperation_RightNeedStorage"
                                                      : "fuction_phoneOperation_RightNoNeedStorage");
}

Color FunctionDirectionData::getStorageRightContentColor() const {
  return isStorageOptimal() ? warningColor() : Color::whiteColor();
}

// --- This month's charging -------------------------------------------------------------------------

std::string FunctionDirectionData::getChargingConditionMonthly(Color* color) const {
  if (color) *color = Color::whiteColor();
  const platform::Calendar calendar;
  const HistoryMonthCounts counts =
      HistoryMonthInfo::calulateMonthInfo(platform::Date::fromSince1970(platform::nowSince1970()), calendar, nullptr);
  if (counts.good == 0 && counts.normal == 0 && counts.bad == 0) {
    return platform::localizedString("function_no_charging");
  }
  if (counts.bad >= 1) {
    if (color) *color = warningColor();
    return platform::localizedString("funtion_charging_bad");
  }
  if (counts.good == 0) return platform::localizedString("funtion_charging_nocircle");
  if (counts.good <= 2) return platform::localizedString("funtion_charging_good");
  return platform::localizedString("funtion_charging_overcircle");
}

// --- Draining apps --------------------------------------------------------------------------------

Dictionary FunctionDirectionData::powerConsumpAppsDic(const std::optional<platform::Array>& apps) {
  if (!apps) return {};
  platform::Array ranked;
  for (const Value& app : *apps) {
    if (app["p"].stringValue() != kDataOwnProcessName) ranked.push_back(app);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Value& a, const Value& b) { return appLevel(a) > appLevel(b); });
  if (ranked.empty()) {
    return {{"leftContent", Value(platform::localizedString("fuction_powerConsump_rightTitle_noApp"))},
            {"rightContent", Value(platform::localizedString("fuction_powerConsump_leftContentDes_noApp"))},
            {"contentColor", FunctionDirectionColor::value(Color::whiteColor())}};
  }
  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  std::string right = platform::localizedString("fuction_powerConsump_leftContentDes");
  if (chinese) {
    const std::string name = ranked.front()[getPreferredLanguageSimple()].stringValue();
    right = ranked.size() == 1 ? name : platform::format(right, {Value(name)});
  }
  const long heavy = std::count_if(ranked.begin(), ranked.end(), [](const Value& app) { return appLevel(app) >= 3; });
  const std::string left = heavy > 0 ? formatted("fuction_powerConsump_rightTitle", {static_cast<int>(heavy)})
                                     : formatted("fuction_powerConsump_rightTitle_normal",
                                                 {static_cast<int>(ranked.size() - heavy)});
  const bool warn = chinese && appLevel(ranked.front()) > 2;
  return {{"leftContent", Value(left)},
          {"rightContent", Value(right)},
          {"contentColor", FunctionDirectionColor::value(warn ? warningColor() : Color::whiteColor())}};
}

int FunctionDirectionData::powerConsumpAppCount(const std::optional<platform::Array>& apps) {
  if (!apps) return -1;
  if (apps->size() > 2) return static_cast<int>(apps->size());
  return static_cast<int>(std::count_if(apps->begin(), apps->end(), [](const Value& app) {
    const int level = appLevel(app);
    return level == 4 || level == 5;
  }));
}

bool FunctionDirectionData::startsWithinTenSecondsOfResume() const {
  if (!willResumeTime_) return true;  // a missing time counts as just now
  return platform::nowSince1970() - *willResumeTime_ < kDataResumeQuietSeconds;
}

// The app library may take long to answer, so both jobs run on threads of their own; the caches and
// the running flag are written on the main thread only.
void FunctionDirectionData::startPowerConsumpJob(bool texts) {
  jobRunning_ = true;
  std::shared_ptr<AppRankPort> rank = appRankPort().get();
  std::weak_ptr<const void> alive = weakSelf_.get();
  auto job = [this, rank, texts, alive] {
    platform::detachThread([this, rank, texts, alive] {
      const platform::Value listed = rank->runningAppsAboveLevel(texts ? 1 : 3);
      std::optional<platform::Array> apps =
          listed.isArray() ? std::optional<platform::Array>(listed.arrayItems()) : std::nullopt;
      Dictionary dictionary = texts ? powerConsumpAppsDic(apps) : Dictionary{};
      const int count = texts ? -1 : powerConsumpAppCount(apps);
      platform::RunLoop::main().performOnMain(
          [this, alive, texts, dictionary, count] {
            if (alive.expired()) return;
            if (texts) {
              resetPowerConsumpAppDicCache(dictionary);
            } else {
              resetPowerConsumpAppCountCache(count);
            }
            jobRunning_ = false;
          },
          true);
    });
  };
  const double delay = startsWithinTenSecondsOfResume() ? kDataResumeDelaySeconds : 0;
  if (delay > 0) {
    platform::performAfterDelay(weakSelf_.get(), "powerConsumpJob", {}, delay, job);
  } else {
    job();
  }
}

Dictionary FunctionDirectionData::getPowerConsumpAppsInfo() {
  if (!getPowerConsumpAppCountCacheDic_.empty()) {
    consumpAppCountCacheDic_ = getPowerConsumpAppCountCacheDic_;
  } else if (!jobRunning_) {
    startPowerConsumpJob(true);
  }
  return consumpAppCountCacheDic_;
}

int FunctionDirectionData::getPowerConsumpAppCount() {
  if (getPowerConsumpAppCountCache_ != -1) {
    consumpAppCountCache_ = getPowerConsumpAppCountCache_;
    return consumpAppCountCache_;
  }
  if (!jobRunning_) startPowerConsumpJob(false);
  return consumpAppCountCache_;
}

std::string FunctionDirectionData::getPowerConsumpApps(Color* color) {
  if (color) *color = Color::whiteColor();
  if (getPowerConsumpAppCount() < 1) return platform::localizedString("function_temporarily_unavailable");
  if (color) *color = warningColor();
  return platform::localizedString("funtion_consumItems_count");
}

void FunctionDirectionData::resetPowerConsumpAppDicCache(const Dictionary& texts) {
  if (texts.empty()) return;
  getPowerConsumpAppCountCacheDic_ = texts;
  announcePowerConsumpChange();
}

void FunctionDirectionData::resetPowerConsumpAppCountCache(int count) {
  if (count == -1) return;
  getPowerConsumpAppCountCache_ = count;
  announcePowerConsumpChange();
}

void FunctionDirectionData::announcePowerConsumpChange() {
  platform::performAfterDelay(weakSelf_.get(), "announcePowerConsump", {}, 0, [] {
    platform::NotificationCenter::defaultCenter().post(kPowerConsumpAppCountNotification);
  });
}

void FunctionDirectionData::appControlWillSuspend(const void*, const Value&) {}

void FunctionDirectionData::appControlWillResume(const void*, const Value&) {
  willResumeTime_ = platform::nowSince1970();
  getPowerConsumpAppCountCache_ = -1;
  getPowerConsumpAppCountCacheDic_.clear();
}

// --- New limited-free apps ------------------------------------------------------------------------

void FunctionDirectionData::hasNewFreeAppsCount(const Dictionary& userInfo) {
  auto count = userInfo.find("NewAddedApps");
  newFreeAppsCountCache_ = count != userInfo.end() ? static_cast<int>(count->second.integerValue()) : 0;
  auto name = userInfo.find("oneNewAppName");
  newFreeAppsOneName_ = name != userInfo.end() ? name->second.stringValue() : std::string();
  platform::NotificationCenter::defaultCenter().post(kNewFreeAppsLimitedNotification);
}

std::string FunctionDirectionData::getTodayStringYMD() {
  return platform::DateFormatter("yyyy-MM-dd").stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
}

bool FunctionDirectionData::checkDatePassed() {
  auto& defaults = platform::UserDefaults::standard();
  const std::string today = getTodayStringYMD();
  auto stored = defaults.stringForKey(kDataTodayKey);
  if (stored && *stored == today) return false;
  defaults.setObject(Value(stored ? today : std::string("0000-00-00")), kDataTodayKey);
  return true;
}

bool FunctionDirectionData::checkOrangeNewFreeApps() {
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.objectForKey(kDataOrangeKey).isNil() && !checkDatePassed()) return defaults.boolForKey(kDataOrangeKey);
  defaults.setBool(true, kDataOrangeKey);
  return true;
}

void FunctionDirectionData::setNOForNewAppOrange() { platform::UserDefaults::standard().setBool(false, kDataOrangeKey); }

std::string FunctionDirectionData::getNewFreeApps(Color* color) const {
  if (color) *color = Color::whiteColor();
  if (newFreeAppsCountCache_ <= 0 || !CvnNetwork::isNetEnable()) {
    return platform::localizedString("function_newFree_leftContent_zeroOrNoNet");
  }
  if (color && checkOrangeNewFreeApps()) *color = warningColor();
  const bool one = newFreeAppsCountCache_ == 1 && !LanguageCheck::isChinese() && !LanguageCheck::isJanpanese();
  if (one) return formatted("function_newFreeApps_onecount", {newFreeAppsCountCache_});
  return formatted("function_newFreeApps_count", {newFreeAppsCountCache_});
}

std::string FunctionDirectionData::getOneNewAppNameContent() const {
  if (newFreeAppsCountCache_ <= 0 || !CvnNetwork::isNetEnable()) {
    return platform::localizedString("function_newFreeApps_count_zeroOrNoNewWrok");
  }
  const std::string text = platform::localizedString("function_newFreeApps_RightContent");
  return LanguageCheck::isChinese() ? platform::format(text, {Value(newFreeAppsOneName_)}) : text;
}

// --- New medals -----------------------------------------------------------------------------------

int FunctionDirectionData::hasNewMedalsCount() const {
  return static_cast<int>(MessageCenterHelper::sharedSingleton().hasNewMedalsCount());
}

std::string FunctionDirectionData::getNewMedals() const {
  const int count = hasNewMedalsCount();
  if (count < 1) return formatted("fuction_newMedals_NoMedalTitle", {});
  if (count == 1 && LanguageCheck::isEnglish()) return formatted("funtion_newMedals_onecount", {count});
  return formatted("funtion_newMedals_count", {count});
}

std::string FunctionDirectionData::getNewMedalNameDescription() const {
  const int count = hasNewMedalsCount();
  if (count == 0) return platform::localizedString("funtion_newMedals_NoNewMedal");
  if (!LanguageCheck::isChinese()) return platform::localizedString("fuction_newMedals_detailDescription");
  const platform::Array medals = MessageCenterHelper::sharedSingleton().getNewMedalsArray();
  if (medals.empty()) return platform::localizedString("funtion_newMedals_NoNewMedal");
  const Value name(medalRecordName(medals.front()));
  if (count == 1) return formatted("fuction_newMedals_detailDescription_one", {name});
  return formatted("fuction_newMedals_detailDescription", {name});
}

namespace {

std::string promotedMarketAppText(const char* key) {
  const Value promoted = FunctionStateMarketData::sharedSingleton().promotedApp();
  return promoted[key][FunctionDirectionData::getPreferredLanguageSimple()].stringValue();
}

}  // namespace

std::string FunctionDirectionData::getPushMarketAppLeftContent() { return promotedMarketAppText("l_word"); }

std::string FunctionDirectionData::getPushMarketAppRightContent() { return promotedMarketAppText("r_word"); }

std::string FunctionDirectionData::getPreferredLanguage() { return platform::Languages::preferred().front(); }

std::string FunctionDirectionData::getPreferredLanguageSimple() {
  if (LanguageCheck::isJanpanese()) return "ja";
  const std::string first = getPreferredLanguage();
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  if (lower(first) == "zh-hans") return "Cn";
  if (lower(first) == "zh-hant") return "tw";
  return "en";
}
