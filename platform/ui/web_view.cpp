#include "platform/ui/web_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/url_opener.h"

namespace platform {

namespace {

// The largest local page shown.
constexpr std::size_t kLocalPageMaximumBytes = 8u << 20;

constexpr std::string_view kFileScheme = "file://";

// The system's own applications' schemes, which no page loads.
bool isSystemAppLink(std::string_view url) {
  // The whole scheme must match, so "telnet" is not taken for "tel".
  static const std::set<std::string, std::less<>> kSchemes = {"itms", "itms-apps", "mailto", "tel", "sms"};
  return kSchemes.contains(urlScheme(url));
}

constexpr double kPageMargin = 12;
// How far a touch may move and still be a tap, in points.
constexpr double kWebTapSlop = 8;
// The double negation turns a missing element into false, so the answer is a plain boolean that
// arrives as the text "true" or "false".
constexpr std::string_view kWebFieldFocusedScript =
    "(function(){var e=document.activeElement;return !!e&&(e.isContentEditable||"
    "/^(INPUT|TEXTAREA)$/.test(e.tagName));})()";
// Form fields keep their text in value; an editable element has none, so its textContent is looked
// at instead.
constexpr std::string_view kWebFieldHasTextScript =
    "(function(){var e=document.activeElement;return !!e&&!!(e.value||e.textContent);})()";

bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// "%20" and the like back to their bytes, for file addresses.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal, otherwise the percent sign is copied as it
    // stands: "a%20b" gives "a b", while "50%" and "%zz" stay unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string decodeEntities(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}};
  std::string out;
  // One pass from left to right, and replaced text is not looked at again: "&amp;lt;" becomes
  // "&lt;", not "<". Unknown entities are copied character by character.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, value] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        out += value;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// The text between <title> and </title>, with its white space collapsed.
std::string titleOf(std::string_view html) {
  // Tags are searched for in a lower-case copy, so "<TITLE>" is found too, and the offsets are
  // then used on the original text to keep the title's own capitals. A missing tag or bracket
  // gives an empty title.
  const std::string lower = asciiLowercase(html);
  std::size_t open = lower.find("<title");
  if (open == std::string::npos) return {};
  std::size_t start = lower.find('>', open);
  if (start == std::string::npos) return {};
  std::size_t end = lower.find("</title", start);
  if (end == std::string::npos) return {};
  std::string title;
  bool space = false;
  // Entities are decoded before white space is collapsed, so "&nbsp;" collapses like a typed
  // space.
  for (char c : decodeEntities(html.substr(start + 1, end - start - 1))) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A space is only noted here and written when a further character follows, which drops
      // leading and trailing white space: "  A \n B " gives "A B".
      space = !title.empty();
      continue;
    }
    if (space) title.push_back(' ');
    space = false;
    title.push_back(c);
  }
  return title;
}

// The script without the white space and semicolons around it.
std::string_view trimmedScript(std::string_view script) {
  auto isPadding = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ';'; };
  while (!script.empty() && isPadding(script.front())) script.remove_prefix(1);
  while (!script.empty() && isPadding(script.back())) script.remove_suffix(1);
  // A view into the caller's text, so it must not outlive it. " document.title; " gives
  // "document.title", which lets lookups ignore such differences.
  return script;
}

}  // namespace

// Draws the current page: the engine's picture of it, or without an engine its title on white.
// With an engine it also passes the person's touches to the page: a touch that stays put is a
// tap, one that moves scrolls the page; and, while a field of the page is being edited, it is the
// keyboard's text input.
class WebView::PageView : public View, public TextInput {
 public:
  explicit PageView(WebView& web) : web_(&web) { setContentMode(ContentMode::Redraw); }
  // The keyboard was given a reference to this object, so editing has to end before the object
  // goes.
  ~PageView() override { endEditing(); }
  // Others may still hold this view after its web view is gone. Clearing the plain pointer makes
  // engine() answer null from then on, and touches fall back to the ordinary view handling.
  void detach() {
    endEditing();
    web_ = nullptr;
  }
  void setPicture(std::shared_ptr<const Image> picture) {
    picture_ = std::move(picture);
    setNeedsDisplay();
  }

  void drawRect(GraphicsContext& context, const Rect&) override {
    Rect box = bounds();
    context.setFillColor(Color::whiteColor());
    context.fillRect(box);
    if (picture_) {
      // Drawn at the picture's own size from the top left corner, not stretched to the view's
      // bounds.
      context.drawImage(*picture_, Rect(Point{}, picture_->size()));
      return;
    }
    // With an engine but no picture yet, the page stays white. Asking for the title here would run
    // a script and wait for its answer in the middle of drawing.
    if (!web_ || web_->hasEngine()) return;
    std::string title = web_->pageTitle();
    if (title.empty()) return;
    // Kept from going negative in a narrow view: a width of 20 less two margins of 12 would be -4.
    double width = std::max(0.0, box.width() - 2 * kPageMargin);
    context.setFillColor(Color::fromWhite(0.1));
    context.drawText(title, Rect(kPageMargin, kPageMargin, width, 0), Font::boldSystemFont(17));
  }

  void touchesBegan(const TouchSet& touches, const Event& event) override {
    if (!engine()) return View::touchesBegan(touches, event);
    start_ = last_ = touches.front()->locationInView(this);
    dragging_ = false;
  }
  void touchesMoved(const TouchSet& touches, const Event& event) override {
    if (!engine()) return View::touchesMoved(touches, event);
    Point now = touches.front()->locationInView(this);
    // The distance is measured from the start, not from the last move: (5, 5) is about 7.1 points
    // and still a tap, (6, 6) is about 8.5 and a drag. Once dragging, the touch remains a drag
    // even if it comes back.
    if (!dragging_ && std::hypot(now.x - start_.x, now.y - start_.y) < kWebTapSlop) return;
    dragging_ = true;
    // The page scrolls against the finger: a move from y 100 to y 90 scrolls by +10. last_ is
    // still the start at the first scroll, so the distance covered within the slop is not lost.
    engine()->scrollBy(last_.x - now.x, last_.y - now.y);
    last_ = now;
  }
  void touchesEnded(const TouchSet& touches, const Event& event) override {
    if (!engine()) return View::touchesEnded(touches, event);
    if (dragging_) return;
    // The tap goes to where the touch began, and the focus is asked about afterwards because the
    // tap may have changed it.
    engine()->tap(start_);
    updateEditing();
  }

  // TextInput
  void insertText(std::string_view text) override {
    if (engine()) engine()->insertText(text);
  }
  void deleteBackward() override {
    if (engine()) engine()->insertText("\b");
  }
  bool hasText() const override {
    // Looks the engine up itself because engine() is not const. No engine, or no answer from it,
    // counts as no text.
    auto* engine = web_ ? web_->engine_.get() : nullptr;
    return engine && engine->evaluate(kWebFieldHasTextScript).value_or("") == "true";
  }

 private:
  WebPageEngine* engine() { return web_ ? web_->engine_.get() : nullptr; }
  // The keyboard comes up for a field of the page and goes when the focus left it.
  void updateEditing() {
    // A script that fails or does not answer in time counts as no focused field, so it ends
    // editing. Moving from one field to another keeps editing_ set and does not announce a second
    // beginning.
    bool field = engine()->evaluate(kWebFieldFocusedScript).value_or("") == "true";
    if (field && !editing_) {
      editing_ = true;
      Keyboard::shared().inputDidBeginEditing(*this);
    } else if (!field) {
      endEditing();
    }
  }
  void endEditing() {
    if (!editing_) return;
    // Cleared before the keyboard is told, so that a call back into endEditing returns at once.
    editing_ = false;
    Keyboard::shared().inputDidEndEditing(*this);
  }

  WebView* web_;
  std::shared_ptr<const Image> picture_;
  Point start_;
  Point last_;
  bool dragging_ = false;
  bool editing_ = false;
};

namespace {

WebPageEngineFactory& installedWebPageEngineFactory() {
  static WebPageEngineFactory factory;
  // Registers the reset once, on first use. The reset empties the factory through this same
  // function, when the statics already exist.
  static const bool registered = [] {
    registerReset("ui.webPageEngineFactory", [] { installedWebPageEngineFactory() = nullptr; });
    return true;
  }();
  (void)registered;
  return factory;
}

}  // namespace

// The factory is read when a web view is constructed, so views already made keep the engine they
// have, or go on without one.
void setWebPageEngineFactory(WebPageEngineFactory factory) { installedWebPageEngineFactory() = std::move(factory); }

bool hasWebPageEngineFactory() { return static_cast<bool>(installedWebPageEngineFactory()); }

WebView::WebView(const Rect& frame)
    : View(frame), scrollView_(std::make_shared<ScrollView>(Rect(Point{}, frame.size))) {
  setBackgroundColor(Color::whiteColor());
  scrollView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  // The page view has to exist before the factory runs, since enginePicture uses it without a
  // check and the engine is given this object as its client.
  pageView_ = std::make_shared<PageView>(*this);
  pageView_->setFrame(Rect(Point{}, frame.size));
  pageView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  scrollView_->addSubview(pageView_);
  scrollView_->setContentSize(frame.size);
  addSubview(scrollView_);
  if (const WebPageEngineFactory& factory = installedWebPageEngineFactory()) {
    // The factory may return null; the view then behaves as if none were installed, with its own
    // scrolling left on.
    engine_ = factory(*this, frame.size);
    engineSize_ = frame.size;
    // The page scrolls itself: drags go to it.
    if (engine_) scrollView_->setScrollEnabled(false);
  }
}

WebView::~WebView() {
  // The order matters: the page view loses its way to the engine first, queued steps are dropped
  // next, and the engine goes while the members its callbacks use are still alive.
  pageView_->detach();
  cancelPerformRequests(this);
  engine_.reset();
}

void WebView::layoutSubviews() {
  View::layoutSubviews();
  // Layout can run without a change of size, so the last size sent is remembered and the engine
  // hears of real changes.
  if (engine_ && bounds().size != engineSize_) {
    engineSize_ = bounds().size;
    engine_->resize(engineSize_);
  }
}

// --- Loading -----------------------------------------------------------------------------------------------

const URLRequest& WebView::request() const {
  // Static, so that a reference can be returned when there is no page. A reference into history_
  // may stop being valid when a later load adds to or cuts the history.
  static const URLRequest kNone;
  if (engine_) return engineRequest_;
  return history_.empty() ? kNone : history_[current_].request;
}

const std::string& WebView::pageSource() const {
  static const std::string kNone;
  if (engine_) return engineSource_;
  return history_.empty() ? kNone : history_[current_].source;
}

std::string WebView::pageTitle() const { return engine_ ? engineTitle() : titleOf(pageSource()); }

std::string WebView::engineTitle() const { return engine_->evaluate("document.title").value_or(""); }

void WebView::loadRequest(URLRequest request) {
  navigate(Page{std::move(request), std::nullopt, {}}, WebViewNavigationType::Other, HistoryMove::Add);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
  URLRequest request;
  request.url = baseURL.empty() ? "about:blank" : std::move(baseURL);
  // The html being set marks the page as an HTML string, even when that string is empty.
  navigate(Page{std::move(request), std::move(html), {}}, WebViewNavigationType::Other, HistoryMove::Add);
}

void WebView::navigateTo(std::string url, WebViewNavigationType type) {
  URLRequest request;
  request.url = std::move(url);
  navigate(Page{std::move(request), std::nullopt, {}}, type, HistoryMove::Add);
}

void WebView::reload() {
  if (engine_) return engine_->reload();
  if (history_.empty()) return;
  // Passes a copy for the delegate's question; Stay leaves the entry in place, and finish then
  // reads a file address from disk again.
  navigate(history_[current_], WebViewNavigationType::Reload, HistoryMove::Stay);
}

bool WebView::canGoBack() const { return engine_ ? engineCanGoBack_ : !history_.empty() && current_ > 0; }

bool WebView::canGoForward() const {
  // Adding one to current_ avoids subtracting from a size that could be zero. With three pages and
  // current_ at 1, both directions are open.
  return engine_ ? engineCanGoForward_ : !history_.empty() && current_ + 1 < history_.size();
}

// With an engine, the engine keeps the history and asks about the move when it makes it.
void WebView::goBack() {
  if (engine_) return engine_->goBack();
  if (canGoBack()) navigate(history_[current_ - 1], WebViewNavigationType::BackForward, HistoryMove::Back);
}

void WebView::goForward() {
  if (engine_) return engine_->goForward();
  if (canGoForward()) navigate(history_[current_ + 1], WebViewNavigationType::BackForward, HistoryMove::Forward);
}

// The view must be owned by a shared_ptr: otherwise the weak pointer is empty and the queued
// navigation is dropped. The epoch is noted now and compared later, so a stopLoading in between
// drops it as well.
void WebView::navigate(Page page, WebViewNavigationType type, HistoryMove move) {
  std::weak_ptr<View> weak = weak_from_this();
  int epoch = epoch_;
  // Asked on a later turn, as the phone asks its delegate while the page goes on.
  performAfterDelay(this, "webViewNavigation", {}, 0, [weak, epoch, page = std::move(page), type, move]() mutable {
    auto web = std::static_pointer_cast<WebView>(weak.lock());
    if (web && web->epoch_ == epoch) web->begin(std::move(page), type, move);
  });
}

void WebView::begin(Page page, WebViewNavigationType type, HistoryMove move) {
  std::shared_ptr<WebViewDelegate> delegate = delegate_.lock();
  // Refusal returns before anything is touched, so a load under way carries on.
  if (delegate && !delegate->shouldStartLoadWithRequest(*this, page.request, type)) return;
  cancelCurrentLoad();
  if (engine_) return beginWithEngine(page);
  page.source.clear();
  // Add drops the pages ahead of the current one: with A, B, C and current_ at 0, adding D leaves
  // A, D and current_ at 1. Back and Forward check the bounds again, because the history may have
  // changed since the move was queued.
  switch (move) {
    case HistoryMove::Add:
      if (!history_.empty()) history_.resize(current_ + 1);
      history_.push_back(std::move(page));
      current_ = history_.size() - 1;
      break;
    case HistoryMove::Back:
      if (current_ > 0) --current_;
      break;
    case HistoryMove::Forward:
      if (current_ + 1 < history_.size()) ++current_;
      break;
    case HistoryMove::Stay:
      break;
  }
  loading_ = true;
  // The number is taken before the delegate is told. If the delegate stops the load from
  // webViewDidStartLoad, load_ moves on, say from 4 to 5, and the queued finish(4) does nothing.
  int load = ++load_;
  // Locked afresh, since the earlier delegate calls may have replaced the delegate.
  if (auto started = delegate_.lock()) started->webViewDidStartLoad(*this);
  std::weak_ptr<View> weak = weak_from_this();
  performAfterDelay(this, "webViewLoad", {}, 0, [weak, load] {
    if (auto web = std::static_pointer_cast<WebView>(weak.lock())) web->finish(load);
  });
}

void WebView::finish(int load) {
  if (load != load_ || !loading_ || history_.empty()) return;
  loading_ = false;
  Page& page = history_[current_];
  std::optional<WebError> error;
  if (page.html) {
    page.source = *page.html;
  } else if (hasPrefixIgnoringCase(page.request.url, kFileScheme)) {
    std::string path = percentDecoded(std::string_view(page.request.url).substr(kFileScheme.size()));
    std::optional<std::string> text = files::readText(path, kLocalPageMaximumBytes);
    if (text) {
      page.source = std::move(*text);
    } else {
      error = WebError{WebError::kFileDoesNotExist, "The file " + path + " cannot be read."};
    }
  }
  pageView_->setNeedsDisplay();
  std::shared_ptr<WebViewDelegate> delegate = delegate_.lock();
  if (!delegate) return;
  if (error) {
    delegate->didFailLoadWithError(*this, *error);
  } else {
    delegate->webViewDidFinishLoad(*this);
  }
}

void WebView::cancelCurrentLoad() {
  if (!loading_) return;
  // State changes before the delegate is told, so a stopLoading from inside its failure call does
  // not report the same load twice.
  loading_ = false;
  ++load_;
  std::shared_ptr<WebViewDelegate> delegate = delegate_.lock();
  if (delegate) delegate->didFailLoadWithError(*this, WebError{WebError::kCancelled, "The load was cancelled."});
}

void WebView::stopLoading() {
  // Navigations still queued carry the old epoch and are dropped without a word to the delegate; a
  // load already accepted is reported as cancelled by the next step.
  ++epoch_;
  cancelCurrentLoad();
  if (engine_) engine_->stop();
}

// --- With an engine -------------------------------------------------------------------------------------------

void WebView::beginWithEngine(Page& page) {
  engineRequest_ = page.request;
  engineSource_ = page.html.value_or("");
  // The load's state is set before the engine is called, so that a start reported during the call
  // is recognised as this load's own.
  loading_ = true;
  ++load_;
  engineStartPending_ = true;
  if (page.html) {
    engine_->loadHTML(*page.html, page.request.url);
  } else {
    engine_->loadURL(page.request.url);
  }
  if (auto started = delegate_.lock()) started->webViewDidStartLoad(*this);
}

bool WebView::engineShouldNavigate(const std::string& url, int navigationType) {
  std::shared_ptr<WebViewDelegate> delegate = delegate_.lock();
  URLRequest request;
  request.url = url;
  // The delegate is asked first, so a store or mail link it refuses is not opened in another
  // application either.
  if (delegate && !delegate->shouldStartLoadWithRequest(*this, request,
                                                        static_cast<WebViewNavigationType>(navigationType))) {
    return false;
  }
  if (!isSystemAppLink(url)) return true;
  // The phone's web view gives a store, mail, phone or message link to the application that takes
  // it rather than failing to load it: the page stays.
  UrlOpener::shared().openURL(url);
  return false;
}

void WebView::engineLoadStarted(const std::string& url) {
  if (engineStartPending_) {
    // This load's start was already announced by beginWithEngine. The flag is used up, so the next
    // start reported counts as the page's own navigation.
    engineStartPending_ = false;
    return;
  }
  // A navigation of the page's own (a link, a form, back or forward): it overtakes a load under way.
  cancelCurrentLoad();
  // Starts from a fresh request, so the headers, cache policy and timeout of the earlier load do
  // not stay with the new address.
  engineRequest_ = URLRequest{};
  engineRequest_.url = url;
  engineSource_.clear();
  loading_ = true;
  ++load_;
  if (auto started = delegate_.lock()) started->webViewDidStartLoad(*this);
}

void WebView::engineLoadCommitted(const std::string& url, bool canGoBack, bool canGoForward) {
  // An address the page was sent on to (a redirect) is the page's address from now on; an HTML
  // string keeps the base address it was given.
  if (!url.empty() && engineSource_.empty()) engineRequest_.url = url;
  // Kept here so that canGoBack and canGoForward can answer without asking the engine.
  engineCanGoBack_ = canGoBack;
  engineCanGoForward_ = canGoForward;
}

void WebView::engineLoadFinished(const std::string&) {
  // A finish that arrives after stopLoading finds loading_ false and is ignored.
  if (!loading_) return;
  loading_ = false;
  engineStartPending_ = false;
  if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void WebView::engineLoadFailed(const std::string&, int code) {
  // Overtaken loads were reported as cancelled when they were overtaken.
  if (code == WebError::kCancelled || !loading_) return;
  loading_ = false;
  // A load can fail before its start was reported; a flag left set would swallow the start of the
  // page's next navigation.
  engineStartPending_ = false;
  std::string description;
  switch (code) {
    case WebError::kFileDoesNotExist: description = "The file does not exist."; break;
    case WebError::kUnsupportedURL: description = "The address is not supported."; break;
    case WebError::kCannotConnectToHost: description = "The server cannot be reached."; break;
    // Other codes get a general text, but the code itself reaches the delegate unchanged.
    default: description = "The page could not be loaded."; break;
  }
  if (auto delegate = delegate_.lock()) delegate->didFailLoadWithError(*this, WebError{code, description});
}

void WebView::enginePicture(std::shared_ptr<const Image> picture) { pageView_->setPicture(std::move(picture)); }

// --- Scripts ---------------------------------------------------------------------------------------------------

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
  evaluatedScripts_.emplace_back(script);
  if (engine_) return engine_->evaluate(script).value_or("");
  std::string_view trimmed = trimmedScript(script);
  // Registered answers come first, so a test can override even "document.title". The script was
  // recorded above as it was given, untrimmed.
  if (auto found = scriptAnswers_.find(trimmed); found != scriptAnswers_.end()) return found->second;
  if (trimmed == "document.title") return pageTitle();
  return {};
}

void WebView::setScriptAnswer(std::string script, std::string answer) {
  // Trimmed the same way as at lookup, so "foo();" and "foo()" share one answer; registering again
  // replaces it.
  scriptAnswers_[std::string(trimmedScript(script))] = std::move(answer);
}

}  // namespace platform
