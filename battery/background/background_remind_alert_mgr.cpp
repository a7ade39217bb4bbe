/*
 * Serves the reminder texts from the property list held in config_. Each lookup picks the language
 * entry afresh, so a change of language takes effect without another loadConfig, while an object
 * never loaded simply yields no text.
 */
#include "battery/background/background_remind_alert_mgr.h"

#include "platform/foundation/property_list.h"
#include "platform/foundation/random.h"
#include "platform/foundation/resources.h"
#include "shell/context/cvn_app.h"

bool backgroundRemindAlertMgr::loadConfig() {
  // Cleared first, so a missing resource leaves no texts of an earlier load behind.
  config_ = {};
  const std::string path = platform::Resources::pathForResource("backgroundRemindAlert", "plist");
  if (path.empty()) return false;
  config_ = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  return config_.isDictionary();
}

platform::Value backgroundRemindAlertMgr::currentConfig() const {
  if (platform::Value entry = config_[CvnApp::currentApp().currentLanguage()]) return entry;
  return config_["default"];
}

platform::Value backgroundRemindAlertMgr::findAlert(std::int64_t* id, std::string_view key) const {
  const std::size_t count = currentConfig()[key].count();
  // A kind without texts must leave here, since the remainder below would divide by zero.
  if (count == 0) return {};
  return findAlertWithIndex(platform::random::arc4random() % count, key, id);
}

platform::Value backgroundRemindAlertMgr::findAlertWithIndex(std::size_t index, std::string_view key,
                                                             std::int64_t* id) const {
  const platform::Value item = currentConfig()[key][index];
  const platform::Value itemId = item["id"];
  const platform::Value alert = item["alert"];
  if (!itemId.isNumber() || !alert.isText()) return {};
  if (id) *id = itemId.integerValue();
  return alert;
}
