#include "battery/history/charging_history_detail_list_cell_view.h"

#include <string>

#include "appearance/skin/skin_manager.h"
#include "battery/core/un_charge_state.h"
#include "common/helpers/language_check.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "shell/context/cvn_app.h"

namespace {

std::shared_ptr<platform::Label> detailCellLabel(const platform::Rect& frame, double fontSize) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(platform::Font::named("Arial", fontSize));
  return label;
}

// The values the history store gives a record for "none" and for "written before it was kept".
constexpr int kDetailNoValue = -1;
constexpr int kDetailNotRecorded = -100;

// A picture of the skin stretched across the cell: the arrow above the row's top edge (its cap the
// picture's width less 8), the line on its bottom edge (its cap half the picture's width).
std::shared_ptr<platform::ImageView> stretchedDetailImage(const char* name, double width, bool aboveTop) {
  auto image = UIImage_Skin::imageForName(name);
  const double height = image ? image->size().height : 0;
  auto view = std::make_shared<platform::ImageView>(
      platform::Rect(0, aboveTop ? 1 - height : 44 - height, width, height));
  if (image) view->setImage(image->stretchable(aboveTop ? image->size().width - 8 : image->size().width / 2, 0));
  return view;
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
  buildRecordViews();
  for (const std::shared_ptr<platform::View>& view :
       {std::static_pointer_cast<platform::View>(labelChargestarTipBk_),
        std::static_pointer_cast<platform::View>(imageviewIcon_), std::static_pointer_cast<platform::View>(labelText_),
        std::static_pointer_cast<platform::View>(labelChargestarCount_),
        std::static_pointer_cast<platform::View>(labelChargestarCount2_),
        std::static_pointer_cast<platform::View>(labelChargestarNoRecord_),
        std::static_pointer_cast<platform::View>(labelChargestarTip_),
        std::static_pointer_cast<platform::View>(labelChargestarTipArrow_)}) {
    contentView()->addSubview(view);
  }
  setIsChargestarTipStyle(false);
}

// The record's own parts; the time, the line and the lightning are made but, as the day list
// needs them not, stay out of the cell.
void ChargingHistoryDetailListCellView::buildRecordViews() {
  const double width = frame().size.width;
  labelTime_ = detailCellLabel(platform::Rect(48, 6, 208, 16), 13);
  labelTime_->setFont(platform::Font::named("TitilliumText14L", 13));
  labelChargestarNoRecord_ = detailCellLabel(platform::Rect(136, 8, 105, 40), 12);
  labelChargestarNoRecord_->setTextAlignment(platform::TextAlignment::Right);
  labelChargestarNoRecord_->setHidden(true);
  labelChargestarTip_ = detailCellLabel(platform::Rect(5, 0, 246, 44), 12);
  labelChargestarTip_->setNumberOfLines(0);
  auto tipBackground = UIImage_Skin::imageForName("history_cell_tip_bk.png");
  labelChargestarTipBk_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, width, 43));
  if (tipBackground) {
    labelChargestarTipBk_->setImage(
        tipBackground->stretchable(tipBackground->size().width / 2, tipBackground->size().height / 2));
  }
  labelChargestarTipArrow_ = stretchedDetailImage("history_cell_arrow.png", width, true);
  imageviewCellLine_ = stretchedDetailImage("history_cell_line.png", width, false);
  auto lightning = platform::Image::named("history_cell_Lightning.png");
  imageViewLightning_ = std::make_shared<platform::ImageView>(lightning);
  imageViewLightning_->setFrame(platform::Rect(platform::Point{210, 6}, lightning ? lightning->size() : platform::Size{}));
}

void ChargingHistoryDetailListCellView::setIsChargestarTipStyle(bool tipStyle) {
  for (platform::View* view : {static_cast<platform::View*>(imageviewIcon_.get()), static_cast<platform::View*>(labelTime_.get()),
                               static_cast<platform::View*>(labelText_.get()),
                               static_cast<platform::View*>(labelChargestarCount_.get()),
                               static_cast<platform::View*>(labelChargestarCount2_.get())}) {
    view->setHidden(tipStyle);
  }
  for (platform::View* view :
       {static_cast<platform::View*>(labelChargestarTipArrow_.get()), static_cast<platform::View*>(labelChargestarTipBk_.get()),
        static_cast<platform::View*>(labelChargestarTip_.get())}) {
    view->setHidden(!tipStyle);
  }
}

void ChargingHistoryDetailListCellView::setInfo(int type, platform::Date startTime, platform::Date endTime,
                                                int nChargingStarCount, int nStartiptype) {
  imageViewLightning_->setHidden(true);
  platform::DateFormatter clock("HH:mm");
  labelTime_->setText(clock.stringFromDate(startTime) + " － " + clock.stringFromDate(endTime));
  const int minutes = static_cast<int>((endTime.since1970() - startTime.since1970()) / 60);
  setRecordText(type, minutes);
  labelChargestarCount_->setTextColor(labelText_->textColor());
  showChargeStars(nChargingStarCount);
  if (nStartiptype == kDetailNoValue) {
    imageViewLightning_->setHidden(false);
    labelChargestarTip_->setText(std::string());
  } else if (nStartiptype == kDetailNotRecorded) {
    labelChargestarTip_->setText(platform::localizedString("chargingHistoryDetailUnrecorded"));
  } else {
    labelChargestarTip_->setText(UnChargeState::tipTypeIdToString(nStartiptype));
  }
}

void ChargingHistoryDetailListCellView::setRecordText(int type, int minutes) {
  static constexpr struct {
    const char* format;
    const char* icon;
  } kRecordKinds[] = {{"charging_detail_textformat_fullcycle", "history_battery_blue.png"},
                      {"charging_detail_textformat_normal", "history_battery_green.png"},
                      {"charging_detail_textformat_overcharging", "history_battery_red.png"}};
  if (type < 1 || type > 3) return;
  const auto& kind = kRecordKinds[type - 1];
  const bool hours = minutes > 59;
  const std::string key = std::string(kind.format) + (hours ? "" : "_min");
  labelText_->setText(hours ? platform::format(platform::localizedString(key), {platform::Value(minutes / 60),
                                                                                 platform::Value(minutes % 60)})
                            : platform::format(platform::localizedString(key), {platform::Value(minutes), platform::Value(0)}));
  imageviewIcon_->setImage(UIImage_Skin::imageForName(kind.icon));
}

void ChargingHistoryDetailListCellView::showChargeStars(int count) {
  const bool textHidden = labelText_->isHidden();
  if (count == kDetailNoValue || count == kDetailNotRecorded) {
    labelChargestarNoRecord_->setHidden(textHidden);
    labelChargestarNoRecord_->setText(count == kDetailNotRecorded ? platform::localizedString("chargingHistoryDetailUnrecorded")
                                                                  : std::string());
    if (count == kDetailNoValue) imageViewLightning_->setHidden(false);
    labelChargestarCount_->setHidden(true);
    labelChargestarCount2_->setHidden(true);
    return;
  }
  labelChargestarNoRecord_->setHidden(true);
  labelChargestarNoRecord_->setText(std::string());
  labelChargestarCount_->setHidden(textHidden);
  labelChargestarCount2_->setHidden(textHidden);
  labelChargestarCount_->setText(std::to_string(count));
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
