#include "shell/home/function_direction_view.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "market/data/newer/function_state_market_data.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/table_view_cell.h"
#include "shell/context/cvn_app.h"
#include "shell/home/function_direction_cell.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/function_direction_table_view.h"

using platform::Color;
using platform::Value;
namespace Kind = FunctionDirectionKind;

class FunctionDirectionView::TableSource final : public platform::TableViewDataSource,
                                                 public platform::TableViewDelegate {
 public:
  explicit TableSource(FunctionDirectionView& list) : list_(list) {}

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(list_.order_.size()); }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 60; }

  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<FunctionDirectionCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<FunctionDirectionCell>(kCellIdentifier);
    const FunctionDirectionItem& item = list_.items_[list_.order_[static_cast<std::size_t>(path.row)]];
    cell->updateCell(UIImage_Skin::imageForName(item.image), UIImage_Skin::imageForName(item.contentImage), item.title,
                     item.explain, item.explainColor, item.action);
    if (list_.hiddenByDefault_) {
      cell->contentView()->setAlpha(0);
      cell->setHiddenState();
    } else {
      cell->contentView()->setAlpha(1);
      cell->restoreNormalState();
    }
    return cell;
  }

  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
    list_.selectRow(path.row);
  }

 private:
  FunctionDirectionView& list_;
};

FunctionDirectionView::FunctionDirectionView(const platform::Rect& frame) : View(frame) {
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(FunctionDirectionData::kPowerConsumpAppCountNotification, nullptr,
                                         [this](const platform::Notification&) { refreshView(Kind::kConsumeItems); }));
  observations_.push_back(center.observe(FunctionDirectionData::kNewFreeAppsLimitedNotification, nullptr,
                                         [this](const platform::Notification&) { refreshView(Kind::kNewFreeApps); }));
  observations_.push_back(center.observe("getMarketAppInfo_notification", nullptr,
                                         [this](const platform::Notification&) { refreshView(Kind::kNewFreeApps); }));
  observations_.push_back(center.observe(kNewAppCellWasClickNotification, nullptr,
                                         [this](const platform::Notification&) { isClickNewAppCell_ = true; }));
  doInitTableDataSource();
  initUI();
  refreshViewAll();
}

FunctionDirectionView::~FunctionDirectionView() = default;

void FunctionDirectionView::doInitTableDataSource() {
  auto add = [this](unsigned kind, const char* titleKey, const char* image, const char* contentImage,
                    const char* action) {
    items_[kind] = {kind, titleKey ? platform::localizedString(titleKey) : std::string(), {}, {}, image, contentImage,
                    action};
  };
  add(Kind::kUsefulTime, "function_usefulTime", "function_savetime.png", "function_savetime-.png", "onAction_usefulTime");
  add(Kind::kSavePower, "funtion_savePower", "function_savepower.png", "function_savepower-.png",
      "onAction_optimizeSavePower");
  add(Kind::kPhoneOperation, "funtion_phoneOperation", "function_clear.png", "function_clear-.png",
      "onAction_phoneOperationCondition");
  add(Kind::kChargingMonthly, "funtion_chargingMonthly", "function_charging.png", "function_charging-.png",
      "onAction_chargingConditionMonthly");
  add(Kind::kConsumeItems, "funtion_consumItems", "function_apps.png", "function_apps-.png", "onAction_consumItems");
  add(Kind::kNewMedals, "funtion_newMedals", "function_medals.png", "function_medals-.png", "onAction_showNewMedals");
  if (!LanguageCheck::isJanpanese()) {
    add(Kind::kNewFreeApps, "function_newFreeApp", "function_newfreeapps.png", "function_newfreeapps-.png",
        "onAction_newFreeApps");
  }
  add(Kind::kStorage, nullptr, "function_storage.png", "function_storage-.png", "onAction_showStorage");
}

void FunctionDirectionView::initUI() {
  if (RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule()) {
    order_.push_back(Kind::kPhoneOperation);
    if (common::isIos5Later()) order_.push_back(Kind::kStorage);
    if (!LanguageCheck::isJanpanese()) order_.push_back(Kind::kNewFreeApps);
    order_.insert(order_.end(), {Kind::kSavePower, Kind::kConsumeItems, Kind::kChargingMonthly});
  }
  order_.insert(order_.end(), {Kind::kUsefulTime, Kind::kNewMedals});

  table_ = std::make_shared<FunctionDirectionTableView>(bounds());
  table_->setBackgroundColor(Color::clearColor());
  table_->setBackgroundView(std::make_shared<platform::View>());
  table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table_->setShowsVerticalScrollIndicator(false);
  table_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  table_->setRowHeight(60);
  source_ = std::make_shared<TableSource>(*this);
  table_->setDataSource(source_);
  table_->setDelegate(source_);
  addSubview(table_);
}

void FunctionDirectionView::refreshView(unsigned kinds) {
  FunctionDirectionData& data = FunctionDirectionData::sharedSingleton();
  if (kinds & Kind::kUsefulTime) refreshData(Kind::kUsefulTime);
  if (kinds & Kind::kSavePower) items_[Kind::kSavePower].explain = data.getOptimizeSavePower();
  if (kinds & Kind::kPhoneOperation) {
    FunctionDirectionItem& memory = items_[Kind::kPhoneOperation];
    memory.title = data.getPhoneMemoryUsedPercentLeft();
    memory.explain = data.getPhoneoperationRightContent();
    memory.explainColor = data.getPhoneOperationRightContentColor();
  }
  if (kinds & Kind::kStorage) {
    FunctionDirectionItem& storage = items_[Kind::kStorage];
    storage.title = data.getStorageUsedPercentLeft();
    storage.explain = data.getStorageRightContent();
    storage.explainColor = data.getStorageRightContentColor();
  }
  if (kinds & Kind::kChargingMonthly) {
    Color color;
    items_[Kind::kChargingMonthly].explain = data.getChargingConditionMonthly(&color);
    items_[Kind::kChargingMonthly].explainColor = color;
  }
  if (kinds & Kind::kConsumeItems) {
    const platform::Dictionary texts = data.getPowerConsumpAppsInfo();
    FunctionDirectionItem& apps = items_[Kind::kConsumeItems];
    if (texts.empty()) {
      apps.title = platform::localizedString("fuction_powerConsump_rightTitle_noApp");
      apps.explain = platform::localizedString("fuction_powerConsump_leftContentDes_noApp");
      apps.explainColor = Color::whiteColor();
    } else {
      apps.title = texts.at("leftContent").stringValue();
      apps.explain = texts.at("rightContent").stringValue();
      apps.explainColor = FunctionDirectionColor::of(texts.at("contentColor"));
    }
  }
  if (kinds & Kind::kNewMedals) {
    items_[Kind::kNewMedals].title = data.getNewMedals();
    items_[Kind::kNewMedals].explain = data.getNewMedalNameDescription();
  }
  if ((kinds & Kind::kNewFreeApps) && !LanguageCheck::isJanpanese()) refreshMarketCellAppInfo();
  reloadWhenSettled();
}

// During a fade-in the items change and the cells keep what they show.
void FunctionDirectionView::reloadWhenSettled() {
  if (table_->isUserInteractionEnabled() && table_->isStopAnimation()) table_->reloadData();
}

void FunctionDirectionView::refreshData(unsigned kinds) {
  if (!(kinds & Kind::kUsefulTime)) return;
  items_[Kind::kUsefulTime].title = FunctionDirectionData::sharedSingleton().getUsefulTime();
  items_[Kind::kUsefulTime].explain = platform::localizedString("function_usefulTime_description");
}

void FunctionDirectionView::refreshOperrationCondition() {
  FunctionDirectionItem& memory = items_[Kind::kPhoneOperation];
  platform::Color color = Color::whiteColor();
  memory.explain = FunctionDirectionData::sharedSingleton().getPhoneOperationCondition(&color);
  memory.explainColor = color;
  reloadWhenSettled();
}

void FunctionDirectionView::refreshMarketCellAppInfo() {
  FunctionDirectionItem& item = items_[Kind::kNewFreeApps];
  const Value promoted = FunctionStateMarketData::sharedSingleton().promotedApp();
  if (promoted.isDictionary()) {
    // The configuration keys its texts by the interface's own language code ("zh-Hans", "en", ...).
    const std::string language = CvnApp::sharedInstance().currentLanguage();
    item.explain = promoted["r_word"][language].stringValue();
    item.title = promoted["l_word"][language].stringValue();
    item.explainColor = isClickNewAppCell_ ? Color::whiteColor() : FunctionDirectionData::warningColor();
    jumpType_ = static_cast<std::int32_t>(promoted["type"].integerValue());
    jumpDataDic_ = promoted["info"];
    return;
  }
  jumpType_ = 1;
  if (isClickNewAppCell_) {
    item.explain = platform::localizedString("function_newFreeApps_count_zeroOrNoNewWrok");
    item.title = platform::localizedString("function_newFree_leftContent_zeroOrNoNet");
    item.explainColor = Color::whiteColor();
    return;
  }
  Color color;
  item.title = FunctionDirectionData::sharedSingleton().getNewFreeApps(&color);
  item.explain = FunctionDirectionData::sharedSingleton().getOneNewAppNameContent();
  item.explainColor = color;
}

void FunctionDirectionView::showWithUpDownInterval(double upDown, double leftRight) {
  table_->showWithUpDownInterval(upDown, leftRight);
  hiddenByDefault_ = false;
}

void FunctionDirectionView::changeTableViewHeight(bool shrink, double height) {
  platform::Rect frame = table_->frame();
  frame.size.height = shrink ? bounds().size.height - height : bounds().size.height + height;
  table_->setFrame(frame);
}

void FunctionDirectionView::setTableToRefreshAfterLaunch(bool refresh) { table_->setIsNeedRefreshAfterLaunch(refresh); }

void FunctionDirectionView::selectRow(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) return;
  const std::string action = items_[order_[static_cast<std::size_t>(index)]].action;
  if (action == "onAction_newFreeApps") {
    auto cell = std::dynamic_pointer_cast<FunctionDirectionCell>(table_->cellForRowAtIndexPath(platform::IndexPath::forRow(index, 0)));
    if (cell && cell->colorForDescriptionLabel() == FunctionDirectionData::warningColor()) {
      FunctionDirectionData::setNOForNewAppOrange();
      refreshView(Kind::kNewFreeApps);
    }
  }
  runAction(action);
}

void FunctionDirectionView::runAction(const std::string& action) {
  auto delegate = delegate_.lock();
  if (action == "onAction_newFreeApps") {
    if (delegate) delegate->showFreeMarketAppView(jumpType_, jumpDataDic_);
    platform::NotificationCenter::defaultCenter().post(kNewAppCellWasClickNotification);
    return;
  }
  if (!delegate) return;
  if (action == "onAction_usefulTime") delegate->showUsefulTime();
  if (action == "onAction_optimizeSavePower") delegate->showOptimizeSavePowerView();
  if (action == "onAction_phoneOperationCondition") delegate->showPhoneOperationCondition();
  if (action == "onAction_chargingConditionMonthly") delegate->showChargingConditionMonthly();
  if (action == "onAction_consumItems") delegate->showConsumeItems();
  if (action == "onAction_showNewMedals") delegate->showNewMedals();
  if (action == "onAction_showStorage") delegate->showStorage();
}
