#include "market/data/catalogue/market_app_record.h"

namespace market_record {

std::string idText(const platform::Value& id) {
  if (id.isText()) return id.text();
  if (id.isNumber()) return id.description();
  return {};
}

platform::Value storedForm(const platform::Value& value) {
  if (value.isText()) return value;
  if (value.isNil() || value.isNull()) return platform::Value::null();
  return platform::Value(value.description());
}

platform::Value storedScreenshots(const platform::Value& value) {
  platform::Array urls;
  for (const platform::Value& url : value.arrayItems()) {
    if (url.isText() && !url.text().empty()) urls.push_back(url);
  }
  return urls.empty() ? platform::Value() : platform::Value(std::move(urls));
}

}  // namespace market_record
