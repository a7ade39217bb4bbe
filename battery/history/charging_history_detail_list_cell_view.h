#pragma once
// A row of the day detail: for one kind of charge, its battery icon, its name and how many charges
// of that kind the day had ("2" and the plural word). White text on the detail's dark panel.
// The same cell lays out one charge record (its time range, how long it took, its charge stars and
// its start tip) and, in the tip style, a tip under a record's row; the day list fills only the
// per-kind rows. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/value.h"

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class ChargingHistoryDetailListCellView : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ChargingHistoryDetailListCellView";

  ChargingHistoryDetailListCellView();

  // The kind (1 full cycle, 2 normal, 3 overcharge) and its count; another kind leaves the icon and
  // name as they were. Each fill counts one showing of the detail in the statistics.
  void setinfo(int type, int count);
  // One record: kind, start, end, charge stars (-1 none, -100 not recorded) and start tip type
  // (-1 none, -100 not recorded).
  void setInfo(int type, platform::Date startTime, platform::Date endTime, int nChargingStarCount, int nStartiptype);
  // The tip's arrow, panel and text instead of the record's parts, or back.
  void setIsChargestarTipStyle(bool tipStyle);
  std::string getRecordUsingName() const { return "history_detail"; }

  platform::ImageView& imageviewIcon() const { return *imageviewIcon_; }
  platform::Label& labelText() const { return *labelText_; }
  platform::Label& labelChargestarCount() const { return *labelChargestarCount_; }
  platform::Label& labelChargestarCount2() const { return *labelChargestarCount2_; }
  platform::Label& labelTime() const { return *labelTime_; }
  platform::Label& labelChargestarNoRecord() const { return *labelChargestarNoRecord_; }
  platform::Label& labelChargestarTip() const { return *labelChargestarTip_; }
  platform::ImageView& labelChargestarTipBk() const { return *labelChargestarTipBk_; }
  platform::ImageView& labelChargestarTipArrow() const { return *labelChargestarTipArrow_; }
  platform::ImageView& imageviewCellLine() const { return *imageviewCellLine_; }
  platform::ImageView& imageViewLightning() const { return *imageViewLightning_; }

 private:
  void buildRecordViews();
  void setRecordText(int type, int minutes);
  void showChargeStars(int count);

  std::shared_ptr<platform::ImageView> imageviewIcon_;
  std::shared_ptr<platform::Label> labelText_;
  std::shared_ptr<platform::Label> labelChargestarCount_;
  std::shared_ptr<platform::Label> labelChargestarCount2_;
  std::shared_ptr<platform::Label> labelTime_;
  std::shared_ptr<platform::Label> labelChargestarNoRecord_;
  std::shared_ptr<platform::Label> labelChargestarTip_;
  std::shared_ptr<platform::ImageView> labelChargestarTipBk_;
  std::shared_ptr<platform::ImageView> labelChargestarTipArrow_;
  std::shared_ptr<platform::ImageView> imageviewCellLine_;
  std::shared_ptr<platform::ImageView> imageViewLightning_;
};
