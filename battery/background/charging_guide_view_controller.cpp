/*
 * Turns the problem bits of the device into groups of steps and shows them as table sections.
 * refreshData fills items_, which the table's data source methods and the table header read, so it
 * has to run before the header is built or the table reloaded. That happens when the view loads
 * and again on return to the foreground, when the person may have changed a setting. On a memory
 * warning an off-screen view is given up together with its table and steps.
 */
#include "battery/background/charging_guide_view_controller.h"

#include "battery/background/charging_guide_utility.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

namespace {

using platform::Rect;

// All pictures are 35 points high, so only the width is passed. Width 0 goes with an empty image
// name and lets the cell use the full row for text. The header text starts empty, and the group
// functions set it on their first step.
ChargingGuideItem chargingGuideStep(const char* titleKey, std::string imageName, double width) {
  return {platform::localizedString(titleKey), std::move(imageName), {width, 35}, {}};
}

std::vector<ChargingGuideItem> backgroundRefreshSteps() {
  std::vector<ChargingGuideItem> steps = {chargingGuideStep("cg_system_settings", "cg_system_settings.png", 35),
                                          chargingGuideStep("cg_system_general", "cg_system_general.png", 35),
                                          chargingGuideStep("cg_background_refresh", "", 0),
                                          chargingGuideStep("cg_open_background_refresh", "cg_corvane_icon.png", 35)};
  // viewForHeaderInSection takes the section title from the first step, so the title has to move
  // along if another step is put in front.
  steps.front().headerText = platform::localizedString("cg_open_corvane_background_refresh");
  return steps;
}

// Sound and alert share the way through the settings and differ only in the last steps, so both
// problems give one group: 3 steps plus one for each bit. The caller makes sure at least one bit
// is set; with neither, the title would be the one for alerts.
std::vector<ChargingGuideItem> notificationSteps(int problems) {
  const bool sound = (problems & ChargingGuideUtility::kRemotePushSound) != 0;
  const bool alert = (problems & ChargingGuideUtility::kRemotePushAlert) != 0;
  std::vector<ChargingGuideItem> steps = {chargingGuideStep("cg_system_settings", "cg_system_settings.png", 35),
                                          chargingGuideStep("cg_message_center", "cg_message_center.png", 35),
                                          chargingGuideStep("cg_select_corvane", "cg_corvane_icon.png", 35)};
  if (sound) {
    steps.push_back(chargingGuideStep("cg_open_push_sound", ChargingGuideViewController::configRemoteSoundImageName(), 137.5));
  }
  if (alert) {
    steps.push_back(chargingGuideStep("cg_open_push_alert", ChargingGuideViewController::configRemoteAlertImageName(), 137.5));
  }
  const char* header = sound && alert ? "cg_open_corvane_remote_push_sound_and_alert"
                                      : (sound ? "cg_open_corvane_remote_push_sound" : "cg_open_corvane_remote_push_alert");
  steps.front().headerText = platform::localizedString(header);
  return steps;
}

std::vector<ChargingGuideItem> noDisturbingSteps() {
  std::vector<ChargingGuideItem> steps = {chargingGuideStep("cg_system_settings", "cg_system_settings.png", 35),
                                          chargingGuideStep("cg_no_disturbing", "cg_no_disturbing.png", 35)};
  steps.front().headerText = platform::localizedString("cg_close_no_disturbing");
  return steps;
}

// Zero lines lets the text wrap as far as it needs. The label has no frame yet, because the caller
// measures the text first.
std::shared_ptr<platform::Label> chargingGuideHeaderLabel(const std::string& text) {
  auto label = std::make_shared<platform::Label>();
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(platform::Font::systemFont(14));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(text);
  return label;
}

// By the interface language: simplified Chinese, English, Japanese, traditional Chinese, else the
// first.
std::string chargingGuideImageByLanguage(const char* stem) {
  const char* suffix = "simplified";
  if (LanguageCheck::isSimplifiedChinese()) suffix = "simplified";
  else if (LanguageCheck::isEnglish()) suffix = "english";
  else if (LanguageCheck::isJanpanese()) suffix = "japanese";
  else if (LanguageCheck::isTraditionalChinese()) suffix = "traditional";
  return std::string(stem) + suffix + ".png";
}

}  // namespace

ChargingGuideViewController::ChargingGuideViewController() {
  setTitle(platform::localizedString("cg_banner_title"));
  setHidesBottomBarWhenPushed(true);
  // The callback holds a bare pointer to this object. That works because the subscription is kept
  // in observations_ and ends with the object.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillEnterForegroundNotification, nullptr,
      [this](const platform::Notification&) { applicationWillEnterForeground(); }));
}

ChargingGuideViewController::~ChargingGuideViewController() = default;

// The steps are read first because the header built below depends on whether there are any.
void ChargingGuideViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  refreshData();
  theTableView_ = std::make_shared<platform::TableView>(view()->bounds(), platform::TableViewStyle::Plain);
  theTableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  theTableView_->setBackgroundColor(platform::Color::clearColor());
  theTableView_->setBackgroundView(nullptr);
  theTableView_->setSeparatorColor(platform::Color::clearColor());
  theTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // theTableView_ is already set here, so the all-set picture is centred in the table's bounds.
  theTableView_->setTableHeaderView(createTableHeaderView());
  // Needs the object to be owned by a shared_ptr, so it cannot move into the constructor. The
  // table gets weak pointers, since the controller owns the table and strong ones would keep both
  // alive.
  auto self = std::static_pointer_cast<ChargingGuideViewController>(shared_from_this());
  theTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  theTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(theTableView_);
  if (auto navigation = navigationController()) navigation->navigationBar().setClipsToBounds(true);
}

// The notification can arrive before the view has loaded or after it was given up. Then only the
// steps are refreshed, and viewDidLoad builds the table from a fresh reading. With a table, the
// header is replaced too, because it changes between the paragraphs and the all-set picture.
void ChargingGuideViewController::applicationWillEnterForeground() {
  refreshData();
  if (!theTableView_) return;
  theTableView_->setTableHeaderView(createTableHeaderView());
  theTableView_->reloadData();
}

// The order of the tests is the order of the sections. Problems 15 gives three groups, 6 gives a
// single notification group with five steps, and 0 gives none, which selects the all-set picture.
std::vector<std::vector<ChargingGuideItem>> ChargingGuideViewController::itemsForProblems(int problems) {
  std::vector<std::vector<ChargingGuideItem>> groups;
  if (problems & ChargingGuideUtility::kBackgroundRefresh) groups.push_back(backgroundRefreshSteps());
  if (problems & (ChargingGuideUtility::kRemotePushSound | ChargingGuideUtility::kRemotePushAlert)) {
    groups.push_back(notificationSteps(problems));
  }
  if (problems & ChargingGuideUtility::kNoDisturbing) groups.push_back(noDisturbingSteps());
  return groups;
}

void ChargingGuideViewController::refreshData() { items_ = itemsForProblems(ChargingGuideUtility::getChargingBellRemind()); }

std::shared_ptr<platform::View> ChargingGuideViewController::createTableHeaderView() {
  if (items_.empty()) {
    // The header fills the whole table, so the picture sits in the middle of the screen area. In
    // bounds of 320 by 480 its corner is at 110, 202.
    const Rect bounds = theTableView_ ? theTableView_->bounds() : view()->bounds();
    auto header = std::make_shared<platform::View>(bounds);
    auto image = std::make_shared<platform::ImageView>(
        Rect((bounds.size.width - 100) / 2, (bounds.size.height - 76) / 2, 100, 76));
    image->setImage(platform::Image::named(configSuccessImageName()));
    header->addSubview(image);
    return header;
  }
  auto first = chargingGuideHeaderLabel(platform::localizedString("cg_header_title_first"));
  auto second = chargingGuideHeaderLabel(platform::localizedString("cg_header_title_second"));
  // Measured at the width of 300 points that the labels get below, so that the heights fit the
  // wrapped text.
  const double h1 = platform::measureText(first->text(), first->font(), {300, 300}).height;
  const double h2 = platform::measureText(second->text(), second->font(), {300, 300}).height;
  // With heights of 34 and 51 the header is 105 high: the first text runs from 10 to 44, the
  // second from 44 to 95, and 10 points stay free below.
  auto header = std::make_shared<platform::View>(Rect(0, 0, 320, h1 + 10 + h2 + 10));
  first->setFrame(Rect(10, 10, 300, h1));
  second->setFrame(Rect(10, h1 + 10, 300, h2));
  header->addSubview(first);
  header->addSubview(second);
  return header;
}

std::string ChargingGuideViewController::configRemoteSoundImageName() { return chargingGuideImageByLanguage("cg_remote_sound_"); }

std::string ChargingGuideViewController::configSuccessImageName() { return chargingGuideImageByLanguage("cg_setting_success_"); }

// Unlike the sound picture, this one has a single Chinese variant, which also serves the remaining
// languages.
std::string ChargingGuideViewController::configRemoteAlertImageName() {
  if (LanguageCheck::isChinese()) return "cg_remote_alert_chinese.png";
  if (LanguageCheck::isEnglish()) return "cg_remote_alert_english.png";
  if (LanguageCheck::isJanpanese()) return "cg_remote_alert_japanese.png";
  return "cg_remote_alert_chinese.png";
}

int ChargingGuideViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(items_.size());
}

int ChargingGuideViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(items_.size())) return 0;
  return static_cast<int>(items_[section].size());
}

std::shared_ptr<platform::TableViewCell> ChargingGuideViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ChargingGuideViewCell>(
      table.dequeueReusableCellWithIdentifier(ChargingGuideViewCell::kIdentifier));
  // Empty when the table has no cell to reuse, or when the one it returns is of another class.
  if (!cell) {
    cell = std::make_shared<ChargingGuideViewCell>(platform::TableViewCellStyle::Default,
                                                   ChargingGuideViewCell::kIdentifier);
  }
  // The indices are not checked here. They hold as long as the table asks within the counts
  // reported above, so a change of items_ has to be followed by reloadData.
  const ChargingGuideItem& item = items_[path.section][path.row];
  cell->layoutWidget(platform::Value::dictionary(
      {{ChargingGuideViewCell::kTitleKey, item.titleText},
       {ChargingGuideViewCell::kImageNameKey, item.imageName},
       {ChargingGuideViewCell::kImageSizeKey,
        platform::Value::dictionary({{"width", item.imageSize.width}, {"height", item.imageSize.height}})}}));
  return cell;
}

std::shared_ptr<platform::View> ChargingGuideViewController::viewForHeaderInSection(platform::TableView&, int section) {
  auto header = std::make_shared<platform::View>(Rect(0, 5, 320, 20));
  header->setBackgroundColor(platform::Color::fromRGB255(38, 40, 46));
  auto label = std::make_shared<platform::Label>(Rect(10, 5, 300, 20));
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::named("Arial", 16));
  label->setTextColor(platform::Color::fromRGB255(161, 227, 1));
  // A section without steps still gets its header bar, only without text.
  if (section >= 0 && section < static_cast<int>(items_.size()) && !items_[section].empty()) {
    label->setText(items_[section].front().headerText);
  }
  header->addSubview(label);
  return header;
}

void ChargingGuideViewController::didReceiveMemoryWarning() {
  // A view that sits in a window is kept, as the person may be looking at it. The loaded check
  // comes first because viewIfLoaded has nothing to point to otherwise.
  if (isViewLoaded() && !viewIfLoaded()->window()) {
    // Runs before the view is dropped, so that the table is detached while its parent still
    // exists. The next load goes through viewDidLoad and rebuilds both table and steps.
    handleMemoryWarning();
    setView(nullptr);
  }
  platform::ViewController::didReceiveMemoryWarning();
}

void ChargingGuideViewController::handleMemoryWarning() {
  if (!theTableView_) return;
  // The table loses its data source before items_ is emptied, so it cannot ask for rows that are
  // gone. Resetting the pointer also makes applicationWillEnterForeground stop after refreshing
  // the steps.
  theTableView_->setDataSource({});
  theTableView_->setDelegate({});
  theTableView_->removeFromSuperview();
  theTableView_.reset();
  items_.clear();
}
