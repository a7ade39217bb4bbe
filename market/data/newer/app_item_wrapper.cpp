#include "market/data/newer/app_item_wrapper.h"

#include "platform/foundation/string_table.h"

namespace {

std::optional<std::string> nonEmptyText(const platform::Value& value) {
  if (!value.isText() || value.text().empty()) return std::nullopt;
  return value.text();
}

}  // namespace

AppItemWrapper AppItemWrapper::initWithDictionary(const platform::Value& record) {
  AppItemWrapper item;
  item.nId = record["id"].intValue();
  if (record["n"].isText()) item.strName = record["n"].text();
  item.fSize = record["s"].floatValue();
  if (record["lic"].isText()) item.strImageUrl = record["lic"].text();
  item.fRating = record["r"].floatValue();
  item.nDownloadCount = record["d"].integerValue();
  item.bTimelimitFree = record["lf"].integerValue() == 1;
  item.nRecommendType = record["f"].intValue();
  item.bNew = record["mrk_app_isnew"].boolValue();
  item.strShortName = nonEmptyText(record["nn"]) ? nonEmptyText(record["nn"]) : nonEmptyText(record["n"]);
  return item;
}

NaviCoverItemWrapper NaviCoverItemWrapper::initWithDictionary(const platform::Value& cover) {
  NaviCoverItemWrapper item;
  item.strTitle = nonEmptyText(cover["ti"]).value_or(platform::localizedString("market_theme"));
  item.strImageUrl = cover["c"].isText() ? cover["c"].text() : "";
  item.strType = cover["t"].isText() ? cover["t"].text() : "";
  item.nId = cover["id"].intValue();
  return item;
}
