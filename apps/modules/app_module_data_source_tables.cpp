// The built-in module table: names, icons, preview pictures, analysis strings and links by id.
#include <array>

#include "apps/modules/app_module_data_source.h"
#include "apps/modules/we_chat_show_data.h"
#include "net/config/commom_url.h"

namespace {

struct BuiltInModule {
  int id;
  const char* analysis;
  // The four are either all set or all null, as in row 3. getAppModuleItemDefaultIconNames tests
  // only the first, so a half-filled row would hand it a null pointer.
  std::array<const char*, 4> names;  // "default", "ja", "zh-Hans", "zh-Hant"
  const char* icon;
  std::vector<const char*> pictures;
  const char* openUrl;
  // Null where a module has no link. Keeping the getter instead of its text means CommomURL is
  // asked on each defaultItem call, so no link is frozen when the table is built.
  std::string (CommomURL::*downloadUrl)();
};

// Built on the first call and kept until the program ends. The vector is const, so pointers to its
// rows stay valid. Rows may stand in any order, since the look-up compares ids one by one.
const std::vector<BuiltInModule>& builtInModules() {
  using Ids = MakerAppIds;
  static const std::vector<BuiltInModule> modules = {
      {6, "deviceInfo", {"System", "システム", "系统", "系統"}, "appmodule_DeviceInfo.png", {}, "", nullptr},
      {8, "dischargerank", {"Discharge Rank", "電力使用", "耗电排行", "耗電排行"}, "appmodule_process.png", {}, "", nullptr},
      {9, "medal", {"Medal", "バッジ", "成就", "成就"}, "appmodule_medal.png", {}, "", nullptr},
      {7, "clock", {"Reminder", "リマインダ", "定时提醒", "定時提醒"}, "appmodule_Clock.png", {}, "", nullptr},
      {2, "manual", {"Tips", "マニュアル", "电池保养", "電池保養"}, "appmodule_helper.png", {}, "", nullptr},
      {3, "other", {nullptr, nullptr, nullptr, nullptr}, "appmodule_other.png", {}, "", nullptr},
      {Ids::kWeather, "weather", {"Weather", "天気", "天气预报", "天氣預報"}, "appmodule_tianqi.png",
       {"appModulePreviewView_weather.png"}, "vantrel-nimbrel://from?scheme=vantrel-corvane",
       &CommomURL::get_AppModuleItem_Weather_DownloadUrl},
      {Ids::kBrowser, "skimbra", {"Skimbra", "Skimbra", "Skimbra浏览器", "Skimbra瀏覽器"}, "appmodule_skimbra.png",
       {"recommendJDversion_skimbra.png"}, "tqm://", &CommomURL::get_AppModuleItem_Skimbra_DownloadUrl},
      {Ids::kFlashlight, "flashlight", {"Flashlight", "懐中電灯", "手电筒", "手電筒"}, "appmodule_Flashlight.png",
       {"appModulePreviewView_flashlight.png"}, "vantrel-lumetta://from?scheme=vantrel-corvane",
       &CommomURL::get_AppModuleItem_Flashlight_DownloadUrl},
      {appModuleDataSource::kEditionId, "corvanepro", {"Corvane", "Corvane", "CorvanePro", "CorvanePro"},
       "appmodule_cvnpro.png", {}, "vantrel-corvanepro://", &CommomURL::get_DEF_DownLoad_JailBreak_URL},
      {appModuleDataSource::kFacebookId, "facebook", {"Like us", "いいね", "Like us", "Like us"}, "appmodule_facebook.png",
       {}, "https://www.facebook.com/corvaneapp", nullptr},
      {appModuleDataSource::kTwitterId, "Twitter", {"Follow us", "フォローする", "Follow us", "Follow us"},
       "appmodule_Twitter.png", {}, "https://twitter.com/corvaneapp", nullptr},
      {Ids::kGreeting, "greeting", {"Greetings", "グリーティング", "节日问候", "節日問候"}, "appmodule_other.png", {},
       "vantrel-greeting://", &CommomURL::get_AppModuleItem_Reminder_DownloadUrl},
      {Ids::kEssentials, "essentials", {"Essentials", "必須アプリ", "装机必备", "裝機必備"}, "appmodule_other.png", {},
       "vantrel-essentials://", &CommomURL::get_AppModuleItem_Video_DownloadUrl},
      {Ids::kSafeBox, "safebox", {"Safe Box", "金庫", "保险箱", "保險箱"}, "appmodule_other.png", {}, "vantrel-safebox://",
       &CommomURL::get_AppModuleItem_SafeBox_DownloadUrl},
      {Ids::kFeatured, "featured", {"Featured", "おすすめ", "精品推荐", "精品推薦"}, "appmodule_other.png", {},
       "vantrel-featured://", nullptr},
  };
  return modules;
}

// Walks the rows from the top and returns the first with this id, so a second row with the same id
// would never be reached. Null means the id has no row.
const BuiltInModule* builtInModule(int moduleId) {
  for (const BuiltInModule& module : builtInModules()) {
    if (module.id == moduleId) return &module;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> appModuleDataSource::getAppModuleItemDefaultIconName(int moduleId) {
  const BuiltInModule* module = builtInModule(moduleId);
  if (!module) return std::nullopt;
  return std::string(module->icon);
}

// The WeChat item is answered before the table is searched, because its name comes from the stored
// server configuration. Only the Simplified Chinese entry is filled; the other three are empty
// text.
platform::Value appModuleDataSource::getAppModuleItemDefaultIconNames(int moduleId) {
  if (moduleId == kWeChatId) {
    std::string name = WeChatShowData::sharedSingleton().getWeChatItemName();
    // An accepted answer may lack a name or hold an empty one, so the default steps in here.
    if (name.empty()) name = WeChatShowData::kDefaultName;
    return platform::Dictionary{{"default", ""}, {"ja", ""}, {"zh-Hans", name}, {"zh-Hant", ""}};
  }
  const BuiltInModule* module = builtInModule(moduleId);
  // Row 3 exists but has null names, so it gives nil just as an unknown id does, and no text is
  // made from a null pointer.
  if (!module || !module->names[0]) return {};
  return platform::Dictionary{{"default", module->names[0]},
                              {"ja", module->names[1]},
                              {"zh-Hans", module->names[2]},
                              {"zh-Hant", module->names[3]}};
}

platform::Array appModuleDataSource::getAppModuleItemDefaultPictures(int moduleId) {
  platform::Array pictures;
  if (const BuiltInModule* module = builtInModule(moduleId)) {
    for (const char* picture : module->pictures) pictures.emplace_back(picture);
  }
  return pictures;
}

platform::Value appModuleDataSource::defaultItem(int moduleId) {
  const BuiltInModule* module = builtInModule(moduleId);
  if (!module) return {};
  // "n.s" can be nil, as for id 3. "d.u" is empty text where the getter is null, as for id 8,
  // while the weather row runs its getter on the shared CommomURL.
  platform::Dictionary item{{"id", moduleId},
                            {"n.s", getAppModuleItemDefaultIconNames(moduleId)},
                            {"i", module->icon},
                            {"a.s", module->analysis},
                            {"v", "0"},
                            {"u", module->openUrl},
                            {"d.u", module->downloadUrl ? (CommomURL::sharedMyURL().*(module->downloadUrl))() : ""},
                            {"r", 0},
                            {"isPro", moduleId == kEditionId ? 1 : 0}};
  // System modules get no "p" key at all, whereas another module without pictures gets an empty
  // array.
  if (!appModuleItemIdIsSystemModule(moduleId)) item["p"] = getAppModuleItemDefaultPictures(moduleId);
  return item;
}
