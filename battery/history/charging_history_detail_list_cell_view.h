#pragma once
// A row of the day detail: for one kind of charge, its battery icon, its name and how many charges
// of that kind the day had ("2" and the plural word). White text on the detail's dark panel.
// Main thread only.

#include <memory>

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

  platform::ImageView& imageviewIcon() const { return *imageviewIcon_; }
  platform::Label& labelText() const { return *labelText_; }
  platform::Label& labelChargestarCount() const { return *labelChargestarCount_; }
  platform::Label& labelChargestarCount2() const { return *labelChargestarCount2_; }

 private:
  std::shared_ptr<platform::ImageView> imageviewIcon_;
  std::shared_ptr<platform::Label> labelText_;
  std::shared_ptr<platform::Label> labelChargestarCount_;
  std::shared_ptr<platform::Label> labelChargestarCount2_;
};
