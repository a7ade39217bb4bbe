#include "medals/store/remote_medal_abstract.h"

#include <algorithm>

#include "common/foundation/version_string.h"
#include "medals/engine/medal_abstract.h"
#include "medals/store/medal_pictures.h"
#include "platform/foundation/clock.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

constexpr const char* kRemoteMedalServerKeys[] = {"id", "rn", "rdp", "ret", "rit", "rip", "rlip", "rbip", "rsc", "rsav"};

std::shared_ptr<platform::Image> cached(const std::string& url) { return MedalPictures::shared().image(url); }

// A look-up, without reading or decoding the picture: the medals are judged at every medal event.
bool isCached(const std::string& url) { return MedalPictures::shared().has(url); }

}  // namespace

RemoteMedalAbstract::RemoteMedalAbstract(const Value& dictionary) {
  for (const char* name : kRemoteMedalServerKeys) {
    Value value = dictionary[name];
    if (!value.isNil()) remoteMedalAbstract_[name] = value;
  }
  if (Value items = dictionary["re"]; items.isArray()) {
    platform::Array dictionaries;
    std::copy_if(items.arrayItems().begin(), items.arrayItems().end(), std::back_inserter(dictionaries),
                 [](const Value& item) { return item.isDictionary(); });
    expressions_ = MedalExpressionItem::medalExpressionsWithDictionaryArray(dictionaries);
  }
}

platform::Dictionary RemoteMedalAbstract::toDictionary() const {
  platform::Dictionary dictionary = remoteMedalAbstract_;
  dictionary["re"] = Value(MedalExpressionItem::dictionaryArrayWithMedalExpressions(expressions_));
  return dictionary;
}

int RemoteMedalAbstract::remoteMedalSubId() const { return key("id").intValue(); }

double RemoteMedalAbstract::effectiveTime() const {
  Value time = key("ret");
  return time.isNumber() ? time.doubleValue() : 0;
}

double RemoteMedalAbstract::invalidTime() const {
  Value time = key("rit");
  return time.isNumber() ? time.doubleValue() : 0;
}

std::string RemoteMedalAbstract::text(std::string_view name) const {
  const std::string* value = key(name).asText();
  return value ? *value : std::string();
}

std::string RemoteMedalAbstract::remoteMedalImagePath() const { return text("rip"); }
std::string RemoteMedalAbstract::remoteMedalLittleImagePath() const { return text("rlip"); }
std::string RemoteMedalAbstract::remoteMedalBackgroundImagePath() const { return text("rbip"); }
std::string RemoteMedalAbstract::suitableAppVersion() const { return text("rsav"); }

bool RemoteMedalAbstract::isInWindowAndVersion() const {
  const std::string lowest = suitableAppVersion();
  if (!lowest.empty() && CompareVersionStrings(CvnApp::currentApp().appVersion(), lowest) < 0) return false;
  const double now = platform::nowSince1970();
  return effectiveTime() < now && now < invalidTime();
}

bool RemoteMedalAbstract::isValid() const {
  if (!isInWindowAndVersion()) return false;
  if (!isCached(remoteMedalImagePath()) || !isCached(remoteMedalLittleImagePath())) return false;
  return remoteMedalBackgroundImagePath().empty() || isCached(remoteMedalBackgroundImagePath());
}

bool RemoteMedalAbstract::isCoincidence() const {
  return std::all_of(expressions_.begin(), expressions_.end(), [](const auto& item) { return item->isCoincidence(); });
}

std::shared_ptr<platform::Image> RemoteMedalAbstract::remoteMedalAbstractImage() const {
  return cached(remoteMedalImagePath());
}

std::shared_ptr<platform::Image> RemoteMedalAbstract::remoteMedalAbstractLittleImage() const {
  return cached(remoteMedalLittleImagePath());
}

std::shared_ptr<platform::Image> RemoteMedalAbstract::remoteMedalAbstractBackgroundImage() const {
  return cached(remoteMedalBackgroundImagePath());
}

void RemoteMedalAbstract::downLoadRemoteMedalImage(std::function<void()> failed) {
  MedalPictures::shared().fetch({remoteMedalImagePath(), remoteMedalLittleImagePath(), remoteMedalBackgroundImagePath()},
                                 std::move(failed));
}

bool RemoteMedalAbstract::hasRefusedPicture() const {
  const MedalPictures& pictures = MedalPictures::shared();
  return pictures.isRefused(remoteMedalImagePath()) || pictures.isRefused(remoteMedalLittleImagePath()) ||
         pictures.isRefused(remoteMedalBackgroundImagePath());
}
