#include "market/data/catalogue/market_app_record.h"

namespace market_record {

std::string idText(const platform::Value& id) {
  if (id.isText()) return id.text();
  if (id.isNumber()) return id.description();
  return {};
}

}  // namespace market_record
