#pragma once
// The model behind the module grid (page "more"): one ordered list of module items built from the
// built-in defaults at creation (once per process; it lives in memory only): the application's own
// modules (device information, power-drain rank, medals, reminders, handbook), two of the maker's
// apps, the jailbroken-device edition and the WeChat item. For each item it answers the name in the
// current language, the icon, the preview pictures, the open and install links and whether the
// item shows at all, evaluated afresh at each call from the language, the two remote switches and
// the WeChat configuration.
//
// Downloaded module icons live in Documents/.plugRecommendCfg/<id>/icon (the replaced one in
// "oldicon"). An icon URL is fetched at most once per run, kept only when it decodes as a picture
// (decoded at the grid's size to find out), and written atomically; a kept icon posts
// kUpdateNotification with type 1.
//
// The server merge of the module list, its request pair and the insert operations are kept for the
// day the server serves a list; no operation of the application calls them. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/shared_work.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform {
struct Notification;
template <class T>
class Singleton;
}  // namespace platform

// The maker's apps by their store ids, which are also their module ids. The weather app is the one
// the weather screen opens by the information file's "weatherappid": one app, one store page.
struct MakerAppIds {
  static constexpr int kWeather = 643915270;
  static constexpr int kBrowser = 596037148;
  static constexpr int kFlashlight = 571829364;
  static constexpr int kGreeting = 602218457;
  static constexpr int kEssentials = 611935280;
  static constexpr int kSafeBox = 588147203;
  static constexpr int kFeatured = 620364911;
};

class appModuleDataSource final : private kHttpRequestDelegate {
 public:
  static constexpr const char* kUpdateNotification = "onAppModuleDataSourceUpdate.notification";
  static constexpr const char* kIconFolderName = ".plugRecommendCfg";
  static constexpr const char* kOldFolderName = ".plugRecommend";
  static constexpr int kHandbookId = 2;
  static constexpr int kHistoryId = 4;
  static constexpr int kDeviceInfoId = 6;
  static constexpr int kClockId = 7;
  static constexpr int kRankId = 8;
  static constexpr int kMedalId = 9;
  static constexpr int kWeChatId = 10;
  static constexpr int kEditionId = 20001;
  static constexpr int kFacebookId = 10001;
  static constexpr int kTwitterId = 10002;
  static constexpr std::int32_t kIconTag = 1;
  static constexpr std::int32_t kPluglistTag = 3;
  static constexpr std::int32_t kFileversionTag = 4;

  static appModuleDataSource& sharedSingleton();
  ~appModuleDataSource() override;

  // --- The list ------------------------------------------------------------------------------------
  int getAppModuleCount() const;
  platform::Value getAppModuleWithIndex(int index) const;
  const platform::Array& getAppModuleItems() const;
  platform::Value getAppModuleWithModuleId(int moduleId) const;
  platform::Value getAppModuleLanguageIndexs() const { return config_["l.i"]; }
  static platform::Value getDefaultLanguageIndexs();
  bool appModuleItemIsCanShow(const platform::Value& item) { return appModuleItemIsCanShow(item, false); }
  bool appModuleItemIsCanShow(const platform::Value& item, bool autoDownloadIcon);
  void checkDownloadIcon();
  static bool appModuleItemIdIsSystemModule(int moduleId) { return moduleId < 100; }
  std::string getAppModuleItemLocalizedName(const platform::Value& item) const;
  // The icon to show: a file path, or a resource name when isResources comes back true; nothing
  // when the item has neither.
  std::optional<std::string> getAppModuleItemIconFilePath(const platform::Value& item, bool* isResources, bool* isNew,
                                                          bool isAutoUpdate);
  // The side of the grid's square module button, in points, and the pixels its icon is drawn at:
  // that square times the screen's scale.
  static constexpr double kIconButtonSide = 70;
  static platform::PixelSides iconPixelsDrawn();

  // --- Item fields (the getters answer the item's value, or the default when it is missing) -------
  static int getAppModuleItemId(const platform::Value& item);
  static platform::Value getAppModuleItemNames(const platform::Value& item) { return item["n.s"]; }
  static platform::Value getAppModuleItemSynopsis(const platform::Value& item) { return item["u.c"]; }
  static platform::Value getAppModuleItemUpdateTitles(const platform::Value& item) { return item["u.t"]; }
  static platform::Value getAppModuleItemIcon(const platform::Value& item) { return item["i"]; }
  static platform::Value getAppModuleItemPictures(const platform::Value& item) { return item["p"]; }
  static std::string getAppModuleItemOpenUrl(const platform::Value& item) { return item["u"].stringValue(); }
  static std::string getAppModuleItemDownloadUrl(const platform::Value& item) { return item["d.u"].stringValue(); }
  static std::string getAppModuleItemAnalysisString(const platform::Value& item) { return item["a.s"].stringValue(); }
  static int getAppModuleItemIsRecommend(const platform::Value& item) { return integerOf(item, "r", 0); }
  static int getAppModuleItemIsNew(const platform::Value& item) { return integerOf(item, "isNew", 0); }
  static int getAppModuleItemIsPro(const platform::Value& item) { return integerOf(item, "isPro", 0); }
  static int integerOf(const platform::Value& item, const char* key, int defaultValue);
  // Stores the value in the list's item with the same id, then saves, which writes nothing: the
  // list lives in memory only.
  void setAppModuleItemObject(const platform::Value& item, const char* key, platform::Value value);
  void saveAppConfig() {}
  void setAppModuleItemIsNew(const platform::Value& item, int isNew) { setAppModuleItemObject(item, "isNew", isNew); }

  // --- Built-in tables by module id --------------------------------------------------------------
  static std::optional<std::string> getAppModuleItemDefaultIconName(int moduleId);
  static platform::Value getAppModuleItemDefaultIconNames(int moduleId);
  static platform::Array getAppModuleItemDefaultPictures(int moduleId);
  // A built-in item of the maker's apps or pages, or nil for an id without one.
  static platform::Value defaultItem(int moduleId);

  // --- Version manifest and the unreached server list ---------------------------------------------
  // Once per run: hands the last version manifest, when there is one, to onCheckUpdate.
  void checkIsNeedUpdate();
  bool isCheckUpdateWithVersionsManage() const { return isCheckUpdateWithVersionsManage_; }
  // A new manifest is handed over too; the list takes nothing from it, so it never changes from the
  // server.
  void onVersionListDidUpdate(const platform::Notification& notice);
  void onCheckUpdate(const platform::Value& /*manifest*/) {}
  void synchronousItemlist(const platform::Value& serverList);
  void synchronousItemlistWithUpdate(const platform::Value& serverList);
  // Sends the list pair: the flags and answers of an earlier pair are cleared first, and the check
  // runs until both answers came, failed ones included.
  void sendServerListRequests();
  // Unless a check runs: the four download flags and both answers cleared.
  void resetCheckUpdateStatus();
  // The check ends once every download it needs is complete.
  void checkToUpdateCompleteStatus();
  void checkAddBuiltInItem(int moduleId, int anchorId);
  void checkAlarmName();
  // The maker's apps in the list take their built-in download links afresh.
  void checkUpdateNewCapUrl();
  bool isCheckUpdateIng() const { return isCheckUpdateIng_; }
  bool isDownloadPluglistFileComplete() const { return isDownloadPluglistFileComplete_; }
  bool isDownloadFileversionFileComplete() const { return isDownloadFileversionFileComplete_; }
  const platform::Value& pluglistDictionary() const { return pluglistDictionary_; }
  const platform::Value& filesversionDictionary() const { return filesversionDictionary_; }

  // --- Icon download (tests reach it too) ---------------------------------------------------------
  void addDownloadPictureTask(const std::string& url, const std::string& path);
  // Judges the downloaded icon by a decode at the grid's pixels and writes it, off the main thread;
  // the grid is told (kUpdateNotification) once it is written.
  void onPictureDownloadComplete(platform::Data data, const std::string& path);
  const std::map<std::string, std::string>& downloadPictureTaskMap() const { return downloadPictureTaskMap_; }
  static std::string iconFolder(int moduleId);
  static void createFullPathDirectory(const std::string& path);
  void postNotification(int type);

 private:
  friend class platform::Singleton<appModuleDataSource>;
  appModuleDataSource();
  void loadAppConfig();
  platform::Value loadDefaultAppConfig() const;
  platform::Array defaultItems() const;
  void doCheckAndUpdateIconAndPictures(const platform::Value& oldItem, const platform::Value& newItem);
  platform::Value mergedItem(const platform::Value& local, const platform::Value& server);
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void onListAnswer(std::int32_t tag, const std::optional<std::string>& text);
  platform::Array& items();

  platform::Value config_;
  std::map<std::string, std::string> downloadPictureTaskMap_;
  std::vector<std::shared_ptr<httpRequestWithASI>> requests_;
  int nModuleListVersion_ = 0;
  int nModuleFilesVersion_ = 0;
  bool isUserSorted_ = false;
  bool isInited_ = false;
  int serverLastPlugVersion_ = -1;
  int serverLastFilesVersion_ = -1;
  bool isCheckUpdateWithVersionsManage_ = false;
  bool isCheckUpdateIng_ = false;
  bool isNeedDownloadPluglistFile_ = false;
  bool isNeedDownloadFileversionFile_ = false;
  bool isDownloadPluglistFileComplete_ = false;
  bool isDownloadFileversionFileComplete_ = false;
  platform::Value pluglistDictionary_;
  platform::Value filesversionDictionary_;
  platform::SharedWork<bool> iconJudges_;  // the downloaded icons' judging decodes, a file at a time
  platform::ScopedObservation versionListObservation_;
};
