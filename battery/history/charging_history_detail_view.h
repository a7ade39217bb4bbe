#pragma once
// The day detail of the history calendar: a full-screen transparent view laid over the window with
// a small panel in the middle, one row for each kind of charge the day had (full cycle, normal,
// overcharge, in that order) with its count. It grows from a dot when shown and shrinks away when
// the user taps outside the panel, when the tab bar is about to jump to another page, or when the
// application resigns being active; then it tells its delegate.
//
// The window holds the detail while it is shown; the delegate is held weakly. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

class ChargingHistoryDetailListCellView;

class ChargingHistoryDetailDelegate {
 public:
  virtual ~ChargingHistoryDetailDelegate() = default;
  virtual void willCloseChargingHistory() {}
};

class ChargingHistoryDetailView : public platform::View {
 public:
  static constexpr const char* kTabBarJumpNotification = "onTabBarControllerWillJumpToViewController.notification";
  static constexpr double kDetailRowHeight = 44;

  // The day's records in the store's order (each a dictionary keyed by column name).
  explicit ChargingHistoryDetailView(const platform::Array& records);
  ~ChargingHistoryDetailView() override;

  void setHistoryDelegate(std::weak_ptr<ChargingHistoryDetailDelegate> delegate) {
    historyDelegate_ = std::move(delegate);
  }

  // Lays the panel out for that many rows, in a view animation when asked.
  void reSizeMainViewFrame(int rows, bool animated);
  // Adds the detail to the window of the tapped view and grows the panel from a dot.
  void popUpFrom(platform::View& tapped);
  void onBtnClose();
  // The same shrink as onBtnClose, with the notices still heard; nothing calls it.
  void closeAnimation1Finish(bool finished);
  void onTabBarControllerWillJumpToViewController();
  void applicationWillResignActive();
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  // A tip row under a row (charging_history_detail_tip_rows.cpp): the start tip of the record at
  // that place of arrayRecords, shown in the tip style, fading in and out in 0.3 s. One at a time.
  bool isCanInsertTipCell(int row) const;
  void insertTipCell(int row);
  void deleteTipCell();
  void doDeleteTipCell(int row);
  void checkReductionMainView();
  bool isShowIngTip() const { return insertChargestarTipIndexPath_.has_value(); }
  // From a tip row's insertion until its row is deleted, after its fade.
  bool isShowIngTipStatusAnimations() const { return isShowIngTipStatusAnimations_; }
  void resetIsShowIngTipStatusAnimations() { isShowIngTipStatusAnimations_ = false; }
  void expansionCellWithIndex(int) {}
  const std::optional<platform::IndexPath>& insertChargestarTipIndexPath() const { return insertChargestarTipIndexPath_; }

  // The rows: the records of each kind present, full cycle first.
  const std::vector<platform::Array>& allChargingType() const { return allChargingType_; }
  const platform::Array& arrayRecords() const { return arrayRecords_; }
  platform::Rect tempRect() const { return tempRect_; }
  platform::View& mainView() const { return *mainView_; }
  platform::ImageView& imageviewBg() const { return *imageviewBg_; }
  platform::TableView& listView() const { return *listView_; }

  // The steps after the grow: a short settle to full size, then nothing more.
  void popupAnimation1Finish(bool finished);
  void popupAnimation2Finish(bool finished);
  // Points beside a rectangle's centre (20 right, and 130 or 60 down); nothing places a panel by
  // them yet.
  static platform::Point preCenterFromBounds(const platform::Rect& bounds);
  static platform::Point lastCenterFromBounds(const platform::Rect& bounds);

 private:
  class ListSource;

  void getChargingTypeCount(const platform::Array& records);
  // Fills a tip-style cell with the record at that place of arrayRecords.
  void showTipRecord(ChargingHistoryDetailListCellView& cell, int row) const;
  void closeAnimation2Finish();
  void stopObserving();

  platform::Array arrayRecords_;
  std::vector<platform::Array> allChargingType_;
  std::shared_ptr<platform::View> mainView_;
  std::shared_ptr<platform::ImageView> imageviewBg_;
  std::shared_ptr<platform::TableView> listView_;
  std::shared_ptr<ListSource> listSource_;
  platform::Rect tempRect_;
  std::optional<platform::IndexPath> insertChargestarTipIndexPath_;
  // The list's row the tip row takes, from its insertion until its row is deleted (the position
  // above is cleared first, while the row fades).
  std::optional<int> tipListRow_;
  bool isShowIngTipStatusAnimations_ = false;
  std::weak_ptr<ChargingHistoryDetailDelegate> historyDelegate_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
