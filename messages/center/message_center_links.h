#pragma once
// What the message center calls of subsystems that are built on it or beside it: the app-module
// list and grid, the owned-medal records and the home tab's top tip (the drain rank comes through
// battery/ports/app_rank_port.h).
// (The version-manifest check and the statistics recorder sit below it in net/, and the weather
// facade in weather/: they are called directly.) Each subsystem links itself in at start-up;
// until a link is installed the message center does the least thing named at each link (nothing,
// no answer, or the record as it came).
//
// Links may be installed and read from any thread; the objects behind them are called on the main
// thread. Tests install fakes; the reset registry removes every link between tests.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// The app-module list of the installed-apps subsystem. Items are its own dictionaries.
class AppModuleSource {
 public:
  virtual ~AppModuleSource() = default;
  virtual int getAppModuleCount() const = 0;
  virtual platform::Value getAppModuleWithIndex(int index) const = 0;
  virtual int getAppModuleItemIsNew(const platform::Value& item) const = 0;
  // Language packs ("u.c" and "u.t"); nil when absent.
  virtual platform::Value getAppModuleItemSynopsis(const platform::Value& item) const = 0;
  virtual platform::Value getAppModuleItemUpdateTitles(const platform::Value& item) const = 0;
  virtual bool appModuleItemIsCanShow(const platform::Value& item) const = 0;
  virtual int getAppModuleItemId(const platform::Value& item) const = 0;
  virtual platform::Value getAppModuleLanguageIndexs() const = 0;
  // The item with that id, or nil.
  virtual platform::Value getAppModuleWithModuleId(int moduleId) const = 0;
};

// Owned-medal records as the medal store keeps them; the message center only passes them on.
struct MedalRecordLink {
  // The record's dictionary form (`toDictionary`).
  std::function<platform::Value(const platform::Value& record)> toDictionary;
  // A record rebuilt from that form (`UiMedalfromDictionary:`).
  std::function<platform::Value(const platform::Value& dictionary)> fromDictionary;
  // The record's display name.
  std::function<std::string(const platform::Value& record)> name;
};

// The module grid's class operations (`AppModulesViewController`), as the message center calls them.
struct AppModuleGridLink {
  // `doClickButtonWithId:fromString:`: the grid last made presses the module's button 0.5 s later.
  std::function<void(int moduleId, const std::string& fromString)> doClickButtonWithId;
  // `onButtonClickAnalysis:from:type:` and `onIntroductionViewButtonClickAnalysis:from:type:`: the
  // statistics of a module press and of a preview button press.
  std::function<void(const std::string& analysis, const std::string& from, int type)> onButtonClickAnalysis;
  std::function<void(const std::string& analysis, const std::string& from, int type)>
      onIntroductionViewButtonClickAnalysis;
};

class MessageCenterLinks {
 public:
  // Unlinked: an empty module list.
  static void linkAppModules(std::function<const AppModuleSource*()> source);
  static const AppModuleSource* appModules();

  // Unlinked: a dictionary record is its own dictionary form and a dictionary is its own record;
  // other records have no dictionary form, and the name is empty.
  static void linkMedalRecords(MedalRecordLink link);
  static platform::Value medalRecordToDictionary(const platform::Value& record);
  static platform::Value medalRecordFromDictionary(const platform::Value& dictionary);
  static std::string medalRecordName(const platform::Value& record);

  // Unlinked: no module is pressed and no press is counted.
  static void linkAppModuleGrid(AppModuleGridLink link);
  static void doClickButtonWithId(int moduleId, const std::string& fromString);
  static void onButtonClickAnalysis(const std::string& analysis, const std::string& from, int type);
  static void onIntroductionViewButtonClickAnalysis(const std::string& analysis, const std::string& from, int type);

  // `TopTipViewManage` `topViewHide`. Unlinked: nothing.
  static void linkTopTipHide(std::function<void()> topViewHide);
  static void topViewHide();
};
