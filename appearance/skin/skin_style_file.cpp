/*
 * Loads a skin's style file into two dictionaries, replacing colour texts with colour objects on
 * the way. Damage stays local: a bad colour costs its entry, a bad style costs that style, and
 * only a root that is not a dictionary costs the whole file.
 */
#include "appearance/skin/skin_style_file.h"

#include <memory>

#include "appearance/skin/skin_color.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"

namespace {

constexpr const char* kSkinStyleColorEntries[] = {"color", "shadowColor"};

void convertColorEntry(platform::Value& style, const std::string& styleName, const char* entry,
                       const std::string& path) {
  platform::Value text = style[entry];
  // A style need not name both colours, so an absent one is not logged.
  if (text.isNil()) return;
  std::optional<platform::Color> color = text.isText() ? NSString_color::colorValue(text.text()) : std::nullopt;
  if (!color) {
    platform::log("skin", path + ": the \"" + entry + "\" of style \"" + styleName +
                              "\" is not a colour text of four parts; it is left out");
    // Removed rather than left as it was, so that whoever finds this entry gets a SkinColorValue
    // and not raw text.
    style.remove(entry);
    return;
  }
  style.set(entry, platform::Value(std::make_shared<SkinColorValue>(*color)));
}

platform::Value convertStyles(const platform::Value& styles, const std::string& path) {
  platform::Dictionary converted;
  if (!styles.isDictionary()) return platform::Value(std::move(converted));
  for (const auto& [name, style] : styles.dictionaryItems()) {
    if (!style.isDictionary()) {
      platform::log("skin", path + ": style \"" + name + "\" is not a dictionary; it is skipped");
      continue;
    }
    // The parsed items are read-only here, so the colours are converted in a copy.
    platform::Value copy = style;
    for (const char* entry : kSkinStyleColorEntries) convertColorEntry(copy, name, entry, path);
    converted.emplace(name, std::move(copy));
  }
  return platform::Value(std::move(converted));
}

}  // namespace

std::optional<SkinStyleFile> readSkinStyleFile(const std::string& path) {
  // A skin without styles is normal, so this case is not logged.
  if (!platform::files::exists(path)) return std::nullopt;
  platform::Value file = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (!file.isDictionary()) {
    platform::log("skin", path + " is not a property-list dictionary; the skin has no styles");
    return std::nullopt;
  }
  SkinStyleFile result;
  platform::Value skin = file["skin"];
  // A missing "skin" table becomes an empty dictionary, as "styles" does in convertStyles, so both
  // members are dictionaries in every result.
  result.skin = skin.isDictionary() ? skin : platform::Value(platform::Dictionary{});
  result.styles = convertStyles(file["styles"], path);
  return result;
}
