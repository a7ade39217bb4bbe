/*
 * Shows a table of device facts in five sections, from device identity down to hardware details. A
 * load gathers the network, boot and model facts, builds the rows into allDeviceInfo_ and makes
 * one header view per section, matched to it by index. When the table asks for its section count,
 * that list is copied to currentDeviceInfo_, and row counts and cells are read from the copy. A
 * timer runs while the page is on screen. The tab item and two load flags live in process-wide
 * state, so they are shared between instances of this page.
 */
#include "tools/deviceinfo/device_information_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "battery/ports/medal_events_port.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "tools/deviceinfo/device_info_data_source.h"
#include "tools/deviceinfo/device_info_process_state.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/deviceinfo/my_device_table_view_cell.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"

namespace {

// Supplies only the row titles for a device the data source does not know; its values are replaced
// before display.
constexpr const char* kDeviceInfoUnknownFallbackModel = "iPhone3,1";
constexpr const char* kDeviceInfoSkinChange = "skin.notification.didChange";

std::string unknownDeviceValue() { return LanguageCheck::isChinese() ? "未知" : "Unknown"; }

// Builds a plain title and value row. The share stays 0 and the bar image and percent text stay
// empty, as only the share rows use them.
DeviceInfoRow deviceInfoRow(int kind, const char* titleKey, std::string value) {
  return DeviceInfoRow{kind, platform::localizedString(titleKey), std::move(value), 0, {}, {}};
}

// Each fact is a pair: element 0 is the title, element 1 the value. Titles are shown as they come,
// without a string table lookup, because the facts were already picked by language.
void appendFactRows(DeviceInfoSection& section, const platform::Value& rows) {
  for (const platform::Value& row : rows.arrayItems()) {
    section.push_back(DeviceInfoRow{MyDeviceTableViewCell::kValueKind, row[0].stringValue(), row[1].stringValue(), 0, {}, {}});
  }
}

// Every fact row of the fallback model with its value replaced by the unknown text.
platform::Value unknownDeviceFacts(const platform::Value& fallbackLanguageEntry) {
  platform::Value facts = platform::Value(platform::Dictionary());
  // The result must use the same two list names that buildSections reads. A row such as {"Cores",
  // "2"} becomes {"Cores", "Unknown"}.
  for (const char* list : {"CPU", "Hardware"}) {
    platform::Array rows;
    for (const platform::Value& row : fallbackLanguageEntry[list].arrayItems()) {
      rows.push_back(platform::Value::array({row[0], platform::Value(unknownDeviceValue())}));
    }
    facts.set(list, platform::Value(std::move(rows)));
  }
  return facts;
}

// Falls back to the "default" entry when the language has no dictionary of its own, so callers
// need not check for a missing translation.
platform::Value languageEntryOf(const platform::Value& informationByLanguage, const std::string& language) {
  platform::Value entry = informationByLanguage[language];
  return entry.isDictionary() ? entry : informationByLanguage["default"];
}

}  // namespace

DeviceInformationViewController::DeviceInformationViewController() {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kDeviceInfoSkinChange, nullptr, [this](const platform::Notification&) {
        // Both the tab item and the header views take their look when they are created. Dropping
        // the item makes customTabBarItem build a new one, and dropping the view makes the next
        // load run viewDidLoad again, which rebuilds the headers with the new skin's colour.
        DeviceInfoProcessState::shared().tabItem = nullptr;
        if (isViewLoaded()) setView(nullptr);
      }));
}

// The flags outlive this object, so they are cleared here to let the next instance start from a
// fresh state. Pending delayed calls are cancelled because they would otherwise reach a destroyed
// controller.
DeviceInformationViewController::~DeviceInformationViewController() {
  DeviceInfoProcessState& state = DeviceInfoProcessState::shared();
  state.firstLoadDone = false;
  state.refreshGateOpen = false;
  platform::cancelPerformRequests(this);
}

std::shared_ptr<KTabBarItem> DeviceInformationViewController::customTabBarItem() {
  // This must stay a reference: the assignment below then stores the new item in the shared state,
  // and later calls return that same item until a skin change clears it.
  auto& item = DeviceInfoProcessState::shared().tabItem;
  if (!item) {
    item = KTabBarItem::createWithTitle(platform::localizedString("detail_title"), "tab_icon_system.png",
                                        "tab_icon_system_selected.png");
  }
  return item;
}

// The table itself is the controller's view. The casts of view() and viewIfLoaded() to TableView
// elsewhere in this class depend on that.
void DeviceInformationViewController::loadView() {
  auto table = std::make_shared<platform::TableView>(common::frameRect(), platform::TableViewStyle::Plain);
  setView(table);
}

void DeviceInformationViewController::viewDidLoad() {
  setTitle(platform::localizedString("detail_device_infomation"));
  tabBarItem().setTitle(platform::localizedString("detail_title"));
  auto table = std::static_pointer_cast<platform::TableView>(view());
  // shared_from_this requires that a shared_ptr already owns the controller, so this setup cannot
  // move to the constructor.
  auto self = std::dynamic_pointer_cast<DeviceInformationViewController>(shared_from_this());
  table->setDataSource(self);
  table->setDelegate(self);
  table->setAllowsSelection(false);
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setSeparatorColor(platform::Color::blackColor());
  table->setShowsVerticalScrollIndicator(false);
  auto background = std::make_shared<platform::View>(table->bounds());
  background->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  table->setBackgroundView(background);
  table->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  // Runs after the data source and delegate are set, because the load ends by reloading the table.
  delayLoad();
  platform::addGestureRecognizer(*table, UtilityHelper::swipLeft(this, "swipeRight", [this](platform::GestureRecognizer&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  }));
}

void DeviceInformationViewController::viewWillAppear(bool) {
  delayLoad();
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionSystem);
  common::setWordShadowAndColor(view().get(), platform::Size(0, 1), platform::Color::fromWhite(0, 0.5));
}

void DeviceInformationViewController::viewDidAppear(bool) {
  startTimer(true);
  CvnApp::currentApp().logEvent("view.deviceinfo");
  kGATracker::sharedTracker().trackPageview("设备信息展示");
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.deviceinfo");
}

void DeviceInformationViewController::viewDidDisappear(bool) {
  startTimer(false);
  // viewIfLoaded does not create a view just to tidy it up; after a skin change there may be none,
  // and the cast then gives null.
  if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
    UIScrollView_CvnExtension::resignScrollToTopView(*table);
  }
}

void DeviceInformationViewController::startTimer(bool start) {
  // Starting is skipped while the timer runs, so repeated appearances do not restart its interval.
  // The callback holds a bare this pointer, so the timer must not outlive the controller.
  if (start && !timer_.isRunning()) {
    timer_.start(kRefreshInterval, true, [this](platform::Timer&) { refreshState(); });
  } else if (!start) {
    timer_.stop();
  }
}

// Returns the facts for the model in the app's language. The three checks only log and do not
// return early, so one bad entry can produce more than one event. A missing language is logged
// even when the "default" entry then serves.
platform::Value DeviceInformationViewController::languageEntry(const std::string& model) {
  CvnApp& app = CvnApp::currentApp();
  DeviceInfoDataSource& source = DeviceInfoDataSource::sharedSingleton();
  const platform::Value entry = source.getDeviceInfoWithDeviceModel(model);
  if (!entry.isDictionary()) {
    app.logEvent("deviceinformation.unknowndevice", platform::Value::dictionary({{"devicemodel", model}}));
  }
  const platform::Value information = entry["DeviceInformation"];
  if (!information.isDictionary()) {
    app.logEvent("deviceinformation.keynotfound",
                 platform::Value::dictionary({{"devicemodel", model}, {"thekey", "DeviceInformation"}}));
  }
  const std::string language = app.currentLanguage();
  if (!information[language].isDictionary()) {
    app.logEvent("deviceinformation.languagenotfound",
                 platform::Value::dictionary({{"devicemodel", model}, {"thelanguage", language}}));
  }
  // isUnkownDevice takes no model argument, so it is asked only after the lookup for this model
  // above. For an unknown device the fallback model's titles are kept and its values replaced.
  if (source.isUnkownDevice()) {
    const platform::Value fallback = source.boudleDeviceInfoByModel(kDeviceInfoUnknownFallbackModel);
    return unknownDeviceFacts(languageEntryOf(fallback["DeviceInformation"], language));
  }
  return languageEntryOf(information, language);
}

// Despite its name this runs synchronously. It is called from viewDidLoad and again on each
// viewWillAppear, so it has to be repeatable: sections are replaced and headers cleared rather
// than added to.
void DeviceInformationViewController::delayLoad() {
  isLoading_ = true;
  // The load reads the processor too (for share rows the table never shows), so the first figure
  // measures the load from here.
  DeviceReadings::getCPUInfo();
  const std::string model = CvnApp::currentApp().deviceModel();
  const platform::Value facts = languageEntry(model);
  const platform::Value entry = DeviceInfoDataSource::sharedSingleton().getDeviceInfoWithDeviceModel(model);
  // A model without a text name is shown by its raw model identifier.
  const std::string modelName = entry["Name"].isText() ? entry["Name"].text() : model;
  allDeviceInfo_ = buildSections(facts, modelName);
  hasDeviceInfo_ = true;
  // Without this, each visit would append another five headers.
  allHeaderView_.clear();
  // The order of these titles must match the section indexes filled in buildSections, since table
  // and headers are joined by index alone.
  for (const char* title : {"device_info_title", "device_info_wifi_network", "device_info_cell_network",
                            "device_info_system_runtime_title", "device_info_harware_model"}) {
    allHeaderView_.push_back(sectionHeaderView(platform::localizedString(title)));
  }
  isLoading_ = false;
  configHeaderView();
  // Nothing else makes the table ask for its rows again while the page lives: without the reload a
  // return would show the rows of the first visit.
  if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) table->reloadData();
}

// Fills five sections at fixed indexes. A section may be left empty, but it must not be removed,
// or the later ones would appear under the wrong header.
std::vector<DeviceInfoSection> DeviceInformationViewController::buildSections(const platform::Value& facts,
                                                                             const std::string& modelName) {
  const platform::Device& device = platform::Device::current();
  const platform::Dictionary network = DeviceReadings::getNetworkInfo();
  auto text = [&](const char* key) {
    auto found = network.find(key);
    // A reading that is absent from the dictionary becomes an empty value, so its row is still
    // shown.
    return found == network.end() ? std::string() : found->second.stringValue();
  };
  const int first = MyDeviceTableViewCell::kFirstSectionKind;
  const int value = MyDeviceTableViewCell::kValueKind;
  std::vector<DeviceInfoSection> sections(5);
  sections[0] = {deviceInfoRow(first, "device_info_model", modelName),
                 deviceInfoRow(first, "device_info_system_version", device.systemVersion()),
                 deviceInfoRow(first, "device_info_name", device.name())};
  // On iOS 7 the system no longer gives apps the real Wi-Fi hardware address, so the row is left
  // out.
  if (!common::isIos7()) sections[1].push_back(deviceInfoRow(value, "device_info_wifi_mac_add", text(DeviceReadings::kWifiMacAddressKey)));
  sections[1].push_back(deviceInfoRow(value, "device_info_wifi_ip_add", text(DeviceReadings::kWifiAddressKey)));
  // The comparison is made on translated text, so the carrier reading has to use this same string
  // for the row to be hidden. A missing carrier gives an empty string, which is not hidden by
  // that.
  if (text(DeviceReadings::kCarrierKey) != platform::localizedString("device_info_no_network")) {
    sections[2].push_back(deviceInfoRow(value, "device_info_cell_carrier", text(DeviceReadings::kCarrierKey)));
  }
  sections[2].push_back(deviceInfoRow(value, "device_info_cell_ip", text(DeviceReadings::kCellularAddressKey)));
  // Both time rows depend on this one reading. If it is absent they stay in place and show the
  // unknown text.
  const std::optional<std::int64_t> boot = DeviceReadings::bootTime();
  const std::string unknown = unknownDeviceValue();
  sections[3] = {deviceInfoRow(value, "device_info_system_boottime", boot ? DeviceReadings::bootTimeText(*boot) : unknown),
                 deviceInfoRow(value, "device_info_system_runtime",
                               boot ? DeviceReadings::runningTimeText(*boot, platform::nowSince1970()) : unknown)};
  appendFactRows(sections[4], facts["CPU"]);
  appendFactRows(sections[4], facts["Hardware"]);
  return sections;
}

std::shared_ptr<platform::View> DeviceInformationViewController::sectionHeaderView(const std::string& title) const {
  auto header = std::make_shared<platform::View>(platform::Rect(-20, 0, 360, 25));
  header->setBackgroundColor(platform::Color::clearColor());
  auto background = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 360, 30));
  background->setImage(platform::Image::named("title_bg_320.png"));
  header->addSubview(background);
  auto label = std::make_shared<platform::Label>(platform::Rect(15, 5.7, 305, 19));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::boldSystemFont(16));
  // The skin may define no colour for this key; the fixed green is used then.
  label->setTextColor(SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_DEVICEINFO_DeviceLabel"))
                          .value_or(platform::Color::fromRGB255(161, 227, 1)));
  label->setText(title);
  header->addSubview(label);
  return header;
}

int DeviceInformationViewController::numberOfSectionsInTableView(platform::TableView&) {
  // Takes the snapshot that the other table callbacks read. Later changes to allDeviceInfo_
  // therefore reach the screen only when the table asks for its section count again, which keeps
  // row counts and cells consistent with each other.
  if (hasDeviceInfo_) currentDeviceInfo_ = allDeviceInfo_;
  return static_cast<int>(currentDeviceInfo_.size());
}

int DeviceInformationViewController::numberOfRowsInSection(platform::TableView&, int section) {
  // An index past the snapshot counts as an empty section instead of reading out of range.
  return section < static_cast<int>(currentDeviceInfo_.size()) ? static_cast<int>(currentDeviceInfo_[section].size()) : 0;
}

std::shared_ptr<platform::TableViewCell> DeviceInformationViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  // at() throws on a bad index, so the path must come from the counts given above.
  const DeviceInfoRow& row = currentDeviceInfo_.at(path.section).at(path.row);
  // The kind is part of the identifier, so a recycled cell was always built for the same kind of
  // row.
  const std::string identifier = "DeviceInfoTableViewCell_" + std::to_string(row.kind);
  auto cell = std::dynamic_pointer_cast<MyDeviceTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = std::make_shared<MyDeviceTableViewCell>(row.kind, identifier);
  cell->setTitleAndValue(row.title, row.value);
  // Only cells of the two share kinds are given a bar and a percent text.
  if (row.kind == MyDeviceTableViewCell::kProcessorShareKind || row.kind == MyDeviceTableViewCell::kMemoryShareKind) {
    cell->setBar(row.share, row.barImage);
    cell->setPercent(row.percentText);
  }
  return cell;
}

std::shared_ptr<platform::View> DeviceInformationViewController::viewForHeaderInSection(platform::TableView&, int section) {
  return section < static_cast<int>(allHeaderView_.size()) ? allHeaderView_[section] : nullptr;
}

// Selection is turned off in viewDidLoad; should a tap still arrive here, the highlight is removed
// at once.
void DeviceInformationViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
}

// The percentage goes in the value text, so percentText stays empty.
DeviceInfoSection DeviceInformationViewController::processorRows(const CpuReading& reading, bool withSystemShare) {
  const auto row = [](const char* key, double share, const char* image) {
    return DeviceInfoRow{MyDeviceTableViewCell::kProcessorShareKind, platform::localizedString(key),
                         processorShareText(share), share, image, {}};
  };
  DeviceInfoSection rows{row("device_info_user", reading.user, "orange.png"), row("device_info_idle", reading.idle, "gray.png")};
  if (withSystemShare) rows.push_back(row("device_info_system", reading.system, "blue.png"));
  return rows;
}

// Shares are fractions of 1. A whole, non-zero share is printed by adding two zeros, so 1 gives
// "100%" without a decimal. Others keep one decimal: 0.256 gives "25.6%", and 0 gives "0.0%".
std::string DeviceInformationViewController::processorShareText(double share) {
  if (share != 0 && share == std::floor(share)) {
    return platform::format("%d00%%", {platform::Value(static_cast<int>(share))});
  }
  return platform::format("%.1f%%", {platform::Value(share * 100)});
}

DeviceInfoSection DeviceInformationViewController::memoryRows(const MemoryReading& reading) {
  const auto row = [&reading](const char* key, double share, const char* image) {
    // The casts cut off rather than round. With a total of 1073741824 and a share of 0.25 the row
    // reads "256MB" and "25%"; a share of 0.999 reads "99%". The five percentages can therefore
    // add up to less than 100.
    const int megabytes = static_cast<int>(share * reading.total / 1024 / 1024);
    return DeviceInfoRow{MyDeviceTableViewCell::kMemoryShareKind, platform::localizedString(key),
                         platform::format("%dMB", {platform::Value(megabytes)}), share, image,
                         platform::format("%d%%", {platform::Value(static_cast<int>(share * 100))})};
  };
  return {row("device_info_memory_wired", reading.wired, "purple.png"),
          row("device_info_memory_active", reading.active, "orange.png"),
          row("device_info_memory_inactive", reading.inactive, "green.png"),
          row("device_info_memory_other", reading.other, "blue.png"),
          row("device_info_memory_free", reading.free, "gray.png")};
}

// Grows the list with empty sections when needed, so index 2 on an empty list leaves three
// sections, the first two empty.
void DeviceInformationViewController::placeSection(std::size_t index, DeviceInfoSection rows) {
  if (allDeviceInfo_.size() <= index) allDeviceInfo_.resize(index + 1);
  allDeviceInfo_[index] = std::move(rows);
}

void DeviceInformationViewController::refreshCPUInfo() {
  std::optional<CpuReading> reading = DeviceReadings::getCPUInfo();
  // A failed reading keeps the previous rows and skips the reload.
  if (!reading) return;
  placeSection(1, processorRows(*reading, !common::isIos5Later()));
  reloadCpuProcess();
}

void DeviceInformationViewController::refreshMemoryInfo() {
  std::optional<MemoryReading> reading = DeviceReadings::getMemoryInfo();
  if (!reading) return;
  placeSection(2, memoryRows(*reading));
  reloadMemoryProcess();
}

void DeviceInformationViewController::reloadCpuProcess() {
  if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) table->reloadData();
}

void DeviceInformationViewController::reloadMemoryProcess() { reloadCpuProcess(); }

void DeviceInformationViewController::switchToClearTab() {
  // The back item is requested before the switch, so the page already has it when its tab comes
  // up. Without a current page the switch still happens.
  if (auto page = NewMemoryCleaningViewController::currentClearViewController()) page->setIsShowBackItem(true);
  AppTabBar::switchTo("clear");
}

void DeviceInformationViewController::switchToStorageTab() {
  // Before iOS 5 this does nothing, not even the tab switch.
  if (!common::isIos5Later()) return;
  if (auto page = StorageCleanViewController::currentStorageViewController()) page->setIsShowBackButton(true);
  AppTabBar::switchTo("storage");
}
