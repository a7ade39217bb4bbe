/*
 * Shows apps grouped by day, one table section for each loaded day, under a banner whose entries
 * open an album or an app. Requests go to the shared DataSource and come back through dataSource,
 * which stores a day in days_ or the banner in banner_ and then refreshes the views. date_ is the
 * day reached and reloading_ marks a day request under way; together they decide when the
 * load-more row asks for the next day. The data outlives the views, so an answer may arrive with
 * no view loaded. It also unpacks the keyword archive.
 */
#include "market/screens/older/xsmf_view_controller.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "market/data/catalogue/market_app_record.h"
#include "market/data/outside/market_reports.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/older/album_list_detail_view_controller.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/older/market_paged_list_view_controller.h"
#include "market/screens/older/older_market_list_frame.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/codec/zip_reader.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_animation.h"
#include "shell/tabs/app_tab_bar.h"

using platform::Rect;
using platform::Value;

namespace {

// Ids go through the same idText as the ids of the rows, because the two are later compared as
// strings. A value that is no array gives an empty list.
std::vector<std::string> xsmfIdsOf(const Value& ids) {
  std::vector<std::string> texts;
  if (const platform::Array* items = ids.asArray()) {
    for (const Value& id : *items) texts.push_back(market_record::idText(id));
  }
  return texts;
}

// Answers a reference, not a copy: into the day, or to a static empty array when the day has no
// list. Callers must not keep it past a change of days_.
const platform::Array& xsmfAppsOf(const Value& day) {
  static const platform::Array kNone;
  const platform::Array* apps = day["data"].asArray();
  return apps ? *apps : kNone;
}

std::shared_ptr<platform::Label> xsmfHeaderLabel(const Rect& frame, const std::string& text, platform::TextAlignment align) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setText(text);
  label->setFont(platform::Font::boldSystemFont(16));
  label->setTextColor(SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_XSMF_header"))
                          .value_or(platform::Color::whiteColor()));
  label->setHighlightedTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setOpaque(false);
  label->setTextAlignment(align);
  return label;
}

// As a light update's package, no file of the archive replaces, or goes into, a place the program
// keeps (platform::keptPlaces); the suggestion list goes in only as its own store takes it.
void placeKeywordArchiveFile(const std::filesystem::path& file, const std::string& name, const std::string& documents) {
  const std::string target = documents + "/" + name;
  if (name == XSMFViewController::kSuggestionListName) {
    if (!AppItemDataSource::installSuggestionList(file.string())) {
      platform::log("market", "keyword archive's suggestion list is no list of apps");
    }
    return;
  }
  if (const std::optional<std::string> kept = platform::keptPlaceMetBy(target)) {
    platform::log("market", "keyword archive's " + name + " not unpacked over a place the program keeps, " + *kept);
    return;
  }
  platform::files::remove(target);
  if (!platform::files::createDirectories(std::filesystem::path(target).parent_path().string()) ||
      !platform::files::move(file.string(), target)) {
    platform::log("market", "keyword archive's " + name + " cannot be stored");
  }
}

void placeKeywordArchiveFiles(const std::string& folder, const std::string& documents) {
  namespace fs = std::filesystem;
  // The whole tree is listed before anything is placed, because placing moves files out of the
  // folders the iterator would still be walking.
  std::vector<fs::path> files;
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
       entry.increment(error)) {
    if (entry->is_regular_file()) files.push_back(entry->path());
  }
  // The path inside the folder becomes the path inside Documents: folder/a/b.txt is placed as
  // a/b.txt.
  for (const fs::path& file : files) placeKeywordArchiveFile(file, file.lexically_relative(folder).string(), documents);
}

}  // namespace

// Make pages here, not with the bare constructor: registering needs a shared owner, which does not
// exist while the constructor runs. The observers hold a weak pointer, so they neither keep the
// page alive nor call it once it is gone.
std::shared_ptr<XSMFViewController> XSMFViewController::create() {
  auto list = std::make_shared<XSMFViewController>();
  std::weak_ptr<XSMFViewController> weak = list;
  platform::NotificationCenter::defaultCenter().addObserver(
      list.get(), kChangeNotification, nullptr, [weak](const platform::Notification& notification) {
        if (auto page = weak.lock()) page->changeNotification(notification);
      });
  platform::NotificationCenter::defaultCenter().addObserver(
      list.get(), kSkinChangeNotification, nullptr, [weak](const platform::Notification&) {
        if (auto page = weak.lock()) page->notificationHandler();
      });
  DataSource::sharedSingleton().addToDelegates(list);
  return list;
}

XSMFViewController::XSMFViewController() = default;

// Undoes what create registered, by the same address. Delayed calls are cancelled too, because
// their blocks hold a plain this.
XSMFViewController::~XSMFViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  DataSource::sharedSingleton().removeFromDelegates(this);
  platform::cancelPerformRequests(this);
}

void XSMFViewController::loadView() { tableView_ = older_market_list::loadView(*this, kRowHeight); }

// The order matters: the panel takes the table's frame, so the table is set up first, and the note
// goes on last to lie in front. judgeShowLoadingView does nothing until both table and panel
// exist; when days are still held from before an unload, it shows the table at once.
void XSMFViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  buildTable();
  wifiFailView_ = older_market_list::addWifiFailView(*view(), tableView_->frame(), this);
  noteLabel_ = UtilityHelper::noteLabe();
  noteLabel_->setAlpha(0);
  view()->addSubview(noteLabel_);
  noteLock_ = false;
  judgeShowLoadingView(false);
}

void XSMFViewController::buildTable() {
  auto self = std::static_pointer_cast<XSMFViewController>(shared_from_this());
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  refreshHeaderView_ = older_market_list::addRefreshHeader(*tableView_, view()->frame().size.width, self);
  const Rect table = tableView_->frame();
  tableView_->addSubview(UtilityHelper::tableViewBorderTop());
  tableView_->addSubview(UtilityHelper::tableViewBorderBottom());
  view()->insertSubviewBelow(UtilityHelper::mainViewBorderHeader(), tableView_.get());
  // The footer border follows the table's bottom edge, whatever height the root gives the list.
  std::shared_ptr<platform::ImageView> footer = UtilityHelper::mainViewBorderFooter();
  // For a table at the top and 367 high the border starts at 0 + 367 - 17 = 350 and ends flush
  // with it.
  footer->setFrame(Rect(0, table.origin.y + table.size.height - 17, 320, 17));
  footer->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  view()->insertSubviewBelow(footer, tableView_.get());
  albumView_ = AlbumView::create(Rect(0, 0, 320, 107));
  albumView_->setDelegate(self);
  albumView_->setDataSource(self);
  albumView_->setBackgroundColor(platform::Color::clearColor());
  albumView_->setTag(kBannerTag);
  tableView_->setTableHeaderView(albumView_);
  // Banner entries may have arrived before this view was built, or outlived an earlier one;
  // without this they would wait for the next answer.
  if (!banner_.empty()) albumView_->reloadAlbumView();
}

// The list on screen keeps its view; one out of sight is built again, in the new skin, when next shown.
void XSMFViewController::notificationHandler() { didReceiveMemoryWarning(); }

void XSMFViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  platform::Application::shared().setStatusBarHidden(false);
}

// Lets go of the views but not of days_, banner_ or the new ids, so a rebuilt view can be filled
// without a request. Methods that an answer or a delayed call can reach meanwhile allow for the
// missing views.
void XSMFViewController::viewDidUnload() {
  tableView_.reset();
  refreshHeaderView_.reset();
  wifiFailView_.reset();
  noteLabel_.reset();
  albumView_.reset();
  ViewController::viewDidUnload();
}

// --- Loading ---------------------------------------------------------------------------------------

void XSMFViewController::viewWillShow() {
  if (days_.empty()) judgeShowLoadingView(false);
  // Being shown again costs no request while days are held, unless isHasNewFreeLimited_ is set,
  // and a load already running is not doubled.
  if (reloading_ || (!days_.empty() && !isHasNewFreeLimited_)) return;
  date_ = 0;
  beginLoadWithDate(0);
  beginLoadAlbumData();
}

// Starts over from day 0 without the tests of viewWillShow. days_ keeps its old content until the
// new day 0 arrives, so a failure leaves the list readable.
void XSMFViewController::reloadTableViewDataSource() {
  reloading_ = true;
  date_ = 0;
  beginLoadWithDate(0);
  beginLoadAlbumData();
}

// date_ is left alone here; takeDay moves it once the day arrives, so a failed request for the
// next day is repeated with the same number.
void XSMFViewController::beginLoadWithDate(int day) {
  reloading_ = true;
  DataSource::sharedSingleton().getLimitFreeAppsArrayWithDay(day);
}

void XSMFViewController::beginLoadAlbumData() { DataSource::sharedSingleton().getCircleShowArray(); }

// Takes the answers to both requests, told apart by identify. A banner answer leaves reloading_
// and the panel alone, and a bad one keeps the banner already held. For a day answer, subInfo is
// the day's number.
void XSMFViewController::dataSource(DataSource&, int identify, int error, const Value& data, int dataClass, int subInfo) {
  if (identify == DataSource::kIdentify_CircleShowList) {
    if (error != DataSource::kErrorNone || dataClass != 2 || !data.asArray()) return;
    banner_ = *data.asArray();
    if (albumView_) albumView_->reloadAlbumView();
    return;
  }
  if (identify != DataSource::kIdentify_TimeLimitList) return;
  if (error == DataSource::kErrorNoNetwork || error == DataSource::kErrorRejected || error == DataSource::kErrorFailed) {
    return dayFailed(error);
  }
  // An answer can be free of the errors above and still bring no day. It then ends the load, keeps
  // the market badge, and shows the failure panel if no day is held.
  const bool dayArrived = dataClass == 1 && !data.isNil();
  if (dayArrived) takeDay(data, subInfo);
  // takeDay has just set date_, so the arrival of day 1 or later posts no counts. This page
  // observes the post itself and shows the counts as the note.
  if (date_ == 0) {
    platform::NotificationCenter::defaultCenter().post(
        kChangeNotification, nullptr,
        {{"NewFree", static_cast<std::int64_t>(newAppIds_.size())}, {"UpDate", static_cast<std::int64_t>(updatedAppIds_.size())}});
  }
  judgeShowLoadingView(!dayArrived);
  doneLoading(true, dayArrived);
}

// Day 0 arrives wrapped, with the new and updated ids beside a "data" value that is the day
// itself; later days arrive bare. Once unwrapped they share one shape: a "date", and the apps
// under the day's own "data".
void XSMFViewController::takeDay(const Value& data, int day) {
  Value entry = data;
  if (day == 0) {
    newAppIds_ = xsmfIdsOf(data["new_application_array"]);
    updatedAppIds_ = xsmfIdsOf(data["new_updated_application_array"]);
    entry = data["data"];
  }
  date_ = day;
  if (day == 0) {
    // A fresh day 0 drops the later days, and paging starts over. A later day is appended, or
    // replaces its old entry when a failed reload had set date_ back to 0: with three days held,
    // day 1 then lands on index 1 and day 2 stays as it was.
    days_.assign(1, entry);
  } else if (static_cast<std::size_t>(day) >= days_.size()) {
    days_.push_back(entry);
  } else {
    days_[static_cast<std::size_t>(day)] = entry;
  }
}

// A failed day keeps the loaded days and the market's new mark: nothing new was seen.
void XSMFViewController::dayFailed(int error) {
  // The end of the load is put off, so reloading_ stays set for a while and a load-more cell built
  // meanwhile does not ask again at once. The table is not reloaded, as no day changed.
  platform::performAfterDelay(weak_from_this(), "doneLoading", {}, kFailureDoneSeconds,
                              [this] { doneLoading(false, false); });
  judgeShowLoadingView(true);
  platform::NotificationCenter::defaultCenter().post(MarketPagedListViewController::kNetworkBadNotification);
  if (error == DataSource::kErrorNoNetwork) judgeShowLoadingView(true);
}

void XSMFViewController::doneLoading(bool reload, bool dayArrived) {
  // Cleared before reloadData, because a load-more cell built by that reload asks for the next day
  // only when no load is running.
  reloading_ = false;
  if (refreshHeaderView_ && tableView_) refreshHeaderView_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*tableView_);
  if (reload && tableView_) tableView_->reloadData();
  if (!dayArrived) return;
  AppTabBar::setBadge("market", std::nullopt);
  platform::UserDefaults::standard().setBool(false, kMarketHasNewKey);
}

// failed counts only while no day is held; loaded days win over it, so a failed refresh does not
// cover the list. Both the table and the panel follow from days_, so change days_ before calling
// this.
void XSMFViewController::judgeShowLoadingView(bool failed) {
  if (!tableView_ || !wifiFailView_) return;
  tableView_->setHidden(days_.empty());
  if (!days_.empty()) {
    wifiFailView_->hide();
  } else if (failed) {
    wifiFailView_->loadFailed();
  } else {
    wifiFailView_->loading();
  }
}

void XSMFViewController::reloadTableView() {
  if (tableView_) tableView_->reloadData();
  judgeShowLoadingView(false);
}

// The keyword archive's download: once it is complete (flag 2) the archive in Documents is
// unpacked beside it, then its files go into Documents over the files there, and it is deleted. One
// past its limits unpacks nothing.
void XSMFViewController::downloadManager(int flag) {
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string archive = documents + "/" + kKeywordArchiveName;
  if (flag != 2 || !platform::files::exists(archive)) return;
  const std::string folder = platform::Sandbox::current().tmpPath() + "/" + kKeywordUnpackFolder;
  // Leftovers of an earlier unpacking would otherwise be placed along with this archive's files.
  platform::files::remove(folder);
  const platform::codec::UnzipResult unpacked = platform::codec::extractZip(archive, folder, kKeywordArchiveUnzipLimits);
  // The archive goes whatever the result, so one that cannot be unpacked is not tried again on the
  // next call.
  platform::files::remove(archive);
  if (unpacked.ok()) {
    placeKeywordArchiveFiles(folder, documents);
  } else {
    platform::log("market", "keyword archive not unpacked: " + unpacked.error);
  }
  platform::files::remove(folder);
}

// --- The note --------------------------------------------------------------------------------------

std::string XSMFViewController::noteText(std::int64_t added, std::int64_t updated) {
  // Counts of 3 and 2 fill the combined text in that order, while 0 and 2 use the update text
  // alone. With no positive count the result is empty, and changeNotification then shows nothing.
  if (added > 0 && updated > 0) {
    return platform::format(platform::localizedString("newandupdateappcount"), {added, updated});
  }
  if (added > 0) return platform::format(platform::localizedString("newappcount"), {added});
  if (updated > 0) return platform::format(platform::localizedString("updateappcount"), {updated});
  return {};
}

void XSMFViewController::changeNotification(const platform::Notification& notification) {
  auto count = [&](const char* key) {
    auto found = notification.userInfo.find(key);
    return found == notification.userInfo.end() ? std::int64_t{0} : found->second.integerValue();
  };
  const std::string text = noteText(count("NewFree"), count("UpDate"));
  if (!text.empty()) showNoteLabelWithString(text);
}

// A note that comes while another is up is dropped, not queued: noteLock_ stays set until
// hideNoteLabel runs.
void XSMFViewController::showNoteLabelWithString(const std::string& text) {
  if (noteLock_ || !noteLabel_) return;
  noteLock_ = true;
  noteLabel_->setText(text);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  std::weak_ptr<platform::Label> label = noteLabel_;
  platform::View::animate(kNoteFadeSeconds, 0, options, [label] {
    if (auto shown = label.lock()) shown->setAlpha(1);
  });
  platform::performAfterDelay(weak_from_this(), "hideNoteLabel", {}, kNoteShownSeconds, [this] { hideNoteLabel(); });
}

void XSMFViewController::hideNoteLabel() {
  // The lock opens as the fade-out starts, not when it ends, and also when the label is already
  // gone.
  noteLock_ = false;
  std::weak_ptr<platform::Label> label = noteLabel_;
  platform::View::animate(kNoteFadeSeconds, [label] {
    if (auto shown = label.lock()) shown->setAlpha(0);
  });
}

// --- Table ----------------------------------------------------------------------------------------

int XSMFViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= days_.size()) return 0;
  const auto apps = static_cast<int>(xsmfAppsOf(days_[static_cast<std::size_t>(section)]).size());
  // Only the section of the day reached gets the extra row, and only below kLastDay: 20 apps make
  // 21 rows, with row 20 the load-more cell. A day without apps gets none, so scrolling loads
  // nothing further from there.
  const bool loadMore = section == date_ && date_ < kLastDay && apps > 0;
  return apps + (loadMore ? 1 : 0);
}

bool XSMFViewController::inWeixinShare() const { return marketPageIsInWeixinShare(parent().get()); }

std::shared_ptr<platform::TableViewCell> XSMFViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                 const platform::IndexPath& path) {
  const platform::Array& apps = xsmfAppsOf(days_[static_cast<std::size_t>(path.section)]);
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= apps.size()) {
    auto more = std::dynamic_pointer_cast<LastTableViewCell>(table.dequeueReusableCellWithIdentifier(LastTableViewCell::kReuseIdentifier));
    if (!more) more = LastTableViewCell::create();
    more->activityIndicatorView().startAnimating();
    // Building this cell is what starts the next load. The test is needed because the table may
    // ask for the cell several times while one request runs.
    if (!reloading_) beginLoadWithDate(date_ + 1);
    return more;
  }
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  cell->updateVew(apps[row], -2);
  const std::string id = market_record::idText(apps[row]["id"]);
  cell->showNew(std::find(newAppIds_.begin(), newAppIds_.end(), id) != newAppIds_.end());
  if (inWeixinShare()) cell->setAppToShare();
  return cell;
}

// A day that cannot be read as a date is shown as it came. Today is recognised by writing both
// dates with the same pattern and comparing the texts, so only the parts that pattern writes
// count.
std::string XSMFViewController::dayTitle(const std::string& day) {
  platform::DateFormatter reader("yyyy-MM-dd");
  std::optional<platform::Date> date = reader.dateFromString(day);
  if (!date) return day;
  platform::DateFormatter writer(platform::localizedString("monthandday"));
  const std::string text = writer.stringFromDate(*date);
  if (text == writer.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()))) {
    return platform::localizedString("updatetoday");
  }
  return text;
}

std::shared_ptr<platform::View> XSMFViewController::viewForHeaderInSection(platform::TableView&, int section) {
  const Value& day = days_[static_cast<std::size_t>(section)];
  auto header = std::make_shared<platform::View>(Rect(0, 0, 320, kHeaderHeight));
  auto background = std::make_shared<platform::ImageView>(platform::Image::named("title_bg_320.png"));
  background->setFrame(Rect(0, 0, 320, 30));
  header->addSubview(background);
  header->addSubview(xsmfHeaderLabel(Rect(10, 8, 200, 16), dayTitle(day["date"].stringValue()), platform::TextAlignment::Left));
  // Counts the apps, not the table's rows, which may include the load-more row.
  const std::string count = platform::format(platform::localizedString("appcount"),
                                             {static_cast<std::int64_t>(xsmfAppsOf(day).size())});
  header->addSubview(xsmfHeaderLabel(Rect(200, 8, 120, 16), count, platform::TextAlignment::Right));
  return header;
}

void XSMFViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const platform::Array& apps = xsmfAppsOf(days_[static_cast<std::size_t>(path.section)]);
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= apps.size()) return;
  const std::string id = market_record::idText(apps[row]["id"]);
  // Opening a new app takes its id out of newAppIds_, and the reload redraws its row without the
  // mark. An app that was not marked needs no reload.
  if (auto found = std::find(newAppIds_.begin(), newAppIds_.end(), id); found != newAppIds_.end()) {
    newAppIds_.erase(found);
    table.reloadData();
  }
  market_seam::openAppDetail({apps[row], 0, inWeixinShare()});
}

void XSMFViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidScroll(scroll);
}

void XSMFViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidEndDragging(scroll);
}

std::optional<platform::Date> XSMFViewController::pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) {
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void XSMFViewController::WifiFailViewClicked(WifiFailView&) {
  // The panel shows only while no day is held, so this turns it from failure back to loading
  // before the request goes out.
  judgeShowLoadingView(false);
  reloadTableViewDataSource();
}

// --- The banner -----------------------------------------------------------------------------------

std::string XSMFViewController::albumViewUrlAtIndex(AlbumView&, int index) {
  // An index outside banner_, such as 3 with three entries, gives an empty string instead of a
  // read past the end.
  return index >= 0 && static_cast<std::size_t>(index) < banner_.size() ? banner_[static_cast<std::size_t>(index)]["c"].stringValue() : "";
}

std::string XSMFViewController::albumViewTitleAtIndex(AlbumView&, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < banner_.size() ? banner_[static_cast<std::size_t>(index)]["ti"].stringValue() : "";
}

void XSMFViewController::AlbumViewDidSelectedAtIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= banner_.size()) return;
  const Value& entry = banner_[static_cast<std::size_t>(index)];
  // A non-zero "t" means an album, opened by its "id" and titled by "ti"; otherwise the entry
  // carries an app's record under "ai".
  if (entry["t"].integerValue() != 0) {
    // The navigation controller is reached through the parent page; without a parent or a
    // controller the tap does nothing.
    std::shared_ptr<platform::ViewController> owner = parent();
    std::shared_ptr<platform::NavigationController> navigation = owner ? owner->navigationController() : nullptr;
    if (!navigation) return;
    navigation->pushViewController(AlbumListDetailViewController::create(static_cast<int>(entry["id"].integerValue()),
                                                                         entry["ti"].stringValue(), "corvaneRec"),
                                   true);
    return;
  }
  // A copy, because the report below reads the record after the detail page was opened, and it
  // must hold even if banner_ is replaced in between.
  const Value record = entry["ai"];
  market_seam::openAppDetail({record, 0, inWeixinShare()});
  ReportManager::sharedSingleton().addClickAppIdReport(market_record::idText(record["id"]));
}
