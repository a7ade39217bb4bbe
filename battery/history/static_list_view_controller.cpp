/*
 * Works out how many minutes each activity can run at the present charge and shows the results in
 * a table with one kept cell per activity. The work happens when the table asks for its section
 * count: that call copies the activity list, makes missing cells, reads the device status once and
 * fills the cells, and the row callbacks then read what it left. Level, remote option and skin
 * changes therefore update stored state and ask for a reload. Between reloads a timer can recolour
 * the time labels, guided by the tag that filling leaves on each cell.
 */
#include "battery/history/static_list_view_controller.h"

#include <utility>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "battery/core/battery.h"
#include "battery/core/time_limit_list.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/utility_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kStaticListSkinChangeNotification = "skin.notification.didChange";
constexpr int kStaticListTimeLabelTag = 1;

// Falls back to white when the skin's attributes for this key yield no colour, so callers always
// have a colour to draw with.
platform::Color staticListTextColor() {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_STATIC_cell"))
      .value_or(platform::Color::whiteColor());
}

HistoryDeviceStatus staticListDeviceStatus() { return deviceStatusPort().get()->updateDataStatus(); }

}  // namespace

// No view exists yet, so reloadWithLevel sets just the level and the title here. The observer
// captures a bare this, which is valid because observations_ is a member and ends the subscription
// when the controller is destroyed.
StaticListViewController::StaticListViewController() {
  reloadSetting();
  reloadWithLevel(Battery::sharedInstance().getLevel());
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kStaticListSkinChangeNotification, nullptr, [this](const platform::Notification&) { notificationHandler(); }));
}

StaticListViewController::~StaticListViewController() = default;

// Needs the controller to be owned by a shared_ptr already, because shared_from_this supplies the
// data source and delegate pointers. It therefore cannot be called from the constructor.
void StaticListViewController::loadView() {
  auto table = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 460));
  std::shared_ptr<StaticListViewController> self =
      std::static_pointer_cast<StaticListViewController>(shared_from_this());
  table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  setView(table);
}

// The unchecked cast relies on loadView having installed a TableView as the view. The reload paths
// test isViewLoaded before coming here.
platform::TableView& StaticListViewController::tableView() { return static_cast<platform::TableView&>(*view()); }

void StaticListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  platform::TableView& table = tableView();
  table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table.setBackgroundColor(platform::Color::clearColor());
  auto background = std::make_shared<platform::View>(table.bounds());
  background->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  table.setBackgroundView(background);
  table.setShowsVerticalScrollIndicator(false);
  updateTitle();
  platform::addGestureRecognizer(
      table, UtilityHelper::swipLeft(this, "swipeRight", [this](platform::GestureRecognizer&) { swipeRight(); }));
}

void StaticListViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageview("view.StaticView");
  UIScrollView_CvnExtension::resignScrollToTopView(tableView());
}

// Drops the cells together with both lists, so numberOfRowsInSection answers 0 instead of
// promising rows whose cells are gone.
void StaticListViewController::viewDidUnload() {
  arrayData_.reset();
  arrayCell_.clear();
  arrayCurrentData_.reset();
  ViewController::viewDidUnload();
}

void StaticListViewController::swipeRight() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

// The cells must go before the reload. Their background images and highlighted colours are set
// only in makeCell, and numberOfSectionsInTableView makes a cell only where one is missing, so
// kept cells would still show the old skin.
void StaticListViewController::notificationHandler() {
  arrayCell_.clear();
  reloadSetting();
  if (isViewLoaded()) tableView().reloadData();
}

void StaticListViewController::reloadSetting() { arrayData_ = TimeLimitList::sharedInstance().getListForShow(); }

// The level is a fraction of 1, and the percentage is cut to a whole number: 0.5 gives 50.
void StaticListViewController::updateTitle() {
  // The controller's title is the one source: the tab bar's title view is made from it when the
  // page is pushed, before its view loads.
  setTitle(platform::format(platform::localizedString("powerdetails"),
                            {platform::Value(static_cast<int>(fBatteryLevel_ * 100))}));
}

void StaticListViewController::reloadWithLevel(float level) {
  fBatteryLevel_ = level;
  updateTitle();
  if (isViewLoaded()) tableView().reloadData();
}

// Accepts a number or numeric text; a missing option, another type or a value not above 0 gives
// kBaseAlpha. There is no upper limit, so 1.6 is taken as it is and doubles the base.
void StaticListViewController::remoteConfigDidUpdate() {
  const platform::Value option = CvnApp::currentApp().queryRemoteOption("static.timelimit_alpha");
  const float value = option.isNumber() || option.isText() ? option.floatValue() : 0;
  alpha_ = value > 0 ? value : kBaseAlpha;
  if (isViewLoaded()) tableView().reloadData();
}

// Each service that is off adds its own share to the base. With all four off and brightness 0 the
// sum is 0.05 + 0.08 + 0.02 + 0.04 + 0.8 = 0.99.
float StaticListViewController::timeFactor(const HistoryDeviceStatus& status, float alpha) {
  float factor = status.wifi ? 0.0f : 0.05f;
  factor += status.cellular ? 0.0f : 0.08f;
  factor += status.bluetooth ? 0.0f : 0.02f;
  factor += status.location ? 0.0f : 0.04f;
  // Brightness is on a scale of 100, and a dimmer screen adds more: 50 adds 0.015 and 100 adds
  // nothing. A value below 1 is left out and also adds nothing.
  if (status.brightness >= 1) factor += 0.03f * (1.0f - static_cast<float>(status.brightness) / 100.0f);
  return factor + alpha;
}

// An id not named here counts as available, so a new activity that depends on a radio needs its
// own line. Online video is content with either connection.
bool StaticListViewController::isAvailable(const std::string& activityId, const HistoryDeviceStatus& status) {
  if (activityId == "Internet-on-Wifi" || activityId == "FaceTime") return status.wifi;
  if (activityId == "Internet-on-3G" || activityId == "Talk-on-3G") return status.cellular;
  if (activityId == "GPS-Navigation") return status.location;
  if (activityId == "Bluetooth-Audio") return status.bluetooth;
  if (activityId == "OnlineVideo-Playback") return status.wifi || status.cellular;
  return true;
}

// The cast drops the fraction rather than rounding: 600 minutes at level 0.01 and factor 0.8 come
// to 4.8 and give 4.
int StaticListViewController::usableMinutes(int fullTime, float level, float factor) {
  const float atLevel = static_cast<float>(fullTime) * level;
  return static_cast<int>(atLevel * factor);
}

// Valid only for cells from makeCell, which puts a Label in the accessory view; a different
// accessory there would break this cast.
platform::Label& StaticListViewController::timeLabelOf(platform::TableViewCell& cell) {
  return static_cast<platform::Label&>(*cell.accessoryView());
}

std::shared_ptr<platform::TableViewCell> StaticListViewController::makeCell(const platform::Color& color) const {
  auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kCellIdentifier);
  cell->setBackgroundView(
      std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("state_cell_separator.png")));
  cell->setSelectedBackgroundView(
      std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("list_cell_bg_selected.png")));
  cell->setBackgroundColor(platform::Color::clearColor());
  platform::Label& text = *cell->textLabel();
  text.setFont(platform::Font::named("Arial", 14));
  text.setTextColor(color);
  text.setHighlightedTextColor(color);
  text.setBackgroundColor(platform::Color::clearColor());
  auto time = std::make_shared<platform::Label>(platform::Rect(0, 0, 120, 40));
  time->setTag(kStaticListTimeLabelTag);
  // A placeholder text, replaced when fillCell runs on the cell.
  time->setText(platform::localizedString("static_zero_time"));
  time->setTextAlignment(platform::TextAlignment::Right);
  time->setFont(platform::Font::named("Arial", 14));
  time->setTextColor(color);
  time->setHighlightedTextColor(color);
  time->setBackgroundColor(platform::Color::clearColor());
  cell->setAccessoryView(time);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  return cell;
}

// Sets text, image, tag and colours in both branches, because the cell is reused from the previous
// reload and may have held the other state.
void StaticListViewController::fillCell(platform::TableViewCell& cell, const platform::Value& item,
                                        const HistoryDeviceStatus& status, float factor,
                                        const platform::Color& color) const {
  cell.textLabel()->setText(TimeLimitList::displayName(item));
  const platform::Value image = item["Image"];
  cell.imageView()->setImage(image.isText() ? UIImage_Skin::imageForName(image.stringValue()) : nullptr);
  platform::Label& time = timeLabelOf(cell);
  if (!isAvailable(item["Id"].stringValue(), status)) {
    time.setText(platform::localizedString("static_time_itemdisabled"));
    // The tag records availability for onTimerShine: 1 keeps the label out of a shine, 0 lets it
    // take part.
    cell.setTag(1);
  } else {
    const int minutes = usableMinutes(static_cast<int>(item["FullTime"].integerValue()), fBatteryLevel_, factor);
    // Splits the minutes into hours and a remainder, so 240 gives 4 and 0, and 4 gives 0 and 4.
    time.setText(platform::format(platform::localizedString("static_time_format"),
                                  {platform::Value(minutes / 60), platform::Value(minutes % 60)}));
    cell.setTag(0);
  }
  time.setTextColor(color);
  cell.textLabel()->setTextColor(color);
}

// Prepares the whole table as a side effect, so it has to run before the row count and cells are
// asked for. Without a list it reports no sections.
int StaticListViewController::numberOfSectionsInTableView(platform::TableView&) {
  // The row count reads this copy, so a later reloadSetting cannot change it until the table
  // reloads and the cells are made to match.
  arrayCurrentData_ = arrayData_;
  if (!arrayCurrentData_) return 0;
  const platform::Color color = staticListTextColor();
  const platform::Array& items = *arrayCurrentData_;
  while (arrayCell_.size() < items.size()) arrayCell_.push_back(makeCell(color));
  // Read once per reload, so all rows and the shared factor rest on the same status.
  const HistoryDeviceStatus status = staticListDeviceStatus();
  const float factor = timeFactor(status, alpha_);
  for (std::size_t i = 0; i < items.size(); ++i) fillCell(*arrayCell_[i], items[i], status, factor, color);
  return 1;
}

// A tick does nothing without colorOld_, so that is set before the first one. The timer starts
// before the direct call, which shows the first colour without waiting and, given no colours, must
// already be able to stop the timer.
void StaticListViewController::shineWithColors(std::vector<platform::Color> colors, double interval) {
  if (timerShine_.isRunning()) return;
  arrayShineColors_ = std::move(colors);
  nShineCounter_ = 0;
  colorOld_ = staticListTextColor();
  timerShine_.start(interval, true, [this](platform::Timer&) { onTimerShine(); });
  onTimerShine();
}

// Steps 0 to size - 1 show the given colours, and the step after them restores colorOld_ and ends
// the shine. Two colours at 0.5 seconds change at 0 and 0.5 and are restored at 1.0.
void StaticListViewController::onTimerShine() {
  if (!colorOld_) return;
  const std::size_t step = nShineCounter_++;
  const platform::Color color = step < arrayShineColors_.size() ? arrayShineColors_[step] : *colorOld_;
  for (std::size_t i = 1; i < arrayCell_.size(); ++i) {
    if (arrayCell_[i]->tag() == 0) timeLabelOf(*arrayCell_[i]).setTextColor(color);
  }
  if (step >= arrayShineColors_.size()) {
    timerShine_.stop();
    arrayShineColors_.clear();
    colorOld_.reset();
  }
}

int StaticListViewController::numberOfRowsInSection(platform::TableView&, int) {
  return arrayCurrentData_ ? static_cast<int>(arrayCurrentData_->size()) : 0;
}

// Uses the row as an index into the cells filled by the last reload; at() throws if the row has no
// cell.
std::shared_ptr<platform::TableViewCell> StaticListViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
  return arrayCell_.at(static_cast<std::size_t>(path.row));
}

void StaticListViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
}

// The delegate is held weakly, so it is locked for the length of the call and skipped once it has
// gone.
void StaticListViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
  if (std::shared_ptr<StaticListViewDelegate> delegate = delegate_.lock()) delegate->staticListDidEndDragging(*this);
}
