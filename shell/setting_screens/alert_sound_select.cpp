/*
 * Shows the list of alarm sounds and stores the one the user touches. The list is read from a
 * bundled property list, loses the entries that the running system version cannot play, and then
 * feeds the table rows. The stored file name in the application settings decides which row is
 * marked when a cell is built. A touch moves the mark on the cells present, stores the new file,
 * tells the delegate the sound's name and plays it.
 */
#include "shell/setting_screens/alert_sound_select.h"

#include <algorithm>
#include <cctype>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/k_switch.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// The files a system version cannot play, by the beginning of its version text.
bool alertSoundDroppedOn(const std::string& file, const std::string& version) {
  // The text's beginning picks the version and the number only bounds it. On 4.2 the files "1016"
  // and "1020" to "1036" are dropped, so "1025" goes and "1037" stays; on 4.3 only "1016" is
  // dropped.
  const double number = platform::textDoubleValue(version);
  std::string lowered = file;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (number <= 4.3 && version.rfind("4.2", 0) == 0) {
    if (lowered == "1016") return true;
    const double id = platform::textDoubleValue(lowered);
    // The length test keeps longer names that merely begin with such a number out of the range
    // check.
    return lowered.size() == 4 && id >= 1020 && id <= 1036;
  }
  return number <= 4.4 && version.rfind("4.3", 0) == 0 && lowered == "1016";
}

}  // namespace

std::shared_ptr<AlertSoundSelect> AlertSoundSelect::create() {
  auto page = std::make_shared<AlertSoundSelect>();
  page->setTitle(platform::localizedString("choose_alert_sound"));
  return page;
}

// A missing file or a root that is no array gives an empty list, so the page opens without sounds
// instead of failing.
platform::Array AlertSoundSelect::soundList() {
  const std::string path = platform::Resources::pathForResource("alarmsound", "plist");
  if (path.empty()) return {};
  const Value list = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  return list.isArray() ? list.arrayItems() : platform::Array{};
}

// Collects the entries to keep in their old order and then replaces the list, so nothing is erased
// while it is being walked.
void AlertSoundSelect::filterAudioWithIosVersion() {
  const std::string version = CvnApp::currentApp().systemVersion();
  platform::Array kept;
  for (const Value& entry : arrayAudioList_) {
    if (!alertSoundDroppedOn(entry["file"].text(), version)) kept.push_back(entry);
  }
  arrayAudioList_ = std::move(kept);
}

// The list is read and filtered before the table is added, because the table asks this page for
// its rows. The two pointers handed over share ownership with the page, which therefore has to be
// held by a shared_ptr already, as create() does.
void AlertSoundSelect::viewDidLoad() {
  arrayAudioList_ = soundList();
  filterAudioWithIosVersion();
  auto self = std::static_pointer_cast<AlertSoundSelect>(shared_from_this());
  tableView_ = SettingViewHelper::addSlateTable(*view(), std::shared_ptr<platform::TableViewDataSource>(self, self.get()),
                                                std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  addBackButton();
}

void AlertSoundSelect::addBackButton() {
  auto back = std::make_shared<platform::Button>(Rect(0, 0, 58, 30), platform::ButtonType::Custom);
  const std::pair<const char*, platform::ControlStates> images[] = {
      {"kNavigationButtonBackward.png", platform::ControlState::kNormal},
      {"kNavigationButtonBackward_selected.png", platform::ControlState::kHighlighted}};
  for (const auto& [name, state] : images) {
    // A skin without the image leaves that state of the button without a background; the title is
    // still set.
    if (auto image = UIImage_Skin::imageForName(name)) back->setBackgroundImage(image->stretchable(10, 15), state);
  }
  back->setTitle(" " + platform::localizedString("setting"), platform::ControlState::kNormal);
  back->setTitleEdgeInsets(platform::EdgeInsets{0, 6, 0, 0});
  back->titleLabel().setFont(platform::Font::systemFont(14));
  back->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
  // The page holds the button through its navigation item, so a strong reference in the closure
  // would keep the page alive in a circle.
  std::weak_ptr<AlertSoundSelect> weak = std::static_pointer_cast<AlertSoundSelect>(shared_from_this());
  back->addTarget(
      shared_from_this(), "backButtonDidClicked:",
      [weak](platform::Control&) {
        if (auto page = weak.lock()) page->backButtonDidClicked();
      },
      platform::ControlEvent::kTouchUpInside);
  navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withCustomView(back));
}

void AlertSoundSelect::backButtonDidClicked() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

std::shared_ptr<platform::TableViewCell> AlertSoundSelect::cellForRowAtIndexPath(platform::TableView&,
                                                                                 const platform::IndexPath& path) {
  // A row past the end of the list gets an empty entry instead of reading beyond the array.
  const Value entry = path.row < static_cast<int>(arrayAudioList_.size()) ? arrayAudioList_[path.row] : Value();
  // A new cell is made on each request, so its mark comes from the stored setting and not from an
  // earlier setMark call.
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, "AlertSoundSelectCell");
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setCanHightBackground(true);
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  cell->textLabel()->setBackgroundColor(Color::clearColor());
  cell->textLabel()->setTextColor(SettingViewHelper::cellTextColor().value_or(Color::whiteColor()));
  cell->textLabel()->setText(entry["name"].text());
  const bool stored = entry["file"].text() == CAppSetting::sharedInstance().strAlarmSoundFile();
  auto mark = std::make_shared<platform::ImageView>(
      UIImage_Skin::imageForName(stored ? "checkbox_yes.png" : "checkbox_no.png"));
  mark->setFrame(Rect(0, 0, 17, 18));
  cell->setAccessoryView(mark);
  return cell;
}

// Changes a row that currently has a cell. A row without one is skipped, since
// cellForRowAtIndexPath picks the right mark when it builds the cell.
void AlertSoundSelect::setMark(platform::TableView& table, int row, const char* image) {
  std::shared_ptr<platform::TableViewCell> cell = table.cellForRowAtIndexPath({0, row});
  if (!cell) return;
  if (auto mark = std::dynamic_pointer_cast<platform::ImageView>(cell->accessoryView())) {
    mark->setImage(UIImage_Skin::imageForName(image));
  }
}

void AlertSoundSelect::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || path.row >= static_cast<int>(arrayAudioList_.size())) return;
  CAppSetting& setting = CAppSetting::sharedInstance();
  // A copy taken before the setting changes; the loop below needs the old file name to find the
  // rows to unmark.
  const std::string stored = setting.strAlarmSoundFile();
  const Value touched = arrayAudioList_[path.row];
  if (touched["file"].text() == stored) {
    // Touching the chosen sound again just plays it: nothing is stored and the delegate is not
    // told.
    CvnApp::currentApp().playAudioWithFileName(stored);
    return;
  }
  // Goes through the whole list without stopping at the first match, so entries that share the old
  // file are each unmarked. The touched row is marked after the loop.
  for (int row = 0; row < static_cast<int>(arrayAudioList_.size()); ++row) {
    if (arrayAudioList_[row]["file"].text() == stored) setMark(table, row, "screensafe_color_cell_unselected.png");
  }
  setMark(table, path.row, "screensafe_color_cell_selected.png");
  // Stored before the delegate is called, so a listener that reads the setting already finds the
  // new file.
  setting.setStrAlarmSoundFile(touched["file"].text());
  if (auto listener = delegate()) listener->userSelectedAlarmName(touched["name"].text());
  CvnApp::currentApp().playAudioWithFileName(setting.strAlarmSoundFile());
}
