#pragma once
// The values that travel through the share kit: what is shared (CvnShareData), where it is shown
// (CvnShareShowArgs), one target as the choosers list it (CvnShareItem, read from the string
// table's "share_items"), and the outcome (CvnShareResult with its status code).

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/font.h"

namespace platform {
class Image;
class View;
class ViewController;
}  // namespace platform

// The status codes of a share's result.
namespace share_status {
inline constexpr int kSent = 0;
inline constexpr int kCancelled = 1;
inline constexpr int kFailed = 2;
inline constexpr int kNoNetwork = 3;
inline constexpr int kWallpaperWithoutImageData = 4;
inline constexpr int kTargetAppMissing = 5;
}  // namespace share_status

// The eight operation names.
namespace share_target {
inline constexpr const char* kSinaWeibo = "SinaWeibo";
inline constexpr const char* kWeiXin = "WeiXin";
inline constexpr const char* kQQSpace = "QQSpace";
inline constexpr const char* kTencentWeibo = "TencentWeibo";
inline constexpr const char* kShortMessage = "ShortMessage";
inline constexpr const char* kWeChatFriend = "WeChatFriend";
inline constexpr const char* kFacebook = "Facebook";
inline constexpr const char* kTwitter = "Twitter";
}  // namespace share_target

inline constexpr const char* kShareDefaultImageName = "_AppSelfDefaultImage";

// Every field is optional; absent and empty differ where a target tells them apart (appName,
// url, urlOfficialWebSite, imageData).
struct CvnShareData {
  std::string title;
  std::optional<platform::Font> titleFont;
  std::string body;
  std::optional<std::string> url;
  std::string imageUrl;
  std::string imageName = kShareDefaultImageName;
  std::shared_ptr<const platform::Image> image;
  std::optional<platform::Data> imageData;
  std::shared_ptr<const platform::Image> thumbImage;
  std::optional<std::string> appName;
  std::int64_t appId = 0;
  std::string strTitle;
  std::string strDescirption;
  std::shared_ptr<const platform::Image> imgIcon;
  std::string siteName;
  std::string siteFromUrl;
  std::optional<std::string> urlOfficialWebSite;
  bool useWXOfficialWebSiteURL = false;
  bool isWallpaper = false;

  static std::shared_ptr<CvnShareData> dataWithTitle(std::string title, std::string body, std::optional<std::string> url);
  static std::shared_ptr<CvnShareData> dataWithBody(std::string body);
};

struct CvnShareShowArgs {
  std::shared_ptr<platform::View> selectView;
  std::shared_ptr<platform::ViewController> showController;
};

struct CvnShareItem {
  std::string opName;
  std::string title;
  std::string imageName;
  std::shared_ptr<const platform::Image> image;
  bool showInShareSetting = false;
  std::string shareSettingImageName;
  std::shared_ptr<const platform::Image> shareSettingImage;

  // One piece of "share_items" ("name=WeiXin,title=...,image=...,showInShareSetting=1,
  // shareSettingImage=..."); nothing without a name.
  static std::optional<CvnShareItem> itemFromString(std::string_view piece);
  // Every piece of the list, in order (pieces split at ";").
  static std::vector<CvnShareItem> itemsFromList(std::string_view list);
};

class CvnShareResult {
 public:
  CvnShareResult(int statusCode, std::optional<CvnShareItem> item, std::shared_ptr<CvnShareData> data, std::any tag)
      : statusCode_(statusCode), item_(std::move(item)), data_(std::move(data)), tag_(std::move(tag)) {}
  // Status, item and data of the prototype with a new tag.
  static CvnShareResult resultWithPrototype(const CvnShareResult& prototype, std::any tag) {
    return CvnShareResult(prototype.statusCode_, prototype.item_, prototype.data_, std::move(tag));
  }

  int statusCode() const { return statusCode_; }
  const std::optional<CvnShareItem>& shareItem() const { return item_; }
  const std::shared_ptr<CvnShareData>& shareData() const { return data_; }
  const std::any& tag() const { return tag_; }
  bool succeed() const { return statusCode_ == share_status::kSent; }

 private:
  int statusCode_;
  std::optional<CvnShareItem> item_;
  std::shared_ptr<CvnShareData> data_;
  std::any tag_;
};
