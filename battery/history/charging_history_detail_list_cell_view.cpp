#include "battery/history/charging_history_detail_list_cell_view.h"

#include <string>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "shell/context/cvn_app.h"

namespace {

std::shared_ptr<platform::Label> detailCellLabel(const platform::Rect& frame, double fontSize) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(platform::Font::named("Arial", fontSize));
  return label;
}

}  // namespace

ChargingHistoryDetailListCellView::ChargingHistoryDetailListCellView()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  // English words are longer: the count and its word start further left.
  const bool english = LanguageCheck::isEnglish();
  imageviewIcon_ = std::make_shared<platform::ImageView>(platform::Rect(15, 12, 28, 28));
  labelText_ = detailCellLabel(platform::Rect(58, 8, 198, 36), 16);
  labelChargestarCount_ = detailCellLabel(platform::Rect(english ? 180 : 200, 6, 46, 41), 17);
  labelChargestarCount2_ = detailCellLabel(platform::Rect(english ? 200 : 220, 6, 105, 41), 16);
  labelChargestarCount2_->setText(platform::localizedString("chargingHistoryDetailFraction"));
  for (const std::shared_ptr<platform::View>& view :
       {std::static_pointer_cast<platform::View>(imageviewIcon_), std::static_pointer_cast<platform::View>(labelText_),
        std::static_pointer_cast<platform::View>(labelChargestarCount_),
        std::static_pointer_cast<platform::View>(labelChargestarCount2_)}) {
    contentView()->addSubview(view);
  }
}

void ChargingHistoryDetailListCellView::setinfo(int type, int count) {
  CvnApp::currentApp().logEvent("chargingRecords.showDetail");
  kGATracker::sharedTracker().trackEvent("Operation", "充电记录.详情", "1", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance())
    stat->trackFuncUsingOnlyV5("chargingRecords.showDetail");

  switch (type) {
    case 1:
      labelText_->setText(platform::localizedString("charging_history_chargingtypename_full"));
      imageviewIcon_->setImage(UIImage_Skin::imageForName("history_battery_blue.png"));
      break;
    case 2:
      labelText_->setText(platform::localizedString("charging_history_chargingtypename_normal"));
      imageviewIcon_->setImage(UIImage_Skin::imageForName("history_battery_green.png"));
      break;
    case 3:
      labelText_->setText(platform::localizedString("charging_history_chargingtypename_overcharging"));
      imageviewIcon_->setImage(UIImage_Skin::imageForName("history_battery_red.png"));
      break;
    default:
      break;
  }
  labelChargestarCount_->setText(std::to_string(count));
  labelChargestarCount2_->setText(count == 1 ? platform::localizedString("chargingHistoryDetailFraction")
                                             : platform::localizedString("chargingHistoryDetailFractions"));
}
