/*
 * Builds the ordered list of module items in config_ when the singleton is created, and from then
 * on answers questions about single items by the id they carry. Asking whether an item may show
 * leads from its name through the remote switches to its icon file. When that file is absent and
 * the caller allows it, a download starts and the call falls back to an older or built-in icon.
 * The finished request passes its bytes to a worker that decodes and writes them, and a
 * notification then lets listeners ask again. Requests stay in requests_ until they are answered,
 * and list answers with other tags go on to the list check.
 */
#include "apps/modules/app_module_data_source.h"

#include <algorithm>

#include "apps/modules/we_chat_show_data.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/commom_url.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

bool isModulePictureUrl(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("http://") || lower.starts_with("https://");
}

std::string moduleDocumentsFolder() { return platform::Sandbox::current().documentsPath() + "/" + appModuleDataSource::kIconFolderName; }
const platform::KeptPlace moduleIconsKept(&moduleDocumentsFolder);

// A folder that happens to bear the icon's name does not count as an icon file.
bool isModuleFile(const std::string& path) {
  bool folder = false;
  return platform::files::exists(path, &folder) && !folder;
}

// The recommend flag is required in both cases; being on iOS 6 counts only together with the
// automatic install.
bool editionRecommended() {
  return common::isRecommendJDVersion() &&
         (common::isInstallJB_Version() || (common::isIos6() && common::isCanAutoInstallJBVersion()));
}

std::string editionPicture() {
  if (LanguageCheck::isChineseInForeignVersion()) {
    static const char* const kChinese[] = {"recommendJDversion_Free1.png", "recommendJDversion_Free2.png",
                                           "recommendJDversion_Free3.png"};
    // The modulus must equal the number of names in the array, here 3 for indexes 0 to 2; a
    // picture added to the array is not drawn until the modulus grows with it. The pick is made
    // when the list is built, so it stays the same while that item is in the list.
    return kChinese[platform::random::arc4random() % 3];
  }
  static const char* const kOther[] = {"recommendJDversion_clear.png", "recommendJDversion_other.png"};
  return kOther[platform::random::arc4random() % 2];
}

}  // namespace

appModuleDataSource& appModuleDataSource::sharedSingleton() {
  return platform::Singleton<appModuleDataSource>::get("apps.appModuleDataSource");
}

// The list is complete before the observation starts, so a version notice finds a filled config_.
// The observation is the last declared member and is therefore destroyed before the list and the
// requests its callback could reach.
appModuleDataSource::appModuleDataSource() {
  createFullPathDirectory(moduleDocumentsFolder());
  loadAppConfig();
  versionListObservation_ = platform::NotificationCenter::defaultCenter().observe(
      appCheckVersionsManage::kDidUpdateNotification, nullptr,
      [this](const platform::Notification& notice) { onVersionListDidUpdate(notice); });
}

appModuleDataSource::~appModuleDataSource() {
  // The requests hold this object as their delegate and can be kept alive elsewhere; clearing it
  // keeps a late answer from calling into a destroyed object.
  for (const auto& request : requests_) request->setDelegate(nullptr);
}

platform::Value appModuleDataSource::getDefaultLanguageIndexs() {
  return platform::Array{platform::Value("zh-Hans"), platform::Value("zh-Hant"), platform::Value("default")};
}

// The version numbers and the sort flag are copied out of config_, so the defaults must be in
// place first. The versions are stored as text there: "0" is read as the integer 0.
void appModuleDataSource::loadAppConfig() {
  platform::files::remove(platform::Sandbox::current().documentsPath() + "/" + kOldFolderName);
  config_ = loadDefaultAppConfig();
  if (config_["l.i"].isNil()) config_.set("l.i", getDefaultLanguageIndexs());
  nModuleFilesVersion_ = static_cast<int>(config_["f.v"].integerValue());
  nModuleListVersion_ = static_cast<int>(config_["l.v"].integerValue());
  isUserSorted_ = config_["IsUserSorted"].boolValue();
  isInited_ = true;
  saveAppConfig();
}

void appModuleDataSource::onVersionListDidUpdate(const platform::Notification& notice) {
  onCheckUpdate(platform::Value(notice.userInfo));
}

platform::Value appModuleDataSource::loadDefaultAppConfig() const {
  return platform::Dictionary{{"l.v", "0"},
                              {"f.v", "0"},
                              {"IsUserSorted", false},
                              {"l.i", getDefaultLanguageIndexs()},
                              {"i.s", defaultItems()}};
}

// The order of the pushes is the order of the list. The isNew value is set after the built-in item
// is fetched and replaces whatever that item carried; of the first five modules just the rank
// starts with 1.
platform::Array appModuleDataSource::defaultItems() const {
  platform::Array list;
  for (int moduleId : {kDeviceInfoId, kRankId, kMedalId, kClockId, kHandbookId}) {
    platform::Value item = defaultItem(moduleId);
    item.set("isNew", moduleId == kRankId ? 1 : 0);
    list.push_back(std::move(item));
  }
  if (common::isIos5Later()) {
    for (int moduleId : {MakerAppIds::kWeather, MakerAppIds::kBrowser}) {
      platform::Value item = defaultItem(moduleId);
      item.set("isNew", 0);
      list.push_back(std::move(item));
    }
  }
  if (editionRecommended()) {
    platform::Value item = defaultItem(kEditionId);
    item.set("isNew", 0);
    item.set("p", platform::Array{platform::Value(editionPicture())});
    list.push_back(std::move(item));
  }
  // This item is put together here from its id and names alone. Without the red badge it gets no
  // isNew field at all, which getAppModuleItemIsNew reads as 0.
  platform::Value weChat = platform::Dictionary{{"id", kWeChatId}, {"n.s", getAppModuleItemDefaultIconNames(kWeChatId)}};
  if (WeChatShowData::sharedSingleton().isShowRedBadgeOnMore()) weChat.set("isNew", 1);
  list.push_back(std::move(weChat));
  return list;
}

// --- The list -----------------------------------------------------------------------------------------

platform::Array& appModuleDataSource::items() { return config_.mutableDictionary()["i.s"].mutableArray(); }

// The reference leads into config_ itself, so it must not be held across a call that replaces the
// list.
const platform::Array& appModuleDataSource::getAppModuleItems() const { return config_["i.s"].arrayItems(); }

int appModuleDataSource::getAppModuleCount() const { return static_cast<int>(config_["i.s"].count()); }

platform::Value appModuleDataSource::getAppModuleWithIndex(int index) const { return config_["i.s"][index]; }

// The first item with the id wins, and an unknown id gives a nil value, which callers have to test
// for.
platform::Value appModuleDataSource::getAppModuleWithModuleId(int moduleId) const {
  for (const platform::Value& item : getAppModuleItems()) {
    if (getAppModuleItemId(item) == moduleId) return item;
  }
  return {};
}

int appModuleDataSource::getAppModuleItemId(const platform::Value& item) { return integerOf(item, "id", -1); }

// The default stands in for a missing field alone: a stored 0 comes back as 0 even when the
// default is -1.
int appModuleDataSource::integerOf(const platform::Value& item, const char* key, int defaultValue) {
  const platform::Value value = item[key];
  return value.isNil() ? defaultValue : static_cast<int>(value.integerValue());
}

// The passed item serves just to name the id; the new value goes into the list's own entry. An id
// that is not listed changes nothing.
void appModuleDataSource::setAppModuleItemObject(const platform::Value& item, const char* key, platform::Value value) {
  const int moduleId = getAppModuleItemId(item);
  for (platform::Value& listed : items()) {
    if (getAppModuleItemId(listed) == moduleId) {
      listed.set(key, std::move(value));
      saveAppConfig();
      // The value has been moved into the list by now, so the search has to end at the first
      // match.
      return;
    }
  }
}

std::string appModuleDataSource::getAppModuleItemLocalizedName(const platform::Value& item) const {
  const int moduleId = getAppModuleItemId(item);
  platform::Value names = getAppModuleItemNames(item);
  if (names.isNil()) return {};
  // These two take their names from the built-in table even when the item carries others, but an
  // item with no names at all has already been answered with an empty string, which hides it.
  if (moduleId == kDeviceInfoId || moduleId == kWeChatId) names = getAppModuleItemDefaultIconNames(moduleId);
  return common::findCurrentStringWithLanguagePack(names, getAppModuleLanguageIndexs());
}

// A missing name hides an item before anything else is looked at. Device information and WeChat
// are decided by their own conditions and return without an icon lookup, so they start no download
// here. Handbook, rank, weather and browser need the clear-module switch and an icon as well; the
// remaining ids need just the icon. While no switch configuration is present, the items that
// depend on a switch stay hidden.
bool appModuleDataSource::appModuleItemIsCanShow(const platform::Value& item, bool autoDownloadIcon) {
  if (getAppModuleItemLocalizedName(item).empty()) return false;
  std::shared_ptr<const RemoteSwitchConfig> switches = RemoteSwitchConfigManager::sharedSingleton().config();
  // An item without an id gives -1, which becomes a very large unsigned number and matches none of
  // the ids below.
  const auto moduleId = static_cast<unsigned>(getAppModuleItemId(item));
  if (moduleId == kHandbookId || moduleId == kRankId || moduleId == unsigned{MakerAppIds::kWeather} ||
      moduleId == unsigned{MakerAppIds::kBrowser}) {
    if (!switches || !switches->isShowClearModule()) return false;
  } else if (moduleId == kDeviceInfoId) {
    return !LanguageCheck::isJanpanese() && switches && switches->isShowAppMarketModule();
  } else if (moduleId == kWeChatId) {
    return WeChatShowData::sharedSingleton().isShowWeChatItem();
  }
  return getAppModuleItemIconFilePath(item, nullptr, nullptr, autoDownloadIcon).has_value();
}

void appModuleDataSource::checkDownloadIcon() {
  // The loop runs over a copy, so it does not depend on the list staying unchanged. The answers
  // are dropped: the call is made for the downloads it starts, and an item hidden by its name or a
  // switch starts none.
  const platform::Array list = getAppModuleItems();
  for (const platform::Value& item : list) appModuleItemIsCanShow(item, true);
}

// --- Icons --------------------------------------------------------------------------------------------

std::string appModuleDataSource::iconFolder(int moduleId) {
  return moduleDocumentsFolder() + platform::format("/%d", {moduleId});
}

// A plain file standing at the path is removed to make room for the folder; an existing folder is
// left with its contents.
void appModuleDataSource::createFullPathDirectory(const std::string& path) {
  bool folder = false;
  if (platform::files::exists(path, &folder)) {
    if (folder) return;
    platform::files::remove(path);
  }
  platform::files::createDirectories(path);
}

// Looks for the downloaded "icon" first, then "oldicon", then the built-in name. isNew comes back
// true for the first alone, and isResources for the last alone. Both pointers may be null.
std::optional<std::string> appModuleDataSource::getAppModuleItemIconFilePath(const platform::Value& item,
                                                                             bool* isResources, bool* isNew,
                                                                             bool isAutoUpdate) {
  if (isResources) *isResources = false;
  if (isNew) *isNew = true;
  const int moduleId = getAppModuleItemId(item);
  const std::string folder = iconFolder(moduleId);
  if (isModuleFile(folder + "/icon")) return folder + "/icon";
  if (isNew) *isNew = false;
  const platform::Value icon = getAppModuleItemIcon(item);
  // Reached only when no "icon" file exists, so a kept icon is not fetched again. The download is
  // not waited for: this call still answers with the older or built-in icon, and a later call
  // finds the new file.
  if (isAutoUpdate && icon.isText() && isModulePictureUrl(icon.text())) {
    createFullPathDirectory(folder);
    addDownloadPictureTask(icon.text(), folder + "/icon");
  }
  if (isModuleFile(folder + "/oldicon")) return folder + "/oldicon";
  std::optional<std::string> builtIn = getAppModuleItemDefaultIconName(moduleId);
  if (builtIn && isResources) *isResources = true;
  return builtIn;
}

void appModuleDataSource::addDownloadPictureTask(const std::string& url, const std::string& path) {
  // Entries are not taken out of the map after an answer, so a URL whose fetch failed is not tried
  // again either.
  if (url.empty() || path.empty() || !isModulePictureUrl(url) || downloadPictureTaskMap_.contains(url)) return;
  downloadPictureTaskMap_[url] = path;
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setTag(kIconTag);
  // The target path travels with the request, and requestFinished reads it back from there.
  request->setUserInfo(platform::Value(path));
  request->setDelegate(this);
  // The request is stored before it starts, so that an answer finds it in requests_ and can remove
  // it.
  requests_.push_back(request);
  request->start();
}

// On a screen of scale 2, the 70-point button gives 140 by 140 pixels.
platform::PixelSides appModuleDataSource::iconPixelsDrawn() {
  return platform::ImageCache::pixelsDrawn({kIconButtonSide, kIconButtonSide}, platform::Screen::main().scale());
}

// Only a decode finds pixel data that does not inflate, and a file kept with it would draw no icon
// where the item's older or built-in one showed; it is decoded at the size the grid draws it, on a
// worker, as a server's picture is.
void appModuleDataSource::onPictureDownloadComplete(platform::Data data, const std::string& path) {
  // Read here and handed to the worker by value, so the worker does not touch the screen object.
  const platform::PixelSides drawn = iconPixelsDrawn();
  iconJudges_.ask(
      path,
      [data = std::move(data), path, drawn] {
        if (data.empty() || !platform::ImageCache::decodeWithinLimit(data, 1, drawn)) {
          platform::log("apps", "module icon: the download is not a picture, not kept");
          return false;
        }
        std::string error;
        // A failed write gives false just as an undecodable picture does, and then no notification
        // is posted.
        return platform::files::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &error);
      },
      [this](const bool& written) {
        if (written) postNotification(1);
      });
}

void appModuleDataSource::postNotification(int type) {
  platform::NotificationCenter::defaultCenter().post(kUpdateNotification, nullptr, {{"type", platform::Value(type)}});
}

void appModuleDataSource::requestFinished(kHttpRequest& request) {
  // The list may hold the last reference to this request. Keeping one here lets the tag, status
  // and body be read after the entry is erased.
  std::shared_ptr<httpRequestWithASI> keep;
  std::erase_if(requests_, [&](const auto& held) {
    if (held.get() != &request) return false;
    keep = held;
    return true;
  });
  if (request.tag() == kIconTag) {
    std::optional<platform::Data> body = request.responseData();
    // The integer division accepts 200 to 299: 204 / 100 is 2, while 304 / 100 is 3 and the body
    // is ignored.
    if (request.responseStatusCode() / 100 == 2 && body) onPictureDownloadComplete(*body, request.userInfo().stringValue());
    return;
  }
  // A status outside that range is passed on as no text rather than dropped, because the list
  // check waits for both answers.
  onListAnswer(request.tag(), request.responseStatusCode() / 100 == 2 ? request.responseStringWithUtf8() : std::nullopt);
}

void appModuleDataSource::requestFailed(kHttpRequest& request) {
  std::erase_if(requests_, [&](const auto& held) { return held.get() == &request; });
  if (request.tag() != kIconTag) onListAnswer(request.tag(), std::nullopt);
}
