#pragma once
// The one table row that shows a market app in every list of both market generations (reuse
// identifier "kAppMarketCell", 96 points high in a 320-point table): icon, name (numbered when asked),
// rating, downloads, introduction, corner badge, new mark, limited-free countdown and the download
// button with the price. The download tap sends the download report (built on a worker from the
// record shown at the tap) and opens the store page; in share mode the button answers the chat
// app's content request with the app instead. LastTableViewCell is the load-more row.
//
// Main thread, except the report building.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/services/chat_app.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

class kAppMarketCell : public platform::TableViewCell, private platform::StoreProductPageDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "kAppMarketCell";
  static constexpr double kRowHeight = 96;

  static std::shared_ptr<kAppMarketCell> create(std::string reuseIdentifier = kReuseIdentifier);
  explicit kAppMarketCell(std::string reuseIdentifier);
  ~kAppMarketCell() override;

  // index above 0 numbers the name ("3.Name"); 0 and below show it plain.
  void updateVew(const platform::Value& record, int index);
  void updateVew(const platform::Value& record, int index, const std::string& reportPos);
  void showNew(bool show);
  void setAppToShare();
  void setAppRank(double rating);
  void setAppFree(bool free, const std::string& title);
  void downloadApp();
  void shareApp();
  // The app message the share answers with: title, description with the shown name, icon, link.
  platform::ChatMediaMessage shareMessage() const;
  // The download report of a tap: {"r.s" 0, "r.a" the id, "r.su" the record's "e" or empty, "r.pos"
  // the position or empty}, from the record shown at the tap and {"aid", "pos"}. Any thread.
  static platform::Value downloadReportFor(const platform::Value& record, const platform::Value& args);
  // The report without position for the id, from the record shown now: {"r.s" 0, "r.a" the id, "r.su"
  // the record's "e" or empty}, sent at once. Nothing in the lists calls it.
  void postDownloadCountByAppId(const std::string& appId);
  // Moves the strike-through line to the place of the free look (275, 11, 38, 18).
  void setFreeSleshViewFrame();

  // --- What the row shows, worked out apart -----------------------------------------------------
  // The countdown text for the seconds left; nothing when the badge is hidden (0 or less).
  static std::optional<std::string> countdownText(std::int64_t secondsLeft);
  // The download line in the interface language.
  static std::string downloadText(std::int64_t downloads, const std::string& genre, bool chinese);
  // The rating table index: twice the rating, truncated, kept inside the table's 11 entries.
  static int ratingIndex(double rating);
  // The badge image name and frame for the number; nothing for 0 or less.
  static std::optional<std::pair<std::string, platform::Rect>> badgeFor(std::int64_t number, bool chinese);
  // Only web or store links are opened from a record.
  static bool isOpenableStoreLink(const std::string& url);

  // --- Parts, for the lists and tests -----------------------------------------------------------
  platform::Label& appName() const { return *appName_; }
  platform::Label& downloadCount() const { return *downloadCount_; }
  platform::Label& appDetail() const { return *appDetail_; }
  platform::Label& appRankLabel() const { return *appRankLabel_; }
  platform::ImageView& appRankView() const { return *appRankView_; }
  platform::ImageView& appRecommend() const { return *appRecommend_; }
  platform::ImageView& appIconNewMask() const { return *appIconNewMask_; }
  platform::ImageView& appIcon() const { return *appIcon_; }
  platform::ImageView& imageCountDown() const { return *imageCountDown_; }
  platform::Label& labelShowTime() const { return *labelShowTime_; }
  platform::Label& appOringinalPrize() const { return *appOringinalPrize_; }
  platform::ImageView& sleshImageView() const { return *sleshImageView_; }
  platform::Button& btnDownLoadApp() const { return *btnDownLoadApp_; }
  const platform::Value& dicAppInfo() const { return dicAppInfo_; }
  const std::optional<std::string>& strReportPos() const { return strReportPos_; }
  bool isSharing() const { return sharing_; }

 protected:
  // Lays out the row's views; a derived row moves them afterwards.
  void buildLayout();

 private:
  void buildPriceArea();
  void updatePrice(const platform::Value& record);
  void updateBadge(const platform::Value& record);
  void updateCountdown(const platform::Value& record);
  void productPageDidFinish(platform::StoreProductPage& page) override;

  platform::Value dicAppInfo_;
  std::string sourceUrl_;
  std::string appId_;
  std::optional<std::string> strReportPos_;
  bool sharing_ = false;
  std::shared_ptr<platform::ImageView> appIcon_, appIconNewMask_, appRecommend_, appRankView_, sleshImageView_,
      imageCountDown_;
  std::shared_ptr<platform::Label> appName_, appRankLabel_, downloadCount_, appDetail_, appOringinalPrize_,
      labelShowTime_;
  std::shared_ptr<platform::Button> btnDownLoadApp_;
};

class LastTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "LastTableViewCell";
  static std::shared_ptr<LastTableViewCell> create();
  LastTableViewCell();
  platform::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }

 private:
  std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
};
