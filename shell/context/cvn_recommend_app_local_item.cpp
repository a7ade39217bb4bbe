/*
 * Answers each property from the kept dictionary at the moment of the call and stores no result,
 * so a name follows the app's current language.
 */
#include "shell/context/cvn_recommend_app_local_item.h"

#include "platform/graphics/image.h"
#include "shell/context/cvn_app.h"

std::uint32_t CvnRecommendAppLocalItem::appId() const {
  return static_cast<std::uint32_t>(dict_["appid"].integerValue());
}

std::string CvnRecommendAppLocalItem::name() const {
  platform::Value names = dict_["localizable_name"];
  if (names.isDictionary()) {
    platform::Value localized = names[CvnApp::currentApp().currentLanguage()];
    if (localized.isText()) return localized.text();
    if (names["default"].isText()) return names["default"].text();
  }
  // Also reached when the localizable dictionary has text neither for the current language nor
  // under "default".
  return dict_["name"].stringValue();
}

std::shared_ptr<platform::Image> CvnRecommendAppLocalItem::image() const {
  const std::string* path = dict_["imagepath"].asText();
  return path == nullptr ? nullptr : platform::Image::fromFile(*path);
}
