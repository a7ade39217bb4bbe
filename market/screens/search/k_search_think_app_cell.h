#pragma once
// The search overlay's rows: kSearchThinkAppCell is the app row of the suggestion list (76 points:
// icon, name, detail line and a download button that opens the store page or the app's store
// address); kSearchAppMarketCell is the market's app row with its download button and list price
// moved 50 points to the left. Main thread, except the download report.

#include <memory>
#include <string>

#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/value.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class kSearchThinkAppCell final : public platform::TableViewCell, private platform::StoreProductPageDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "kSearchThinkCell";
  static constexpr double kRowHeight = 76;
  static constexpr const char* kReportPosition = "1006";
  static constexpr double kDownloadedNoticeDelay = 0.5;

  static std::shared_ptr<kSearchThinkAppCell> create();
  kSearchThinkAppCell();
  ~kSearchThinkAppCell() override;

  void updateVew(const platform::Value& app);
  void downloadApp();
  // The report of a store-page download: {"r.s" 0, "r.a" aid, "r.su" the app's "e" or "0", "r.pos"
  // pos or empty}. Any thread.
  static platform::Value downloadReportFor(const platform::Value& app, const platform::Value& args);

  platform::ImageView& appIcon() const { return *appIcon_; }
  platform::Label& appName() const { return *appName_; }
  platform::Label& appDetail() const { return *appDetail_; }
  platform::Button& btnDownLoadApp() const { return *btnDownLoadApp_; }
  const std::string& sourcrdUrl() const { return sourcrdUrl_; }
  const std::string& appId() const { return appId_; }

 private:
  void buildLayout();
  void openStoreAddress();
  void productPageDidFinish(platform::StoreProductPage& page) override;

  std::shared_ptr<platform::ImageView> appIcon_;
  std::shared_ptr<platform::Label> appName_;
  std::shared_ptr<platform::Label> appDetail_;
  std::shared_ptr<platform::Button> btnDownLoadApp_;
  std::string sourcrdUrl_;
  std::string appId_;
  platform::Value appDic_;
};

// The market's app row with its right-hand controls 50 points further left; no state of its own.
class kSearchAppMarketCell final : public kAppMarketCell {
 public:
  static constexpr double kShift = 50;

  static std::shared_ptr<kSearchAppMarketCell> create(std::string reuseIdentifier = kReuseIdentifier);
  explicit kSearchAppMarketCell(std::string reuseIdentifier);
};
