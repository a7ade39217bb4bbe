#pragma once
// One entry of the local recommended-app list ("apprecommend.plist"): an app of the maker that the
// market's recommended-app view can show, read from the entry's dictionary, which it keeps a copy
// of. Main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class Image;
}

// What the market's recommended-app view reads of an item it shows.
class CvnRecommendAppItem {
 public:
  virtual ~CvnRecommendAppItem() = default;
  virtual std::uint32_t appId() const = 0;
  virtual std::string name() const = 0;
  virtual std::shared_ptr<platform::Image> image() const = 0;
  virtual platform::Value urlSchemes() const = 0;
};

class CvnRecommendAppLocalItem final : public CvnRecommendAppItem {
 public:
  // The entry as the list holds it, with "imagepath" already set to its picture's file.
  explicit CvnRecommendAppLocalItem(platform::Value dict) : dict_(std::move(dict)) {}

  // "appid" as an unsigned number.
  std::uint32_t appId() const override;
  // "localizable_name" in the current language, else its "default", else "name".
  std::string name() const override;
  // The picture at "imagepath"; none when the file is missing or is no picture.
  std::shared_ptr<platform::Image> image() const override;
  platform::Value urlSchemes() const override { return dict_["urlschemes"]; }

  const platform::Value& dict() const { return dict_; }

 private:
  platform::Value dict_;
};
