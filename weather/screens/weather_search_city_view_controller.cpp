/*
 * Lets the user pick a city from suggestions or from the weather server's matches. Each change of
 * text shows the loading notice and starts a delayed step: loadData for blank text,
 * searchCityWithUserInput for the rest. Answers come back through the weather facade, which the
 * screen joins when it appears and leaves when it disappears. The notice and the table take turns:
 * the methods that show one hide the other. Rows and BarEvents pass table and search bar events on
 * to the screen, and closing it is left to the delegate.
 */
#include "weather/screens/weather_search_city_view_controller.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/string_qf_extend.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "weather/screens/weather_show_view_controller.h"

using platform::Rect;

namespace {

constexpr int kSearchSpinnerTag = 111;
// A pending call is found again by target and step name, so scheduling and cancelling must use the
// same constant; with differing names each keystroke would leave its own call waiting.
constexpr const char* kSearchStep = "searchCityWithUserInput";
constexpr const char* kSuggestionsStep = "loadData";

// Builds a new view on each call, because a view can sit in only one parent and each cell needs
// its own.
std::shared_ptr<platform::View> searchRowBackground(const char* name) {
  auto picture = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName(name));
  return picture;
}

}  // namespace

// Reads the screen's arrCityInfo_ directly and keeps no copy, so whoever replaces that list must
// reload the table afterwards. The reference is plain: the screen owns this object and detaches it
// from the table in its destructor.
class WeatherSearchCityViewController::Rows final : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  explicit Rows(WeatherSearchCityViewController& screen) : screen_(screen) {}
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(screen_.arrCityInfo_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override {
    return screen_.cellForRow(table, path.row);
  }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override {
    // Takes the highlight off again, since the opener may leave the list on show after a choice.
    table.deselectRowAtIndexPath(path, true);
    screen_.selectRow(path.row);
  }
  void scrollViewWillBeginDragging(platform::ScrollView&) override { screen_.hideKeyboard(); }

 private:
  WeatherSearchCityViewController& screen_;
};

class WeatherSearchCityViewController::BarEvents final : public platform::SearchBarDelegate {
 public:
  explicit BarEvents(WeatherSearchCityViewController& screen) : screen_(screen) {}
  // Stores the text as it stands in the bar, spaces included, which is why searchCityWithUserInput
  // trims once more.
  void searchBarTextDidBeginEditing(platform::SearchBar& bar) override { screen_.strUserSearch_ = bar.text(); }
  void searchBarTextDidChange(platform::SearchBar&, const std::string& text) override { screen_.searchBarTextDidChange(text); }
  // The search key only puts the keyboard away; the request still goes out when the typing wait
  // ends.
  void searchBarSearchButtonClicked(platform::SearchBar&) override { screen_.hideKeyboard(); }
  void searchBarCancelButtonClicked(platform::SearchBar& bar) override {
    bar.setText("");
    screen_.hideKeyboard();
  }

 private:
  WeatherSearchCityViewController& screen_;
};

std::shared_ptr<WeatherSearchCityViewController> WeatherSearchCityViewController::create() {
  return std::make_shared<WeatherSearchCityViewController>();
}

WeatherSearchCityViewController::WeatherSearchCityViewController() = default;

// The table may be held elsewhere for longer than the screen, and rows_ refers back to the screen,
// so both links are cut here. There is no table if the view was never loaded.
WeatherSearchCityViewController::~WeatherSearchCityViewController() {
  platform::cancelPerformRequests(this);
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
  }
}

// Order matters at the end: loadData hides the notice label and fills the table, so both must
// exist by then.
void WeatherSearchCityViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  setTitle(platform::localizedString("weather_search_title_text"));
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      shared_from_this(), "goBack:", [this](platform::Control&) { whenBackButtonPressed(); }));
  searchBar_ = std::make_shared<platform::SearchBar>(Rect(0, 3, 320, platform::SearchBar::kHeight));
  searchBar_->setBackgroundImage(UIImage_Skin::imageForName("weather_searchbar.png"));
  searchBar_->setTintColor(platform::Color::fromRGB255(40, 110, 200));
  barEvents_ = std::make_shared<BarEvents>(*this);
  searchBar_->setDelegate(barEvents_);
  // The bar starts at 3, so the table begins at 3 + kHeight and takes what is left of the view's
  // height.
  const double top = searchBar_->frame().maxY();
  tableView_ = std::make_shared<platform::TableView>(Rect(0, top, 320, view()->bounds().size.height - top));
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  tableView_->setBackgroundColor(platform::Color::clearColor());
  // Each row's background picture carries its own dark rule, as in every other dark list; the
  // table's default light line would draw a white one over it.
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setSeparatorColor(platform::Color::fromRGB255(17, 17, 21));
  rows_ = std::make_shared<Rows>(*this);
  tableView_->setDataSource(rows_);
  tableView_->setDelegate(rows_);
  maskButton_ = std::make_shared<platform::Button>(tableView_->frame(), platform::ButtonType::Custom);
  maskButton_->setEnabled(false);
  maskButton_->addTarget(maskButton_.get(), "hiddenKeyBoard:", [this](platform::Control&) { hideKeyboard(); },
                         platform::ControlEvent::kTouchUpInside);
  // Later subviews lie above earlier ones: the mask button shares the table's frame and goes over
  // it, and the notice label, added last, lies over them all.
  view()->addSubview(tableView_);
  view()->addSubview(searchBar_);
  view()->addSubview(maskButton_);
  addNoticeLabel();
  loadData();
  // The swipe takes the same way out as the back button, so the opener hears of it as a cancel.
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                       [this](platform::GestureRecognizer&) { whenBackButtonPressed(); }));
}

void WeatherSearchCityViewController::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(false, false);
    navigation->navigationBar().setClipsToBounds(true);
  }
  // Pushed over the weather screen (the home tab's and the night screen's way), the search answers
  // to that screen unless its opener named another.
  if (!delegate_.lock()) {
    if (auto below = WeatherShowViewController::weatherScreenBelow(*this)) delegate_ = below;
  }
}

void WeatherSearchCityViewController::viewDidAppear(bool) {
  // Keeps the screen from joining the listeners twice if it is told of appearing again without
  // having disappeared.
  if (joined_) return;
  joined_ = true;
  weather::WeatherSyncAdapter::sharedInstance().addToDelegates(std::static_pointer_cast<WeatherSearchCityViewController>(shared_from_this()));
}

// Clearing joined_ lets the next appearance join again, for instance after another screen has
// covered this one.
void WeatherSearchCityViewController::viewDidDisappear(bool) {
  joined_ = false;
  weather::WeatherSyncAdapter::sharedInstance().removeFromDelegates(this);
}

void WeatherSearchCityViewController::addNoticeLabel() {
  labelNotice_ = std::make_shared<platform::Label>(Rect(20, 44, 300, 50));
  labelNotice_->setBackgroundColor(platform::Color::clearColor());
  labelNotice_->setTextColor(platform::Color::whiteColor());
  labelNotice_->setText(platform::localizedString("loading..."));
  spinner_ = std::make_shared<platform::ActivityIndicatorView>(Rect(250, 10, 30, 30), platform::ActivityIndicatorStyle::White);
  spinner_->setTag(kSearchSpinnerTag);
  // As a child of the label, the spinner is hidden along with it; hiding the label is enough to
  // clear the whole notice.
  labelNotice_->addSubview(spinner_);
  labelNotice_->setHidden(true);
  view()->addSubview(labelNotice_);
}

// Runs on opening and again when the wait after blank text ends, replacing any search results.
// Where the facade has no suggestions the list becomes empty, and the table shows no rows.
void WeatherSearchCityViewController::loadData() {
  tableView_->setHidden(false);
  labelNotice_->setHidden(true);
  weather::WeatherSyncAdapter& facade = weather::WeatherSyncAdapter::sharedInstance();
  arrCityInfo_ = facade.getHintRelatedCityInfos().value_or(CityList{});
  arrHint_ = facade.getCityHints().value_or(std::vector<std::string>{});
  tableView_->reloadData();
}

// Doesn't close the screen itself: the opener does that. Without a live opener the press has no
// effect.
void WeatherSearchCityViewController::whenBackButtonPressed() {
  if (auto opener = delegate_.lock()) opener->userCancelWeatherSearch();
}

// Stores the trimmed text, starts the wait that fits it and shows the loading notice at once,
// before any request is sent. Only the text present when the wait ends is searched, because the
// step reads strUserSearch_ and not a copy made here.
void WeatherSearchCityViewController::searchBarTextDidChange(const std::string& text) {
  strUserSearch_ = NSString_QFExtend::trim(text);
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  // Wraps a method for a delayed call. The weak pointer keeps a waiting call from holding a closed
  // screen alive, and the call does nothing once the screen is gone.
  auto step = [weakSelf](void (WeatherSearchCityViewController::*act)()) {
    return [weakSelf, act] {
      if (auto self = std::static_pointer_cast<WeatherSearchCityViewController>(weakSelf.lock())) ((*self).*act)();
    };
  };
  // Only a pending call of the same step is cancelled: typing restarts its own wait.
  if (strUserSearch_.empty()) {
    // A search still waiting is left alone and finds nothing to do. With "bei" typed at 0 s and
    // cleared at 0.5 s, the search step at 1.0 s sees empty text and returns, and the suggestions
    // come at 1.7 s.
    platform::cancelPerformRequests(this, kSuggestionsStep, {});
    platform::performAfterDelay(this, kSuggestionsStep, {}, kSuggestionsDelay, step(&WeatherSearchCityViewController::loadData));
  } else {
    platform::cancelPerformRequests(this, kSearchStep, {});
    platform::performAfterDelay(this, kSearchStep, {}, kSearchDelay,
                                step(&WeatherSearchCityViewController::searchCityWithUserInput));
  }
  changeLabelNoticeModel(true);
}

void WeatherSearchCityViewController::searchCityWithUserInput() {
  strUserSearch_ = NSString_QFExtend::trim(strUserSearch_);
  // Empty text means the bar was cleared during the wait. getCity_ admits one request at a time:
  // while it is set, a step that comes due sends nothing.
  if (strUserSearch_.empty() || getCity_) return;
  // Checked before getCity_ is set; no answer would come to clear the flag, and later searches
  // would be blocked.
  if (!WeatherManagerV2::isNetworkAvailable()) {
    changeLabelNoticeModelNONetwork();
    return;
  }
  // Set before the call, so that an answer arriving from within it would still find the flag set
  // and clear it.
  getCity_ = true;
  weather::WeatherSyncAdapter::sharedInstance().searchCities(strUserSearch_);
}

void WeatherSearchCityViewController::weatherManagerCitiesFound(weather::WeatherSyncAdapter&, const std::optional<CityList>& cities) {
  // Cleared ahead of the early return, so a search that finds nothing also makes way for the next
  // one.
  getCity_ = false;
  // No list and an empty list mean the same to the user: the "no city" notice. arrCityInfo_ keeps
  // its old rows, hidden with the table.
  if (!cities || cities->empty()) {
    changeLabelNoticeModel(false);
    return;
  }
  labelNotice_->setHidden(true);
  tableView_->setHidden(false);
  arrCityInfo_ = *cities;
  tableView_->reloadData();
}

void WeatherSearchCityViewController::weatherManagerError(weather::WeatherSyncAdapter&, int) {
  // The facade relays every error of the engine, a refresh's as much as the search's, and none says
  // whose it was: each one only ends the search under way and leaves the screen as it is, so the
  // next text typed is searched. The search's own end still comes as its cities found, or none.
  getCity_ = false;
}

// True means waiting, with the spinner turning; false means the search ended without a match.
// Either way the table is hidden.
void WeatherSearchCityViewController::changeLabelNoticeModel(bool loading) {
  labelNotice_->setHidden(false);
  tableView_->setHidden(true);
  labelNotice_->setText(platform::localizedString(loading ? "loading..." : "weather_search_no_city"));
  spinner_->setHidden(!loading);
  if (loading) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
}

void WeatherSearchCityViewController::changeLabelNoticeModelNONetwork() {
  labelNotice_->setHidden(false);
  tableView_->setHidden(true);
  labelNotice_->setText(platform::localizedString("weather_searching_no_network"));
  spinner_->stopAnimating();
  spinner_->setHidden(true);
}

// Looks are set once, when a cell is made. The text is set on every call, since a reused cell
// still carries the name of the row it showed before.
std::shared_ptr<platform::TableViewCell> WeatherSearchCityViewController::cellForRow(platform::TableView& table, int row) {
  static constexpr const char* kIdentifier = "searchCityTableViewCell";
  std::shared_ptr<platform::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) {
    cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundView(searchRowBackground("state_cell_separator.png"));
    cell->setSelectedBackgroundView(searchRowBackground("list_cell_bg_selected.png"));
    cell->setBackgroundColor(platform::Color::clearColor());
    cell->textLabel()->setFont(platform::Font::systemFont(18));
    cell->textLabel()->setTextColor(
        SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_cell"))
            .value_or(platform::Color::whiteColor()));
    cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  }
  // A row outside the list or an empty entry gives a blank cell: with two cities, rows 0 and 1
  // show names and row 2 would show "". A city without a display name is blank too.
  const bool inList = row >= 0 && row < static_cast<int>(arrCityInfo_.size()) && arrCityInfo_[row];
  cell->textLabel()->setText(inList ? arrCityInfo_[row]->getDisplayName().value_or("") : "");
  return cell;
}

void WeatherSearchCityViewController::selectRow(int row) {
  if (row >= 0 && row < static_cast<int>(arrCityInfo_.size()) && arrCityInfo_[row]) {
    // Saves before telling the opener, which may read the stored city at once. The one-element
    // list replaces whatever cities were stored before.
    weather::WeatherSyncAdapter::sharedInstance().saveUserDefinedCityInfos({arrCityInfo_[row]});
    if (auto opener = delegate_.lock()) opener->userSelectedCityInfo();
  }
  // Runs for an invalid row as well, which otherwise stores nothing and tells nobody.
  hideKeyboard();
}

void WeatherSearchCityViewController::hideKeyboard() {
  // Both views are null until viewDidLoad has run, and selectRow is public, so this can be reached
  // earlier.
  if (maskButton_) maskButton_->setEnabled(false);
  if (searchBar_) searchBar_->resignFirstResponder();
}
