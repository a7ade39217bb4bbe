/*
 * Builds a search bar from a text area with a magnifier and clear button, a cancel button and an
 * optional back button, and passes what the user does on to a delegate. Creation runs in two
 * steps, because the callbacks need a shared owner before they can be wired. Two flags, one for
 * the back item and one for the cancel button, decide the layout, and showing or hiding the cancel
 * button moves between the layouts. The placeholder suggests the first hot word of the collection
 * and falls back on the word stored in the user defaults. Keyboard notices hold off touches while
 * the keyboard moves.
 */
#include "market/screens/search/k_search_bar_view.h"

#include "appearance/skin/skin_manager.h"
#include "market/data/newer/app_info_data_collection.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view_animation.h"

using platform::Rect;

namespace {

// The text area's starting size only; resizeAllView or configBackItem gives it its real frame at
// the end of build.
constexpr double kSearchBarTextAreaWidth = 270;
constexpr double kSearchBarFieldX = 35;
constexpr double kSearchBarFieldWidth = 200;
constexpr double kSearchBarCancelWidth = 50;
// Staggers the two halves of a cancel button change: the button's fade-in waits this long when
// showing, the text area's widening when hiding.
constexpr double kSearchBarHideDelay = 0.1;
constexpr double kSearchBarFadeSeconds = 0.2;
constexpr const char* kSearchBarPlaceholderFormat = "大家都在搜：%@";
constexpr const char* kSearchBarPlainPlaceholder = "搜索";

// A null pressed name leaves the highlighted state without an image of its own, as for the back
// button.
std::shared_ptr<platform::Button> searchBarButton(const Rect& frame, const char* normal, const char* pressed) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setBackgroundImage(UIImage_Skin::imageForName(normal), platform::ControlState::kNormal);
  if (pressed) button->setBackgroundImage(UIImage_Skin::imageForName(pressed), platform::ControlState::kHighlighted);
  return button;
}

}  // namespace

// build runs after make_shared because it calls shared_from_this, which has no owner to find
// inside the constructor.
std::shared_ptr<kSearchBarView> kSearchBarView::create(const Rect& frame, bool isShowBackItem,
                                                       std::shared_ptr<AppInfoDataCollection> collection) {
  auto bar = std::make_shared<kSearchBarView>(frame, std::move(collection));
  bar->build(isShowBackItem);
  return bar;
}

kSearchBarView::kSearchBarView(const Rect& frame, std::shared_ptr<AppInfoDataCollection> collection)
    : platform::View(frame), infoCollection_(std::move(collection)) {}

// A bar destroyed in the middle of a keyboard move still holds an ignoring count; this gives it
// back, and does nothing when none is held.
kSearchBarView::~kSearchBarView() { keyboardMoves(false); }

// The order matters: buildTextArea must create the field before it is observed and reset, and
// configBackItem comes last because it needs every button and may replace the frame that
// resizeAllView set.
void kSearchBarView::build(bool isShowBackItem) {
  auto self = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  // The bar owns the buttons and they keep these callbacks, so a strong capture would form a cycle
  // and the bar would never be freed.
  std::weak_ptr<kSearchBarView> weak = self;
  cancelButton_ = searchBarButton(Rect(), "search_cancelButton.png", "search_cancelButton_pressed.png");
  cancelButton_->setTitle(platform::localizedString("search_close"), platform::ControlState::kNormal);
  cancelButton_->titleLabel().setFont(platform::Font::systemFont(16));
  cancelButton_->addTarget(self, "cancelButtonClicked:", [weak](platform::Control&) {
    if (auto bar = weak.lock()) bar->cancelButtonClicked();
  }, platform::ControlEvent::kTouchUpInside);
  buildTextArea();
  observeKeyboardAndField();
  resetTextField();
  addSubview(cancelButton_);
  addSubview(textFieldCtrl_);
  resizeAllView();
  isShowBackItem_ = isShowBackItem;
  // Made even when no back item is wanted, so later code can use it without a null check;
  // configBackItem then hides it through its alpha.
  backButton_ = searchBarButton(Rect(-3, 9, 32, 32), "navbar_back_btn.png", nullptr);
  backButton_->addTarget(self, "backButtonWasClick:", [weak](platform::Control&) {
    if (auto bar = weak.lock()) bar->backButtonWasClick();
  }, platform::ControlEvent::kTouchUpInside);
  addSubview(backButton_);
  configBackItem();
}

void kSearchBarView::buildTextArea() {
  auto self = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  std::weak_ptr<kSearchBarView> weak = self;
  textFieldCtrl_ = std::make_shared<platform::Control>(Rect(0, 0, kSearchBarTextAreaWidth, kTextAreaHeight));
  searchBg_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("searchField.png"));
  // Centred on the 22-point text area, so the field's text sits in the middle of its background.
  searchBg_->setFrame(Rect(0, (kTextAreaHeight - 34) / 2, kSearchBarTextAreaWidth, 34));
  // The background and the field follow the text area's width, which changes each time the cancel
  // button comes or goes.
  searchBg_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  auto magnifier = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("searchicon.png"));
  magnifier->setFrame(Rect(0, 0, 30, 34));
  magnifier->setContentMode(platform::ContentMode::Center);
  searchBg_->addSubview(magnifier);
  textFieldCtrl_->addSubview(searchBg_);
  textField_ = std::make_shared<CustomTextField>(Rect(kSearchBarFieldX, 0, kSearchBarFieldWidth, kTextAreaHeight));
  textField_->setBackgroundColor(platform::Color::clearColor());
  textField_->setTextAlignment(platform::TextAlignment::Left);
  textField_->setReturnKeyType(platform::ReturnKeyType::Search);
  textField_->setDelegate(self);
  textField_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  textFieldCtrl_->addSubview(textField_);
  clearButton_ = searchBarButton(Rect(0, 0, 26, 30), "searchBar_Clear.png", "searchBar_ClearPressed.png");
  clearButton_->addTarget(self, "doClear:", [weak](platform::Control&) {
    if (auto bar = weak.lock()) bar->doClear();
  }, platform::ControlEvent::kTouchUpInside);
  textField_->setRightView(clearButton_);
}

// Keyboard notices come from any keyboard of the application; text changes only from this bar's own
// field, so another field's typing never reaches the search.
void kSearchBarView::observeKeyboardAndField() {
  std::weak_ptr<kSearchBarView> weak = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  const std::pair<const char*, bool> moves[] = {{platform::kKeyboardWillShowNotification, true},
                                                {platform::kKeyboardDidShowNotification, false},
                                                {platform::kKeyboardWillHideNotification, true},
                                                {platform::kKeyboardDidHideNotification, false}};
  for (const auto& [name, moving] : moves) {
    // The flag is copied by an init capture, since the loop's binding is gone by the time a notice
    // arrives.
    observations_.push_back(center.observe(name, nullptr, [weak, moving = moving](const platform::Notification&) {
      if (auto bar = weak.lock()) bar->keyboardMoves(moving);
    }));
  }
  observations_.push_back(center.observe(platform::kTextFieldTextDidChangeNotification, textField_.get(),
                                         [weak](const platform::Notification&) {
                                           auto bar = weak.lock();
                                           if (!bar) return;
                                           // The clear button appears with the first edit and
                                           // stays until resetTextField takes it away.
                                           bar->textField_->setRightViewMode(platform::TextFieldViewMode::Always);
                                           if (auto delegate = bar->delegate_.lock()) delegate->KsearchBarTextDidChange(bar->textField_->text());
                                         }));
}

// One ignoring count per bar at most, given back when the move ends or the bar goes.
void kSearchBarView::keyboardMoves(bool moving) {
  // Repeated notices must not stack counts. If a hide starts before the show has finished, the
  // second true is dropped, and the first false ends the single count.
  if (moving == ignoringTouches_) return;
  ignoringTouches_ = moving;
  if (moving) {
    platform::TouchDispatcher::shared().beginIgnoringInteractionEvents();
  } else {
    platform::TouchDispatcher::shared().endIgnoringInteractionEvents();
  }
}

// Lays out the bar as if there were no back button. At width 320 the text area is 300 wide, or 240
// with the cancel button showing: it then ends at 250, and the button runs from 266 to 316.
void kSearchBarView::resizeAllView() {
  const double width = frame().size.width;
  const double height = frame().size.height;
  const double textWidth = isShowingCancelButton_ ? width - 80 : width - 20;
  textFieldCtrl_->setFrame(Rect(10, (height - kTextAreaHeight) / 2, textWidth, kTextAreaHeight));
  cancelButton_->setFrame(Rect(width - 54, 10, kSearchBarCancelWidth, height - 20));
}

void kSearchBarView::configBackItem() {
  if (isShowBackItem_) {
    backButton_->setAlpha(1);
    // The back button ends at x 29, so the text area starts at 35 instead of 10.
    textFieldCtrl_->setFrame(Rect(35, 14, kBackItemTextWidth, kTextAreaHeight));
  } else {
    backButton_->setAlpha(0);
    resizeAllView();
  }
}

void kSearchBarView::setShowCancelButton(bool show, bool animated) {
  if (show == isShowingCancelButton_) return;
  // Set before any layout, because resizeAllView reads it to choose the width.
  isShowingCancelButton_ = show;
  std::weak_ptr<kSearchBarView> weak = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  if (animated) {
    platform::View::animate(kSearchBarFadeSeconds, show ? 0 : kSearchBarHideDelay, {}, [weak] {
      if (auto bar = weak.lock()) bar->resizeAllView();
    });
  } else {
    resizeAllView();
  }
  // Runs after the resize on purpose: without animation, hiding on a bar with a back item must
  // have the last word on the text area's frame.
  if (show) {
    showCancelButtonAnimation(animated);
  } else {
    hideCancelButtonAnimation(animated);
  }
}

void kSearchBarView::showCancelButtonAnimation(bool animated) {
  std::weak_ptr<kSearchBarView> weak = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  auto change = [weak] {
    auto bar = weak.lock();
    if (!bar) return;
    // The back button gives way while the cancel button shows, since the widened text area starts
    // at x 10 and would lie over it.
    if (bar->isShowBackItem_) bar->backButton_->setAlpha(0);
    bar->cancelButton_->setAlpha(1);
  };
  if (animated) {
    platform::View::animate(kSearchBarFadeSeconds, kSearchBarHideDelay, {}, change);
  } else {
    change();
  }
}

void kSearchBarView::hideCancelButtonAnimation(bool animated) {
  std::weak_ptr<kSearchBarView> weak = std::static_pointer_cast<kSearchBarView>(shared_from_this());
  auto change = [weak] {
    auto bar = weak.lock();
    if (!bar) return;
    if (bar->isShowBackItem_) {
      bar->backButton_->setAlpha(1);
      // resizeAllView knows nothing of the back button, so its place is cleared again here.
      bar->textFieldCtrl_->setFrame(Rect(35, 14, kBackItemTextWidth, kTextAreaHeight));
    }
    bar->cancelButton_->setAlpha(0);
  };
  if (animated) {
    platform::View::animate(kSearchBarFadeSeconds, change);
  } else {
    change();
  }
}

// An empty word gives the plain placeholder; "地图" gives "大家都在搜：地图".
void kSearchBarView::setPlaceholder(const std::string& word) {
  textField_->setGreyPlaceholder(word.empty() ? std::string(kSearchBarPlainPlaceholder)
                                              : platform::format(kSearchBarPlaceholderFormat, {word}));
}

// Empties the field, hides the clear button and picks a placeholder, without telling the delegate;
// doClear and cancelButtonClicked do that themselves.
void kSearchBarView::resetTextField() {
  textField_->setText("");
  textField_->setRightViewMode(platform::TextFieldViewMode::Never);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // A missing collection counts as an empty list and leads to the stored word.
  const platform::Value words = infoCollection_ ? infoCollection_->allHotWordArray() : platform::Value();
  if (words.count() > 0) {
    // The typed zero selects access by index; a bare 0 could also be read as a null string key.
    const platform::Value word = words[std::size_t{0}]["kw"];
    const std::string* text = word.asText();
    // A first entry without usable text leaves both the stored word and the current placeholder as
    // they were.
    if (!text || text->empty()) return;
    // Kept so that a bar made before the hot words are in can still suggest the last one seen.
    defaults.setObject(platform::Value(*text), kHotWordPlaceKey);
    setPlaceholder(*text);
    return;
  }
  setPlaceholder(defaults.stringForKey(kHotWordPlaceKey).value_or(""));
}

// The field is reset first, so the delegate finds it already empty.
void kSearchBarView::doClear() {
  resetTextField();
  if (auto delegate = delegate_.lock()) delegate->kSearchBarShouldClear(*this);
}

// Resets the text only; hiding the cancel button through setShowCancelButton and ending the edit
// are left to the delegate.
void kSearchBarView::cancelButtonClicked() {
  resetTextField();
  if (auto delegate = delegate_.lock()) delegate->kSearchBarCancelButtonClicked(*this);
}

void kSearchBarView::backButtonWasClick() {
  if (auto delegate = delegate_.lock()) delegate->backButtonWasClick();
}

// The colour is set before the delegate is asked, so it stays white even if editing is refused.
// With no delegate, editing is allowed, as in the other yes-or-no callbacks below.
bool kSearchBarView::textFieldShouldBeginEditing(platform::TextField& field) {
  field.setTextColor(platform::Color::whiteColor());
  auto delegate = delegate_.lock();
  return delegate ? delegate->kSearchBarShouldBeginEditing(*this) : true;
}

void kSearchBarView::textFieldDidBeginEditing(platform::TextField&) {
  if (auto delegate = delegate_.lock()) delegate->kSearchBarDidBeginEditing(*this);
}

bool kSearchBarView::textFieldShouldEndEditing(platform::TextField&) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->kSearchBarShouldEndEditing(*this) : true;
}

void kSearchBarView::textFieldDidEndEditing(platform::TextField&) {
  if (auto delegate = delegate_.lock()) delegate->kSearchBarDidEndEditing(*this);
}

// The delegate's answer decides whether the edit goes in; the text change notice handled above
// reports the result separately.
bool kSearchBarView::shouldChangeCharactersInRange(platform::TextField&, platform::TextRange range, const std::string& replacement) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->kSearchBarShouldChangeCharacters(*this, range, replacement) : true;
}

// Starts no search itself: the Return key is handed to the delegate, whose answer goes back to the
// field.
bool kSearchBarView::textFieldShouldReturn(platform::TextField&) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->kSearchBarShouldReturn(*this) : true;
}
