#pragma once
// The guidance list of the home tab: one row per thing the user can do for the battery, with its
// current state from the guidance model. A tap hands the row's action to the delegate (the home
// tab). The rows shown are chosen once, at creation: with the remote cleaning-modules switch on,
// memory, storage (system 5 and later), new free apps (not in Japanese), switches, draining apps
// and monthly charging; then always useful time and new medals. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

class FunctionDirectionTableView;

// The row kinds, single bits; a refresh names its rows by a bit set.
namespace FunctionDirectionKind {
inline constexpr unsigned kUsefulTime = 1;
inline constexpr unsigned kSavePower = 2;
inline constexpr unsigned kPhoneOperation = 4;
inline constexpr unsigned kChargingMonthly = 8;
inline constexpr unsigned kConsumeItems = 16;
inline constexpr unsigned kNewMedals = 32;
inline constexpr unsigned kNewFreeApps = 64;
inline constexpr unsigned kStorage = 128;
inline constexpr unsigned kAll = 255;
}  // namespace FunctionDirectionKind

class FunctionDirectionViewDelegate {
 public:
  virtual ~FunctionDirectionViewDelegate() = default;
  virtual void showUsefulTime() = 0;
  virtual void showOptimizeSavePowerView() = 0;
  virtual void showPhoneOperationCondition() = 0;
  virtual void showChargingConditionMonthly() = 0;
  virtual void showConsumeItems() = 0;
  virtual void showNewMedals() = 0;
  virtual void showNewFreeApps() {}
  virtual void showStorage() = 0;
  virtual void showFreeMarketAppView(std::int32_t jumpType, const platform::Value& jumpData) = 0;
};

// One row's content.
struct FunctionDirectionItem {
  unsigned kind = 0;
  std::string title;
  std::string explain;
  std::optional<platform::Color> explainColor;  // none: white
  std::string image;
  std::string contentImage;
  std::string action;
};

class FunctionDirectionView : public platform::View {
 public:
  static constexpr const char* kNewAppCellWasClickNotification = "newAppCellWasClick";
  static constexpr const char* kCellIdentifier = "fuctionCellStringIdentifier";

  explicit FunctionDirectionView(const platform::Rect& frame);
  ~FunctionDirectionView() override;

  // The home tab sets itself; held weakly.
  void setDelegate(std::weak_ptr<FunctionDirectionViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<FunctionDirectionViewDelegate> delegate() const { return delegate_.lock(); }

  void refreshView(unsigned kinds);
  void refreshViewAll() { refreshView(FunctionDirectionKind::kAll); }
  // Acts on the useful-time bit only and does not reload the table.
  void refreshData(unsigned kinds);
  void refreshMarketCellAppInfo();
  // The memory row's explanation from the memory's condition ("good" or "bad"), then the list again.
  void refreshOperrationCondition();
  void showWithUpDownInterval(double upDown, double leftRight);
  void changeTableViewHeight(bool shrink, double height);
  void setTableToRefreshAfterLaunch(bool refresh);
  // A tap on the row at the index (what the table's selection calls).
  void selectRow(int index);

  const std::vector<unsigned>& displayOrder() const { return order_; }
  const FunctionDirectionItem& item(unsigned kind) { return items_[kind]; }
  FunctionDirectionTableView& tableView() const { return *table_; }
  bool hiddenByDefault() const { return hiddenByDefault_; }
  // The promoted app's page data that the new-free-apps row hands to the delegate.
  const platform::Value& jumpDataDic() const { return jumpDataDic_; }
  bool isClickNewAppCell() const { return isClickNewAppCell_; }

 private:
  class TableSource;
  friend class TableSource;

  void doInitTableDataSource();
  void initUI();
  void reloadWhenSettled();
  void runAction(const std::string& action);

  std::shared_ptr<FunctionDirectionTableView> table_;
  std::shared_ptr<TableSource> source_;
  std::map<unsigned, FunctionDirectionItem> items_;
  std::vector<unsigned> order_;
  std::weak_ptr<FunctionDirectionViewDelegate> delegate_;
  bool isClickNewAppCell_ = false;
  std::int32_t jumpType_ = 1;
  platform::Value jumpDataDic_;
  bool hiddenByDefault_ = true;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
