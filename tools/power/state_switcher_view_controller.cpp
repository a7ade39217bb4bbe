#include "tools/power/state_switcher_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "tools/power/power_status_readers.h"

namespace {

constexpr const char* kStateSwitcherSkinChange = "skin.notification.didChange";
constexpr const char* kStateSwitcherTabJump = "onTabBarControllerWillJumpToViewController.notification";
constexpr const char* kStateSwitcherResume = "cp.ct";
constexpr double kStateSwitcherRowHeight = 40;
constexpr double kStateSwitcherRowGap = 5;
const platform::Color kStateSwitcherGreen = platform::Color::fromRGB255(161, 227, 1);

platform::Color stateSwitcherSkinColor(const char* key, platform::Color fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

// Whole seconds, then down to a whole minute.
double wholeMinutes(double seconds) {
  const auto whole = static_cast<std::int64_t>(seconds);
  return static_cast<double>(whole / 60 * 60);
}

}  // namespace

StateSwitcherViewController::StateSwitcherViewController() {
  skinChangeObservation_ = platform::NotificationCenter::defaultCenter().observe(kStateSwitcherSkinChange, nullptr,
                                                                                 [this](const platform::Notification&) {
                                                                                   isButtonPressed_ = false;
                                                                                   // The help views are the view's: made again with it.
                                                                                   buildHelpViews();
                                                                                   _initData();
                                                                                   if (isViewLoaded()) setView(nullptr);
                                                                                 });
}

StateSwitcherViewController::~StateSwitcherViewController() {
  platform::cancelPerformRequests(this);
  isCanUpdateStatus_ = false;
  dropMasks();
}

void StateSwitcherViewController::loadView() {
  setView(std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 416), platform::TableViewStyle::Plain));
}

platform::TableView* StateSwitcherViewController::table() const {
  return dynamic_cast<platform::TableView*>(viewIfLoaded().get());
}

bool StateSwitcherViewController::systemIsIos5OrLater() const {
  return platform::Value(CvnApp::currentApp().systemVersion()).doubleValue() >= 5;
}

std::shared_ptr<platform::View> StateSwitcherViewController::makeHelpView(const char* textKey) const {
  auto help = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 96));
  help->setTag(kHelpViewTag);
  if (auto background = UIImage_Skin::imageForName("web_bg.png")) {
    auto backgroundView = std::make_shared<platform::ImageView>(background->stretchable(0, 10));
    backgroundView->setFrame(platform::Rect(6, 0, 308, 96));
    help->addSubview(backgroundView);
  }
  auto text = std::make_shared<platform::Label>(platform::Rect(18, 8, 284, 80));
  text->setBackgroundColor(platform::Color::clearColor());
  text->setNumberOfLines(0);
  text->setFont(platform::Font::systemFont(13));
  text->setTextColor(platform::Color::whiteColor());
  text->setText(platform::localizedString(textKey));
  help->addSubview(text);
  return help;
}

void StateSwitcherViewController::buildHelpViews() {
  cellHelperWifi_ = makeHelpView("stateswitcher_help_wifi");
  cellHelper3g_ = makeHelpView("stateswitcher_help_3g");
  cellHelperLocation_ = makeHelpView("stateswitcher_help_location");
  cellHelperLight_ = makeHelpView("stateswitcher_help_light");
  cellHelperBluetooth_ = makeHelpView("stateswitcher_help_bluetooth");
}

void StateSwitcherViewController::_initData() {
  datas_.clear();
  if (!cellHelperWifi_) buildHelpViews();
  auto self = std::dynamic_pointer_cast<StateSwitcherViewController>(shared_from_this());
  auto title = StateSwitcherData::initWithDictionary(
      {StateSwitcherData::kTitleRow, 0, platform::localizedString("stateswitcher_tableview_title"), nullptr, nullptr, nullptr});
  datas_.push_back(title);
  const std::string model = CvnApp::currentApp().deviceModel();
  const struct {
    const char* titleKey;
    std::int32_t type;
    std::shared_ptr<platform::View> help;
    bool present;
  } rows[] = {
      {"stateswitcher_tableview_wifi", SwitcherModal::kWifi, cellHelperWifi_, model != "iPhone1,2"},
      {"stateswitcher_tableview_3g", SwitcherModal::kDataNetwork, cellHelper3g_, !model.starts_with("iPod")},
      {"stateswitcher_tableview_location", SwitcherModal::kLocation, cellHelperLocation_, true},
      {"stateswitcher_tableview_light100", SwitcherModal::kBrightness, cellHelperLight_, true},
      {"stateswitcher_tableview_bluetooth", SwitcherModal::kBluetooth, cellHelperBluetooth_, true},
  };
  for (const auto& row : rows) {
    if (!row.present) continue;
    auto switcher = std::make_shared<SwitcherModal>();
    switcher->setSwitcherType(row.type);
    auto data = StateSwitcherData::initWithDictionary(
        {StateSwitcherData::kSwitchRow, 0, platform::localizedString(row.titleKey), nullptr, row.help, switcher});
    data->setDelegate(self);
    datas_.push_back(data);
  }
}

void StateSwitcherViewController::viewDidLoad() {
  _initData();
  setTitle(platform::localizedString("consumitems_titile"));
  platform::TableView& list = *table();
  auto self = std::dynamic_pointer_cast<StateSwitcherViewController>(shared_from_this());
  list.setDataSource(self);
  list.setDelegate(self);
  list.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  list.setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  list.setRowHeight(kStateSwitcherRowHeight);
  buildMasks();
  isCanUpdateStatus_ = true;
  updateDataStatus();
  observeNotifications();
  isDoAnimationIng_ = false;
  platform::addGestureRecognizer(list, UtilityHelper::swipLeft(this, "swipeRight", [this](platform::GestureRecognizer&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  }));
}

void StateSwitcherViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  loadedViewObservations_.push_back(center.observe(
      kStateSwitcherResume, nullptr, [this](const platform::Notification&) { refreshWithEnterBackground(); }));
  loadedViewObservations_.push_back(
      center.observe(kStateSwitcherTabJump, nullptr, [this](const platform::Notification& notification) {
        auto name = notification.userInfo.find("name");
        if (isButtonPressed_ && name != notification.userInfo.end() && name->second.stringValue() == "charge") {
          _deleteWebViewCell();
        }
      }));
}

void StateSwitcherViewController::viewDidUnload() {
  loadedViewObservations_.clear();
  cellHelperWifi_ = cellHelper3g_ = cellHelperLocation_ = cellHelperLight_ = cellHelperBluetooth_ = nullptr;
  dropMasks();
  isCanUpdateStatus_ = false;
}

void StateSwitcherViewController::updateDataStatus() {
  if (!isCanUpdateStatus_) return;
  for (const auto& row : std::vector<std::shared_ptr<StateSwitcherData>>(datas_)) {
    if (row->dataType() != StateSwitcherData::kSwitchRow || !row->switcher()) continue;
    SwitcherModal& switcher = *row->switcher();
    switch (switcher.switcherType()) {
      case SwitcherModal::kWifi:
        switcher.setState(NetworkType::instance().type() == NetworkType::kWifi ? 1 : 0);
        break;
      case SwitcherModal::kDataNetwork:
        switcher.setState(NetworkType::instance().type() > 2 ? 1 : 0);
        break;
      case SwitcherModal::kLocation:
        switcher.setState(GPSStatus::Enable() ? 1 : 0);
        break;
      case SwitcherModal::kBluetooth:
        switcher.setState(BTStatus::Enable() ? 1 : 0);
        break;
      case SwitcherModal::kBrightness:
        switcher.setState(systemIsIos5OrLater() && ::Screen::Brightness() > 0.6f ? SwitcherModal::kBright
                                                                                 : SwitcherModal::kDim);
        break;
      default:
        break;
    }
  }
}

void StateSwitcherViewController::stateSwitcherDataDidChangeModalValue(StateSwitcherData& row) {
  const SwitcherModal& switcher = *row.switcher();
  const bool brightness = switcher.switcherType() == SwitcherModal::kBrightness;
  const platform::Value record = platform::Value::dictionary(
      {{"switcher", switcher.switcherType()},
       {"change", brightness ? platform::Value(switcher.state()) : platform::Value(switcher.state() != 0)}});
  if (brightness) {
    row.setTitle(systemIsIos5OrLater()
                     ? platform::format(platform::localizedString("stateswitcher_tableview_lightFormat"),
                                        {static_cast<int>(::Screen::Brightness() * 100)})
                     : platform::localizedString("stateswitcher_tableview_Adjust_light20"));
  }
  // The title row's total counts this switch, so it is reloaded with the switch's own row.
  for (std::size_t i = 1; i < datas_.size(); ++i) {
    if (datas_[i].get() == &row && table()) {
      table()->reloadRowsAtIndexPaths({platform::IndexPath::forRow(0, 0), platform::IndexPath::forRow(static_cast<int>(i), 0)},
                                      platform::TableViewRowAnimation::None);
    }
  }
  if (auto listener = delegate()) listener->stateSwitcherViewControllerDidChangeState(*this, record);
}

double StateSwitcherViewController::lighttTime(const SwitcherModal& switcher) const {
  double time = switcher.time() * 2;
  if (systemIsIos5OrLater()) time *= 1 - (1 - ::Screen::Brightness() * 0.8 / 0.8);
  return time;
}

std::string StateSwitcherViewController::_textFromTime(double seconds) {
  const auto whole = static_cast<std::int64_t>(seconds);
  const std::int64_t hours = whole / 3600;
  const std::int64_t minutes = whole / 60 - hours * 60;
  return platform::format(platform::localizedString("stateswitcher_tableview_formatTime"), {hours, minutes});
}

double StateSwitcherViewController::totalTime() const {
  double total = 0;
  for (const auto& row : datas_) {
    const auto& switcher = row->switcher();
    if (!switcher) continue;
    if (switcher->switcherType() == SwitcherModal::kBrightness) {
      total += wholeMinutes(lighttTime(*switcher));
    } else if (switcher->state() != 0) {
      total += wholeMinutes(switcher->time());
    }
  }
  return total;
}

std::shared_ptr<platform::TableViewCell> StateSwitcherViewController::cellForRowAtIndexPath(
    platform::TableView& list, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<StateSwitcherCell>(list.dequeueReusableCellWithIdentifier(StateSwitcherCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<StateSwitcherCell>();
    cell->setDelegate(std::dynamic_pointer_cast<StateSwitcherViewController>(shared_from_this()));
  }
  for (const auto& subview : std::vector<std::shared_ptr<platform::View>>(cell->contentView()->subviews())) {
    if (subview->tag() == kHelpViewTag || subview->tag() == 5000) subview->removeFromSuperview();
  }
  const platform::Color first = stateSwitcherSkinColor("KEY_TEXT_stateSwitcher_cellText1", platform::Color::whiteColor());
  cell->textLabel1().setTextColor(first);
  cell->titleLabel1().setTextColor(first);
  cell->textLabel2().setTextColor(stateSwitcherSkinColor("KEY_TEXT_stateSwitcher_cellText2", platform::Color::whiteColor()));
  cell->textLabel3a().setTextColor(stateSwitcherSkinColor("KEY_TEXT_stateSwitcher_cellText3", kStateSwitcherGreen));
  const StateSwitcherData& row = *datas_.at(path.row);
  if (path.row == 0) {
    customTitleCell(*cell, row);
  } else {
    customCell(*cell, row, path.row);
  }
  return cell;
}

void StateSwitcherViewController::customTitleCell(StateSwitcherCell& cell, const StateSwitcherData& row) {
  cell.setCellType(StateSwitcherCell::kTitleCell);
  cell.titleLabel1().setText(row.title());
  cell.textLabel2().setText(platform::localizedString("stateswitcher_tableview_toExtend"));
  cell.textLabel3a().setText(_textFromTime(totalTime()));
}

void StateSwitcherViewController::customCell(StateSwitcherCell& cell, const StateSwitcherData& row, int index) {
  if (row.dataType() == StateSwitcherData::kHelpRow) {
    cell.setCellType(StateSwitcherCell::kEmptyCell);
    if (row.webView()) cell.contentView()->addSubview(row.webView());
  } else if (row.dataType() == StateSwitcherData::kSwitchRow) {
    const SwitcherModal& switcher = *row.switcher();
    cell.setCellType(StateSwitcherCell::kSwitchCell);
    cell.textLabel1().setText(row.title());
    cell.logoView().setImage(switcher.logo());
    double time = switcher.time();
    if (switcher.switcherType() == SwitcherModal::kBrightness) {
      time = lighttTime(switcher);
      cell.textLabel2().setText(platform::localizedString("stateswitcher_tableview_toExtend"));
    } else {
      const bool on = switcher.state() == 1;
      cell.textLabel2().setText(platform::localizedString(on ? "stateswitcher_tableview_toExtend" : "stateswitcher_tableview_hasExtended"));
      cell.textLabel3a().setTextColor(on ? kStateSwitcherGreen : platform::Color::whiteColor());
    }
    cell.textLabel3a().setText(_textFromTime(time));
  } else {
    cell.setCellType(StateSwitcherCell::kTitleCell);
    cell.titleLabel1().setText(row.title());
  }
  const bool helpBelow = insertCellIndexPath_ && insertCellIndexPath_->row == index + 1;
  cell.setButtonPointingDown(helpBelow);
}

double StateSwitcherViewController::heightForRowAtIndexPath(platform::TableView& list, const platform::IndexPath& path) {
  if (path.row >= static_cast<int>(datas_.size())) return kStateSwitcherRowGap;
  const StateSwitcherData& row = *datas_[path.row];
  switch (row.dataType()) {
    case StateSwitcherData::kHelpRow:
      return (row.webView() ? row.webView()->frame().size.height : 0) + kStateSwitcherRowGap;
    case StateSwitcherData::kTitleRow:
    case StateSwitcherData::kSwitchRow:
      return list.rowHeight() + kStateSwitcherRowGap;
    default:
      return kStateSwitcherRowGap;
  }
}

void StateSwitcherViewController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  if (isButtonPressed_) {
    _deleteWebViewCell();
  } else if (path.row != 0) {
    openHelpUnderRow(path.row);
  }
}

void StateSwitcherViewController::stateSwitcherCellButtonDidPressed(StateSwitcherCell& cell, platform::Button&) {
  if (!table()) return;
  if (std::optional<platform::IndexPath> path = table()->indexPathForCell(cell)) {
    if (isButtonPressed_) {
      _deleteWebViewCell();
    } else {
      openHelpUnderRow(path->row);
    }
  }
}
