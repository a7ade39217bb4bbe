// The module list's server side: the version manifest hand-over, the list merge, the request pair
// that would fetch the lists and the insert operations. The server serves no module list yet, so
// nothing calls the merge and the requests; they are kept ready and tested.
#include <algorithm>
#include <set>

#include "apps/modules/app_module_data_source.h"
#include "platform/foundation/file_manager.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/commom_url.h"
#include "platform/foundation/json.h"

namespace {

// Repeated ids fall together, and items without an id are entered as -1.
std::set<int> moduleIdsOf(const platform::Array& list) {
  std::set<int> ids;
  for (const platform::Value& item : list) ids.insert(appModuleDataSource::getAppModuleItemId(item));
  return ids;
}

// The result points into the given list and is valid only while that list lives and is not
// resized. Null means the id is not there.
const platform::Value* moduleWithId(const platform::Array& list, int moduleId) {
  for (const platform::Value& item : list) {
    if (appModuleDataSource::getAppModuleItemId(item) == moduleId) return &item;
  }
  return nullptr;
}

}  // namespace

void appModuleDataSource::checkIsNeedUpdate() {
  if (isCheckUpdateWithVersionsManage_) return;
  // The flag is set before the manifest is asked for, so a first call that finds none still uses
  // up this hand-over; a later manifest arrives through onVersionListDidUpdate.
  isCheckUpdateWithVersionsManage_ = true;
  const platform::Value manifest = appCheckVersionsManage::sharedSingleton().lastVersionsInfo();
  if (!manifest.isNil()) onCheckUpdate(manifest);
}

// Starts from the local item, so its id, isNew and version fields survive. Names are replaced only
// when the server sends some, whereas the icon, the pictures and the three link fields follow the
// server even where it has no value for them.
platform::Value appModuleDataSource::mergedItem(const platform::Value& local, const platform::Value& server) {
  platform::Value item = local;
  if (!server["n.s"].isNil()) item.set("n.s", server["n.s"]);
  // Works on the two items as they came in, since it must compare the local icon with the
  // server's.
  doCheckAndUpdateIconAndPictures(local, server);
  item.set("i", server["i"]);
  item.set("p", server["p"].isArray() ? server["p"] : platform::Value(platform::Array{}));
  for (const char* key : {"u", "d.u", "a.s"}) item.set(key, server[key]);
  return item;
}

// Without a kept user order, local system modules unknown to the server come first, then the
// server's items in its order. With local ids 6, 2, 20001 and server ids 2, 643915270, the first
// loop keeps 6 and drops 20001, the second merges 2 and adds 643915270, giving 6, 2, 643915270.
// With a kept order, the shared items are merged in local order by the first loop and the second
// appends just the new ones.
void appModuleDataSource::synchronousItemlist(const platform::Value& serverList) {
  const platform::Array& server = serverList["i.s"].arrayItems();
  const platform::Array local = getAppModuleItems();
  const std::set<int> serverIds = moduleIdsOf(server);
  platform::Array merged;
  // A nonzero "f.s" from the server overrides the user's own sorting.
  const bool keepLocalOrder = isUserSorted_ && serverList["f.s"].integerValue() == 0;
  for (const platform::Value& item : local) {
    const bool onServer = serverIds.contains(getAppModuleItemId(item));
    if (keepLocalOrder && onServer) merged.push_back(mergedItem(item, *moduleWithId(server, getAppModuleItemId(item))));
    if (!keepLocalOrder && !onServer && appModuleItemIdIsSystemModule(getAppModuleItemId(item))) merged.push_back(item);
  }
  const std::set<int> localIds = moduleIdsOf(local);
  for (const platform::Value& item : server) {
    const int moduleId = getAppModuleItemId(item);
    // A server item unknown here is added only if its id is 100 or more, so the server cannot
    // bring in a system module.
    if (localIds.contains(moduleId)) {
      if (!keepLocalOrder) merged.push_back(mergedItem(*moduleWithId(local, moduleId), item));
    } else if (!appModuleItemIdIsSystemModule(moduleId)) {
      platform::Value copy = item;
      // Version "0" makes synchronousItemlistWithUpdate see a difference and mark the item new as
      // soon as the server names another version.
      copy.set("v", "0");
      merged.push_back(std::move(copy));
    }
  }
  config_.set("i.s", std::move(merged));
  if (!serverList["l.i"].isNil()) config_.set("l.i", serverList["l.i"]);
  nModuleListVersion_ = serverLastPlugVersion_;
}

void appModuleDataSource::synchronousItemlistWithUpdate(const platform::Value& serverList) {
  const platform::Array& server = serverList["i.s"].arrayItems();
  for (platform::Value& item : items()) {
    const platform::Value* update = moduleWithId(server, getAppModuleItemId(item));
    // An entry lacking the version or either text leaves the item wholly untouched.
    if (!update || (*update)["v"].isNil() || (*update)["u.c"].isNil() || (*update)["u.t"].isNil()) continue;
    // Compared before the loop below overwrites "v". An item at "0" meeting "3" becomes new and
    // takes "3"; the next run finds them equal and leaves isNew as it is.
    if ((*update)["v"] != item["v"]) item.set("isNew", 1);
    for (const char* key : {"v", "r", "u.c", "u.t"}) item.set(key, (*update)[key]);
  }
  nModuleFilesVersion_ = serverLastFilesVersion_;
}

void appModuleDataSource::doCheckAndUpdateIconAndPictures(const platform::Value& oldItem, const platform::Value& newItem) {
  if (getAppModuleItemIcon(oldItem) == getAppModuleItemIcon(newItem)) return;
  const std::string folder = iconFolder(getAppModuleItemId(newItem));
  createFullPathDirectory(folder);
  // Moving the file aside keeps it on show as "oldicon" and leaves "icon" missing, which is the
  // condition for a new download. The previous "oldicon" is removed first to free the name. When
  // there is no "icon", an existing "oldicon" stays.
  if (platform::files::exists(folder + "/icon")) {
    platform::files::remove(folder + "/oldicon");
    platform::files::move(folder + "/icon", folder + "/oldicon");
  }
  // Called for the download it starts; the path it returns is not needed.
  getAppModuleItemIconFilePath(newItem, nullptr, nullptr, true);
}

void appModuleDataSource::resetCheckUpdateStatus() {
  if (isCheckUpdateIng_) return;
  isNeedDownloadPluglistFile_ = isNeedDownloadFileversionFile_ = false;
  isDownloadPluglistFileComplete_ = isDownloadFileversionFileComplete_ = false;
  pluglistDictionary_ = filesversionDictionary_ = platform::Value();
}

void appModuleDataSource::checkToUpdateCompleteStatus() {
  // A list that was not asked for counts as done. After the first of two answers, the other is
  // still needed and incomplete, so the check goes on until the second.
  const bool pluglistDone = !isNeedDownloadPluglistFile_ || isDownloadPluglistFileComplete_;
  const bool fileversionDone = !isNeedDownloadFileversionFile_ || isDownloadFileversionFileComplete_;
  if (pluglistDone && fileversionDone) isCheckUpdateIng_ = false;
}

void appModuleDataSource::sendServerListRequests() {
  resetCheckUpdateStatus();
  // Both needs are recorded before either request starts; otherwise an early first answer would
  // find nothing else outstanding and end the check.
  isCheckUpdateIng_ = isNeedDownloadPluglistFile_ = isNeedDownloadFileversionFile_ = true;
  CommomURL& urls = CommomURL::sharedMyURL();
  const std::pair<std::int32_t, std::string> lists[] = {{kPluglistTag, urls.get_Appitem_Pluglist_Format()},
                                                        {kFileversionTag, urls.get_Appitem_Fileversion_Format()}};
  for (const auto& [tag, format] : lists) {
    auto request = httpRequestWithASI::create();
    request->setURL(CommomURL::appendOlderRequestArgs(format));
    request->setTag(tag);
    request->setDelegate(this);
    requests_.push_back(request);
    request->start();
  }
}

void appModuleDataSource::onListAnswer(std::int32_t tag, const std::optional<std::string>& text) {
  const platform::Value answer = text ? platform::parseJSON(*text) : platform::Value();
  // Text that parses to something other than a dictionary, such as "[1,2]", is kept as nil, yet
  // its download still counts as complete.
  const platform::Value kept = answer.isDictionary() ? answer : platform::Value();
  if (tag == kPluglistTag) {
    pluglistDictionary_ = kept;
    isDownloadPluglistFileComplete_ = true;
  } else if (tag == kFileversionTag) {
    filesversionDictionary_ = kept;
    isDownloadFileversionFileComplete_ = true;
  }
  checkToUpdateCompleteStatus();
}

// Does nothing when the id is already listed or has no built-in item, so repeated calls add no
// duplicates.
void appModuleDataSource::checkAddBuiltInItem(int moduleId, int anchorId) {
  platform::Array& list = items();
  if (moduleWithId(list, moduleId)) return;
  platform::Value item = defaultItem(moduleId);
  if (item.isNil()) return;
  auto anchor = std::find_if(list.begin(), list.end(), [anchorId](const platform::Value& listed) {
    return getAppModuleItemId(listed) == anchorId;
  });
  // With anchor 7 in the list 6, 8, 7, 9 the new item lands between 7 and 9; with an anchor that
  // is not listed it goes to the front.
  list.insert(anchor == list.end() ? list.begin() : anchor + 1, std::move(item));
}

void appModuleDataSource::checkAlarmName() {
  for (platform::Value& item : items()) {
    // The whole item is replaced, so values set on it since, isNew among them, give way to the
    // built-in ones.
    if (getAppModuleItemId(item) == kClockId) item = defaultItem(kClockId);
  }
}

void appModuleDataSource::checkUpdateNewCapUrl() {
  for (platform::Value& item : items()) {
    const int moduleId = getAppModuleItemId(item);
    if (appModuleItemIdIsSystemModule(moduleId)) continue;
    const std::string builtInLink = defaultItem(moduleId)["d.u"].stringValue();
    // An item whose built-in link is empty keeps the link it has.
    if (!builtInLink.empty()) item.set("d.u", builtInLink);
  }
}
