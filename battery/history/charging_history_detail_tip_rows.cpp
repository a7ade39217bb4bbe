// The day detail's tip row: a row slid in under another that shows the start tip of a record in
// the tip style, and taken away again.

#include "battery/core/charging_history.h"
#include "battery/history/charging_history_detail_list_cell_view.h"
#include "battery/history/charging_history_detail_view.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr double kTipRowFadeSeconds = 0.3;
constexpr int kTipRowsWithoutScrolling = 3;

const platform::Dictionary* tipRowRecord(const platform::Array& records, int row) {
  if (row < 0 || row >= static_cast<int>(records.size())) return nullptr;
  return records[static_cast<std::size_t>(row)].asDictionary();
}

}  // namespace

bool ChargingHistoryDetailView::isCanInsertTipCell(int row) const {
  const platform::Dictionary* record = tipRowRecord(arrayRecords_, row);
  if (!record) return false;
  int startTip = -1;
  const int stars = ChargingHistory::GetChargingStar(*record, &startTip);
  return stars >= 0 && startTip >= 0;
}

void ChargingHistoryDetailView::showTipRecord(ChargingHistoryDetailListCellView& cell, int row) const {
  const platform::Dictionary* record = tipRowRecord(arrayRecords_, row);
  if (!record) return;
  platform::Date start, end;
  const int type = ChargingHistory::GetChargingType(*record, &start, &end);
  int startTip = -1;
  const int stars = ChargingHistory::GetChargingStar(*record, &startTip);
  cell.setInfo(type, start, end, stars, startTip);
}

void ChargingHistoryDetailView::insertTipCell(int row) {
  if (insertChargestarTipIndexPath_ || !tipRowRecord(arrayRecords_, row)) return;
  const int rowsBefore = listView_->numberOfRowsInSection(0);
  if (static_cast<int>(arrayRecords_.size()) <= kTipRowsWithoutScrolling) reSizeMainViewFrame(rowsBefore + 1, true);
  const platform::IndexPath tip{0, row + 1};
  insertChargestarTipIndexPath_ = tip;
  tipListRow_ = tip.row;
  isShowIngTipStatusAnimations_ = true;
  platform::Value again = arrayRecords_[static_cast<std::size_t>(row)];
  arrayRecords_.insert(arrayRecords_.begin() + row + 1, std::move(again));
  listView_->insertRowsAtIndexPaths({tip}, platform::TableViewRowAnimation::None);
  const double tipBottom = kDetailRowHeight * tip.row + kDetailRowHeight;
  const double visibleBottom = listView_->frame().size.height + listView_->contentOffset().y;
  if (tipBottom > visibleBottom) {
    listView_->setContentOffset({0, listView_->contentOffset().y + tipBottom - visibleBottom}, true);
  }
  if (auto cell = listView_->cellForRowAtIndexPath(tip)) {
    cell->setAlpha(0);
    platform::View::beginAnimations("insertTipCell");
    platform::View::setAnimationDuration(kTipRowFadeSeconds);
    cell->setAlpha(1);
    platform::View::commitAnimations();
  }
  if (auto above = std::dynamic_pointer_cast<ChargingHistoryDetailListCellView>(listView_->cellForRowAtIndexPath({0, row}))) {
    platform::View::beginAnimations("insertTipCellfirst");
    platform::View::setAnimationDuration(kTipRowFadeSeconds);
    platform::View::setAnimationDelay(kTipRowFadeSeconds);
    above->imageviewCellLine().setHidden(true);
    platform::View::commitAnimations();
  }
}

void ChargingHistoryDetailView::deleteTipCell() {
  if (!insertChargestarTipIndexPath_) return;
  const platform::IndexPath tip = *insertChargestarTipIndexPath_;
  insertChargestarTipIndexPath_.reset();
  listView_->reloadRowsAtIndexPaths({{0, tip.row - 1}}, platform::TableViewRowAnimation::None);
  std::shared_ptr<platform::TableViewCell> cell = listView_->cellForRowAtIndexPath(tip);
  if (!cell) {
    doDeleteTipCell(tip.row);
    return;
  }
  platform::View::beginAnimations("deleteTipCell");
  platform::View::setAnimationDuration(kTipRowFadeSeconds);
  cell->setAlpha(0);
  platform::View::commitAnimations();
  platform::performAfterDelay(weak_from_this(), "doDeleteTipCell", {}, kTipRowFadeSeconds,
                              [this, row = tip.row] { doDeleteTipCell(row); });
}

void ChargingHistoryDetailView::doDeleteTipCell(int row) {
  if (row < 0 || row >= static_cast<int>(arrayRecords_.size())) return;
  arrayRecords_.erase(arrayRecords_.begin() + row);
  if (tipListRow_ == row) {
    tipListRow_.reset();
    listView_->deleteRowsAtIndexPaths({{0, row}}, platform::TableViewRowAnimation::Middle);
  }
  isShowIngTipStatusAnimations_ = false;
}

void ChargingHistoryDetailView::checkReductionMainView() {
  if (static_cast<int>(arrayRecords_.size()) <= kTipRowsWithoutScrolling) {
    reSizeMainViewFrame(listView_->numberOfRowsInSection(0), true);
  }
}
