/*
 * Turns each setting into a read or write of one key in the standard user defaults. Most getters
 * and setters are thin calls to readBool, readInt8 and writeBool, which settle the default, the
 * conversion and the flush. The constructor first carries over an older settings file and then
 * records the running version. Rules come in by name through valueForKey and readKey, which find
 * the same getters in a table, so both routes give the same answer.
 */
#include "shell/settings/c_app_setting.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "common/foundation/user_defaults_extensions.h"
#include "common/foundation/version_string.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

constexpr const char* kNewestAppVersion = "NewestAppVersion";

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// A present value's boolean value.
bool readBool(std::string_view key, bool absent) {
  // Fetches the object rather than a boolean, because a missing key must be told apart from a
  // stored NO: a setting that is on by default would otherwise read as off on a fresh install.
  Value value = defaults().objectForKey(key);
  return value.isNil() ? absent : value.boolValue();
}

// A present value's integer value cut to its low 8 bits, as a one-byte flag holds it: 256 is NO.
bool readInt8(std::string_view key, bool absent) {
  // The cut keeps only the remainder by 256, so 257 becomes 1 and reads as YES, and -1 becomes 255
  // and reads as YES too.
  Value value = defaults().objectForKey(key);
  return value.isNil() ? absent : static_cast<std::uint8_t>(value.integerValue()) != 0;
}

// Stores the number 1 or 0, which readBool and readInt8 both understand, and asks for the defaults
// to be written out at once.
void writeBool(std::string_view key, bool value) {
  defaults().setObject(Value(value ? 1 : 0), key);
  defaults().synchronize();
}

// One line of the move from the old file: the key there, the check its value must pass, and the
// user defaults key it goes to. The check is a pointer to a member of Value, so each line can ask
// for its own kind.
struct OldSetting {
  const char* oldKey;
  bool (Value::*hasKind)() const;
  const char* newKey;
};

// The older settings file's values and where they live now, in the order they are carried over.
constexpr OldSetting kOldSettings[] = {
    {"bAlarmBySound", &Value::isNumber, "General.AlertBySound"},
    {"strAlarmSoundFile", &Value::isText, "General.AlarmSoundName"},
    {"bAlertWhenChargeComplete", &Value::isNumber, "General.ChargingCompleteRemind"},
    {"bAlertWhenBatteryLevelLow", &Value::isNumber, "General.LowBatteryLevelRemind"},
    {"bRemindFullChargeEveryMonth", &Value::isNumber, "General.MonthlyFCCRemind"},
    {"dateLastFullChargeTime", &Value::isDate, "General.LastFCCTime"},
    {"bRemindWriteAReview", &Value::isNumber, "General.AlreadyRemindWriteReview"},
    {"bAutoDisplayScreen", &Value::isNumber, "General.AutoDisplayScreenSaver"},
    {"b24HourDisplayScreen", &Value::isNumber, "General.24HourDisplayScreenSaver"},
    {"bIsFirstDisplayProcessInfo", &Value::isNumber, "ProcessInfo.FirstDisplay"},
};

// The older settings file a first launch moves over.
const platform::KeptPlace oldSettingsKept([] { return platform::Sandbox::current().documentsPath() + "/setting.plist"; });

}  // namespace

// Creation runs the constructor, so the first call also does the move from the old file.
CAppSetting& CAppSetting::sharedInstance() {
  return platform::Singleton<CAppSetting>::get("shell.CAppSetting", [] { return std::make_shared<CAppSetting>(); });
}

CAppSetting::CAppSetting() {
  migrateOldSettings();
  // Written at each creation, so the key holds the version that last started the store.
  defaults().setObject(Value(CvnApp::currentApp().appInternalVersion()), "AppVersion");
}

// The file itself is the sign that a move is still due: once it is removed, later launches stop at
// the first check. A directory of the same name is left alone. Values from the file replace those
// already stored under the new keys.
void CAppSetting::migrateOldSettings() {
  std::string path = CvnApp::currentApp().documentsPath() + "/setting.plist";
  bool isDirectory = false;
  if (!platform::files::exists(path, &isDirectory) || isDirectory) return;
  Value old = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (old.isNil()) {
    // Nothing can be carried over, but the user's old settings are not thrown away unseen.
    std::string aside = platform::files::moveAside(path);
    platform::log("shell", "cannot read the old settings file; kept aside as " + aside);
    return;
  }
  for (const OldSetting& setting : kOldSettings) {
    Value value = old[setting.oldKey];
    // A missing key or a value of the wrong kind is skipped, so that setting keeps its stored
    // value or its default. A number under strAlarmSoundFile, for instance, fails isText and is
    // not copied.
    if ((value.*setting.hasKind)()) defaults().setObject(value, setting.newKey);
  }
  // Removed only after the loop: if the process ends halfway, the file is still there and the next
  // launch copies everything again, with the same result.
  platform::files::remove(path);
}

bool CAppSetting::bAlarmInNight() const { return readBool("General.bAlarmInNight", true); }

// The stored key has no "Red" in it, unlike the method names. Changing the key would lose the
// values users already have.
bool CAppSetting::isShowRedBadgeOnMore() const { return readBool("isShowBadgeOnMore", false); }
void CAppSetting::setIsShowRedBadgeOnMore(bool value) { writeBool("isShowBadgeOnMore", value); }

bool CAppSetting::isStorageClean() const { return readBool("Sweepora_StorageClean", false); }
void CAppSetting::setIsStorageClean(bool value) { writeBool("Sweepora_StorageClean", value); }

bool CAppSetting::isMemoryClean() const { return readBool("Sweepora_MemoryClean", false); }
void CAppSetting::setIsMemoryClean(bool value) { writeBool("Sweepora_MemoryClean", value); }

// True until a false is stored, so a fresh install counts as the first display.
bool CAppSetting::bIsFirstDisplayProcessInfo() const { return readInt8("ProcessInfo.FirstDisplay", true); }
void CAppSetting::setBIsFirstDisplayProcessInfo(bool value) { writeBool("ProcessInfo.FirstDisplay", value); }

bool CAppSetting::bScreenAutoDisplay() const { return readInt8("General.AutoDisplayScreenSaver", true); }
void CAppSetting::setBScreenAutoDisplay(bool value) { writeBool("General.AutoDisplayScreenSaver", value); }

// Read and written through the user-defaults extension: the boolean value of the stored value's
// text form ("YES", "1", 1), NO when absent.
bool CAppSetting::bNoInterrupt() const {
  return NSUserDefaults_CvnExtension::boolVal("General.AutoDisplayNoInterrupt");
}
void CAppSetting::setBNoInterrupt(bool value) {
  NSUserDefaults_CvnExtension::boolVal("General.AutoDisplayNoInterrupt", value);
}

bool CAppSetting::bAlertWhenChargeComplete() const { return readInt8("General.ChargingCompleteRemind", true); }
void CAppSetting::setBAlertWhenChargeComplete(bool value) { writeBool("General.ChargingCompleteRemind", value); }

bool CAppSetting::bAlertWhenBatteryLevelLow() const { return readInt8("General.LowBatteryLevelRemind", true); }
void CAppSetting::setBAlertWhenBatteryLevelLow(bool value) { writeBool("General.LowBatteryLevelRemind", value); }

// An absent key reads as 0.
std::int64_t CAppSetting::pushMessageIndex() const { return defaults().integerForKey("General.pushMessageIndex"); }
void CAppSetting::setPushMessageIndex(std::int64_t value) {
  defaults().setInteger(value, "General.pushMessageIndex");
  defaults().synchronize();
}

bool CAppSetting::bRemindFullChargeEveryMonth() const { return readInt8("General.MonthlyFCCRemind", true); }
void CAppSetting::setBRemindFullChargeEveryMonth(bool value) { writeBool("General.MonthlyFCCRemind", value); }

// The value is stored and returned as it is, not inverted, although the key says "Already".
// Without a stored value it is true.
bool CAppSetting::bRemindWriteAReview() const { return readInt8("General.AlreadyRemindWriteReview", true); }
void CAppSetting::setBRemindWriteAReview(bool value) { writeBool("General.AlreadyRemindWriteReview", value); }

// This is the user's stored switch; bScreenAuto24HourDisplay is a separate answer taken from the
// locale.
bool CAppSetting::getbShow24hour() const { return readInt8("General.24HourDisplayScreenSaver", true); }
void CAppSetting::setbShow24hour(bool value) { writeBool("General.24HourDisplayScreenSaver", value); }

bool CAppSetting::bCheckedNewVersionTabBar() const { return readInt8("General.CheckedNewVersionTabBar", false); }
void CAppSetting::setBCheckedNewVersionTabBar(bool value) { writeBool("General.CheckedNewVersionTabBar", value); }

// The three t's in "Settting" are part of the stored key, here and in the screen saver tip below.
// Correcting the spelling would make tips already seen count as unseen.
bool CAppSetting::bIsShowedAlarmClockTip() const { return readInt8("Settting.ShowedAlarmClockTip", false); }
void CAppSetting::setBIsShowedAlarmClockTip(bool value) { writeBool("Settting.ShowedAlarmClockTip", value); }

bool CAppSetting::bIsShowedScreenSaverTip() const { return readInt8("Settting.ShowedScreenSaverTip", false); }
void CAppSetting::setBIsShowedScreenSaverTip(bool value) { writeBool("Settting.ShowedScreenSaverTip", value); }

void CAppSetting::setBCheckedNewAppmoduleTabBar(bool value) { writeBool("General.CheckedNewAppmoduleTabBar", value); }

std::string CAppSetting::newestAppVersion() const { return defaults().stringForKey(kNewestAppVersion).value_or(""); }

// An announcement equal to the stored one returns early, so the seen mark survives and no second
// notification goes out. Any different version clears the mark and is stored, but only one above
// the running version is posted. Running 2.0 with 2.1 stored: 2.1 again does nothing, 2.2 clears,
// stores and posts, 1.9 clears and stores without posting.
void CAppSetting::setNewestAppVersion(const std::string& version) {
  if (version == newestAppVersion()) return;
  setBCheckedNewVersionTabBar(false);
  defaults().setObject(Value(version), kNewestAppVersion);
  defaults().synchronize();
  // bHasNewVersion reads the stored version back, so this check has to come after the write.
  if (bHasNewVersion()) platform::NotificationCenter::defaultCenter().post("onCheckHasNewAppVersion.notification");
}

// An empty string means nothing was announced and is ruled out before the comparison. The version
// must be strictly higher; the same version as the running one gives false.
bool CAppSetting::bHasNewVersion() const {
  std::string newest = newestAppVersion();
  return !newest.empty() && CompareVersionStrings(newest, CvnApp::currentApp().appInternalVersion()) > 0;
}

// call_once lets several threads ask at the same time while the locale is queried once. The answer
// is kept for the life of the process, so a later change of the clock setting shows only after a
// restart. The two members are mutable because this getter is const.
bool CAppSetting::bScreenAuto24HourDisplay() const {
  std::call_once(asked24Hours_, [this] { shows24Hours_ = platform::uses24HourClock(platform::Locale::current()); });
  return shows24Hours_;
}

namespace {

using Reader = std::function<Value(const CAppSetting&)>;

// Wraps a getter of any result type as a function returning a Value, so booleans, numbers and
// texts fit in one table. The getter runs at each lookup, so a rule sees the current setting and
// not one from when the table was built.
template <class Result>
Reader reader(Result (CAppSetting::*read)() const) {
  return [read](const CAppSetting& setting) { return Value((setting.*read)()); };
}

// The read operations a rule may name.
const std::map<std::string, Reader, std::less<>>& readers() {
  // Built once, on first use. The transparent std::less<> lets find take a string_view without
  // making a std::string. A new getter can be read by rules only after it is added here, and the
  // name in the table is the one the rules must use.
  static const std::map<std::string, Reader, std::less<>> table = {
      {"bAlarmInNight", reader(&CAppSetting::bAlarmInNight)},
      {"isShowRedBadgeOnMore", reader(&CAppSetting::isShowRedBadgeOnMore)},
      {"isStorageClean", reader(&CAppSetting::isStorageClean)},
      {"isMemoryClean", reader(&CAppSetting::isMemoryClean)},
      {"bIsFirstDisplayProcessInfo", reader(&CAppSetting::bIsFirstDisplayProcessInfo)},
      {"bScreenAutoDisplay", reader(&CAppSetting::bScreenAutoDisplay)},
      {"bNoInterrupt", reader(&CAppSetting::bNoInterrupt)},
      {"bAlertWhenChargeComplete", reader(&CAppSetting::bAlertWhenChargeComplete)},
      {"bAlertWhenBatteryLevelLow", reader(&CAppSetting::bAlertWhenBatteryLevelLow)},
      {"pushMessageIndex", reader(&CAppSetting::pushMessageIndex)},
      {"bRemindFullChargeEveryMonth", reader(&CAppSetting::bRemindFullChargeEveryMonth)},
      {"bRemindWriteAReview", reader(&CAppSetting::bRemindWriteAReview)},
      {"getbShow24hour", reader(&CAppSetting::getbShow24hour)},
      {"bCheckedNewVersionTabBar", reader(&CAppSetting::bCheckedNewVersionTabBar)},
      {"bIsShowedAlarmClockTip", reader(&CAppSetting::bIsShowedAlarmClockTip)},
      {"bIsShowedScreenSaverTip", reader(&CAppSetting::bIsShowedScreenSaverTip)},
      {"newestAppVersion", reader(&CAppSetting::newestAppVersion)},
      {"bAlarmBySound", reader(&CAppSetting::bAlarmBySound)},
      {"strAlarmSoundFile", reader(&CAppSetting::strAlarmSoundFile)},
      {"strAlarmSoundFileInNight", reader(&CAppSetting::strAlarmSoundFileInNight)},
      {"bScreenAuto24HourDisplay", reader(&CAppSetting::bScreenAuto24HourDisplay)},
      {"bCheckedNewAppmoduleTabBar", reader(&CAppSetting::bCheckedNewAppmoduleTabBar)},
      {"bHasNewVersion", reader(&CAppSetting::bHasNewVersion)},
  };
  return table;
}

}  // namespace

// Drops the result of readKey, so an unknown name gives a nil Value. A caller that must tell an
// unknown name from a value needs readKey.
Value CAppSetting::valueForKey(std::string_view key) const {
  Value value;
  readKey(key, value);
  return value;
}

// For an unknown name it returns false and leaves out as it was; otherwise out receives the
// getter's current result.
bool CAppSetting::readKey(std::string_view key, Value& out) const {
  auto found = readers().find(key);
  if (found == readers().end()) return false;
  out = found->second(*this);
  return true;
}

// A text with a non-zero integer value is accepted as a number at once, without checking that such
// a sound exists: "1007" gives 1007 and true. Only a text whose value is 0 is looked up as a
// resource file.
bool CAppSetting::checkIsCanPlaySoundFile(std::string_view name) {
  return platform::textIntegerValue(name) != 0 || CvnApp::currentApp().pathForFile(name).has_value();
}
