/*
 * Recognises store links and shows the page of the item they name in a sheet. storeLinkItem turns
 * an address into a StoreItem, and StoreSheet turns that into views: fillContent shows a spinner
 * when the id is empty, otherwise a card followed by review controls, details or nothing more,
 * depending on the listing. showItem empties the content view and runs fillContent again, so the
 * views held as members belong to the item now shown. Writing a review swaps controls inside one
 * panel, whose height is changed to suit.
 */
#include "platform/ui/store_sheet.h"

#include <cctype>
#include <utility>

#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/text_view.h"
#include "platform/ui/url_opener.h"

namespace platform {

namespace {

// The cast matters: std::isdigit is undefined for negative values, which a plain char can hold for
// bytes beyond ASCII.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The digits right after `marker` where it begins a path segment or a query field; empty otherwise.
std::string digitsAfter(std::string_view url, std::string_view marker) {
  // A match that fails does not end the search, which resumes one character further on. For "id="
  // in "?uid=7&id=42" the first match follows a 'u' and is passed over, and the second follows '&'
  // and gives 42.
  for (std::size_t at = url.find(marker); at != std::string_view::npos; at = url.find(marker, at + 1)) {
    const char before = at == 0 ? '\0' : url[at - 1];
    // A marker starting with a slash already begins a path segment; others must follow '?' or '&',
    // so "uid=7" is not read as an id.
    const bool opensAField = marker.front() == '/' || before == '?' || before == '&';
    std::size_t end = at + marker.size();
    while (end < url.size() && isDigit(url[end])) ++end;
    // Requires at least one digit, so "/idx" names no item; digits end at the first other
    // character, as in "/id12?mt=8", which gives 12.
    if (opensAField && end > at + marker.size()) return std::string(url.substr(at + marker.size(), end - at - marker.size()));
  }
  return {};
}

constexpr double kStoreCardHeight = 96;
Color storeTint() { return Color::fromRGB255(0, 122, 255); }

std::shared_ptr<View> whitePanel(const Rect& frame) {
  auto panel = std::make_shared<View>(frame);
  panel->setBackgroundColor(Color::whiteColor());
  panel->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  return panel;
}

std::shared_ptr<Button> textButton(const Rect& frame, const std::string& title, const Font& font) {
  std::shared_ptr<Button> button = Button::make(ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, ControlState::kNormal);
  button->setTitleColor(storeTint(), ControlState::kNormal);
  button->setTitleColor(Color::fromRGB255(0, 122, 255, 0.3), ControlState::kHighlighted);
  button->titleLabel().setFont(font);
  return button;
}

std::shared_ptr<Label> contentLabel(const Rect& frame, const Font& font, const Color& color, std::string text) {
  auto label = std::make_shared<Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  label->setText(std::move(text));
  return label;
}

}  // namespace

std::optional<StoreItem> storeLinkItem(std::string_view url) {
  // Links of other schemes are turned away before the address is searched, so a web address with
  // "/id1" in it names no item here.
  const std::string scheme = urlScheme(url);
  if (scheme != "itms-apps" && scheme != "itms") return std::nullopt;
  std::string id = digitsAfter(url, "/id");
  // The query form is tried only when the path has no id, so an address with both "/id5" and
  // "id=6" names item 5.
  if (id.empty()) id = digitsAfter(url, "id=");
  if (id.empty()) return std::nullopt;
  // Matches the word anywhere in the address and with this capital letter only; "reviews" in lower
  // case opens the details.
  return StoreItem{id, url.find("Reviews") != std::string_view::npos};
}

std::shared_ptr<StoreSheet> StoreSheet::create(StoreItem link, std::function<void()> done) {
  return std::make_shared<StoreSheet>(std::move(link), std::move(done));
}

StoreSheet::StoreSheet(StoreItem link, std::function<void()> done)
    : SheetController(localizedString("store_sheet_title", "App Store"), "", localizedString("store_sheet_done", "Done")),
      link_(std::move(link)),
      done_(std::move(done)) {}

// content_ must be set before fillContent runs, since everything it makes is added there. It also
// marks for showItem that there is a page to replace.
void StoreSheet::buildContent() {
  content_ = std::make_shared<View>(contentFrame());
  content_->setBackgroundColor(Color::clearColor());
  content_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  view()->addSubview(content_);
  fillContent();
}

// Expects content_ to be empty: it only adds views, and showItem clears the old ones first.
void StoreSheet::fillContent() {
  const double cardTop = 20;
  // No id yet: the spinner is centred where the card will be, at y = 20 + 96 / 2 = 68, and the
  // sheet waits for showItem or stopWaiting.
  if (link_.itemId.empty()) {
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner_->setCenter(Point{content_->bounds().width() / 2, cardTop + kStoreCardHeight / 2});
    content_->addSubview(spinner_);
    spinner_->startAnimating();
    return;
  }
  const std::optional<StoreListing> listing = StoreListings::listing(link_.itemId);
  addCard(listing, cardTop);
  // The second panel starts 16 points under the card, at 20 + 96 + 16 = 132.
  const double below = cardTop + kStoreCardHeight + 16;
  // An item without a listing gets neither panel and is shown by its card alone.
  if (listing && listing->reviewable) {
    addReviewControls(below);
  } else if (listing) {
    addDetails(*listing, below);
  }
}

void StoreSheet::showItem(StoreItem link) {
  link_ = std::move(link);
  // Before the view is built, storing the link is enough: buildContent will fill the page from it.
  if (!content_) return;  // its view is made with the item's page
  stopWaiting();
  // Iterates over a copy, because removing a view from its parent changes the parent's list of
  // subviews.
  for (const std::shared_ptr<View>& shown : std::vector<std::shared_ptr<View>>(content_->subviews())) {
    shown->removeFromSuperview();
  }
  // The views are gone from the page, but these members still hold them; without clearing,
  // chooseStars would also count the old item's buttons when new ones are appended.
  starButtons_.clear();
  chosenStars_ = 0;
  reviewPanel_.reset();
  writeButton_.reset();
  reviewText_.reset();
  sendButton_.reset();
  fillContent();
}

// Does nothing when no spinner is up, so showItem can call it whatever the page shows. Called on
// its own it leaves the content empty and link_ unchanged, and a later showItem can still fill the
// page.
void StoreSheet::stopWaiting() {
  if (!spinner_) return;
  spinner_->stopAnimating();
  spinner_->removeFromSuperview();
  spinner_.reset();
}

bool StoreSheet::isWaiting() const { return spinner_ && spinner_->isAnimating(); }

// The item's tile, name and category, and the part of its page the link opened.
void StoreSheet::addCard(const std::optional<StoreListing>& listing, double top) {
  const double width = contentFrame().width();
  auto card = whitePanel(Rect(0, top, width, kStoreCardHeight));
  content_->addSubview(card);
  std::shared_ptr<View> icon;
  if (listing && listing->icon) {
    icon = std::make_shared<ImageView>(listing->icon);
    icon->setFrame(Rect(15, 13, 70, 70));
  } else {
    icon = std::make_shared<View>(Rect(15, 13, 70, 70));
    icon->setBackgroundColor(Color::fromRGB255(200, 204, 212));
  }
  icon->layer().setCornerRadius(14);
  icon->setClipsToBounds(true);
  card->addSubview(icon);
  // Text starts at x = 100 and stops 10 points short of the right edge: on a 320-point page it is
  // 210 wide.
  const double textWidth = width - 110;
  // Without a listing the item is named by its number, so item 42 reads "Item 42" in the default
  // wording.
  const std::string name = listing ? listing->name : format(localizedString("store_sheet_item", "Item %@"), {Value(link_.itemId)});
  card->addSubview(contentLabel(Rect(100, 14, textWidth, 22), Font::boldSystemFont(17), Color::blackColor(), name));
  const Color grey = Color::fromRGB255(142, 142, 147);
  if (listing && !listing->category.empty()) {
    card->addSubview(contentLabel(Rect(100, 40, textWidth, 18), Font::systemFont(13), grey, listing->category));
  }
  // Depends on the link alone, so an item without a listing still says which part was asked for.
  const std::string part = link_.reviews ? localizedString("store_sheet_reviews", "Ratings and Reviews")
                                         : localizedString("store_sheet_details", "Details");
  card->addSubview(contentLabel(Rect(100, 62, textWidth, 20), Font::systemFont(15), grey, part));
}

// A catalogue's app: its line, its stars and its price.
void StoreSheet::addDetails(const StoreListing& listing, double top) {
  const double width = contentFrame().width();
  auto panel = whitePanel(Rect(0, top, width, 84));
  content_->addSubview(panel);
  auto line = contentLabel(Rect(15, 8, width - 30, 40), Font::systemFont(15), Color::blackColor(), listing.line);
  line->setNumberOfLines(2);
  panel->addSubview(line);
  // A rating of 4.5 gives "★★★★☆ 4.5": the stars drop the half and the number keeps it. A rating
  // of 0 gives no text, and the price then stands alone without the three spaces before it.
  std::string figures =
      listing.rating > 0 ? StoreListings::starsText(listing.rating) + format(" %.1f", {listing.rating}) : std::string();
  if (!listing.price.empty()) figures += (figures.empty() ? "" : "   ") + listing.price;
  panel->addSubview(contentLabel(Rect(15, 52, width - 30, 22), Font::systemFont(15), storeTint(), figures));
}

// The application's own: five stars to tap and a button that opens a review to write.
void StoreSheet::addReviewControls(double top) {
  const double width = contentFrame().width();
  reviewPanel_ = whitePanel(Rect(0, top, width, 92));
  content_->addSubview(reviewPanel_);
  reviewPanel_->addSubview(contentLabel(Rect(15, 10, 130, 24), Font::systemFont(15), Color::fromRGB255(142, 142, 147),
                                        localizedString("store_sheet_tap_to_rate", "Tap to Rate")));
  for (int star = 1; star <= 5; ++star) {
    // The stars are laid out from the right edge: at width 320 the first starts at 145, where the
    // label ends, and the fifth ends at 305, 15 points from the edge.
    auto button = textButton(Rect(width - 15 - (6 - star) * 32, 4, 32, 36), "☆", Font::systemFont(26));
    // The hollow star is the normal title and the filled one the selected title, so chooseStars
    // only has to switch the selected state.
    button->setTitle("★", ControlState::kSelected);
    button->addTarget(this, "storeStar", [this, star](Control&) { chooseStars(star); }, ControlEvent::kTouchUpInside);
    reviewPanel_->addSubview(button);
    starButtons_.push_back(button);
  }
  writeButton_ = textButton(Rect(15, 48, width - 30, 36), localizedString("store_sheet_write_review", "Write a Review"),
                            Font::systemFont(17));
  writeButton_->addTarget(this, "storeWriteReview", [this](Control&) { openReview(); }, ControlEvent::kTouchUpInside);
  reviewPanel_->addSubview(writeButton_);
}

// Indices start at 0 and stars at 1, so choosing 3 selects buttons 0 to 2 and deselects the rest;
// tapping a lower star therefore reduces the rating.
void StoreSheet::chooseStars(int stars) {
  chosenStars_ = stars;
  for (std::size_t index = 0; index < starButtons_.size(); ++index) {
    starButtons_[index]->setSelected(static_cast<int>(index) < stars);
  }
}

// Reached from the write button, so reviewPanel_ and writeButton_ exist. The button is hidden
// first because the text view takes its place at y = 48.
void StoreSheet::openReview() {
  const double width = reviewPanel_->bounds().width();
  writeButton_->setHidden(true);
  reviewText_ = std::make_shared<TextView>(Rect(15, 48, width - 30, 96));
  reviewText_->setFont(Font::systemFont(15));
  reviewText_->layer().setBorderWidth(0.5);
  reviewText_->layer().setBorderColor(Color::fromRGB255(200, 199, 204));
  reviewPanel_->addSubview(reviewText_);
  sendButton_ = textButton(Rect(width - 95, 150, 80, 32), localizedString("store_sheet_send", "Send"), Font::boldSystemFont(17));
  sendButton_->addTarget(this, "storeSendReview", [this](Control&) { sendReview(); }, ControlEvent::kTouchUpInside);
  reviewPanel_->addSubview(sendButton_);
  Rect frame = reviewPanel_->frame();
  // The send button ends at 150 + 32 = 182, and the panel grows from 92 to 190 to hold it with 8
  // points to spare.
  frame.size.height = 190;
  reviewPanel_->setFrame(frame);
  reviewText_->becomeFirstResponder();
}

// There is no store to send it to: the review is logged, and the page thanks the person.
void StoreSheet::sendReview() {
  // Only the item, the stars and the length of the text go into the log, not the text itself. The
  // stars are 0 when none was tapped.
  log("store", format("review of item %@: %d stars, %d bytes", {Value(link_.itemId), chosenStars_,
                                                                 static_cast<int>(reviewText_->text().size())}));
  // Focus is given up while the text view is still in the page, before it is removed.
  reviewText_->resignFirstResponder();
  reviewText_->removeFromSuperview();
  // This runs from the button's own tap; sendButton_ still holds the button, so taking it off the
  // panel does not destroy it.
  sendButton_->removeFromSuperview();
  const double width = reviewPanel_->bounds().width();
  reviewPanel_->addSubview(contentLabel(Rect(15, 48, width - 30, 36), Font::systemFont(17), Color::blackColor(),
                                        localizedString("store_sheet_review_thanks", "Thank you for your review.")));
  Rect frame = reviewPanel_->frame();
  // Back to the height set by addReviewControls. The write button stays hidden, so no second
  // review can be opened until showItem builds the page again.
  frame.size.height = 92;
  reviewPanel_->setFrame(frame);
}

// A given callback replaces the sheet's own dismissal, so closing the sheet is then up to that
// callback.
void StoreSheet::rightButtonTapped() {
  if (done_) {
    done_();
  } else {
    dismissSheet(true);
  }
}

}  // namespace platform
