#include "platform/ui/web_view.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/scroll_view.h"

namespace platform {

namespace {

// The largest local page shown.
constexpr std::size_t kLocalPageMaximumBytes = 8u << 20;

constexpr std::string_view kFileScheme = "file://";
constexpr double kPageMargin = 12;

bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// "%20" and the like back to their bytes, for file addresses.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
  const std::string lower = asciiLowercase(html);
  std::size_t open = lower.find("<title");
  if (open == std::string::npos) return {};
  std::size_t start = lower.find('>', open);
  if (start == std::string::npos) return {};
  std::size_t end = lower.find("</title", start);
  if (end == std::string::npos) return {};
  std::string title;
  bool space = false;
  for (char c : decodeEntities(html.substr(start + 1, end - start - 1))) {
    if (std::isspace(static_cast<unsigned char>(c))) {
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
  return script;
}

}  // namespace

// Draws the current page: its title and its address on white.
class WebView::PageView : public View {
 public:
  explicit PageView(WebView& web) : web_(&web) { setContentMode(ContentMode::Redraw); }
  void detach() { web_ = nullptr; }

  void drawRect(GraphicsContext& context, const Rect&) override {
    Rect box = bounds();
    context.setFillColor(Color::whiteColor());
    context.fillRect(box);
    if (!web_) return;
    double width = std::max(0.0, box.width() - 2 * kPageMargin);
    std::string title = web_->pageTitle();
    double y = kPageMargin;
    if (!title.empty()) {
      context.setFillColor(Color::fromWhite(0.1));
      y += context.drawText(title, Rect(kPageMargin, y, width, 0), Font::boldSystemFont(17)).height + 6;
    }
    TextOptions options;
    options.lineBreak = LineBreakMode::CharWrap;
    context.setFillColor(Color::fromRGB255(60, 90, 160));
    context.drawText(web_->request().url, Rect(kPageMargin, y, width, 0), Font::systemFont(12), options);
  }

 private:
  WebView* web_;
};

WebView::WebView(const Rect& frame)
    : View(frame), scrollView_(std::make_shared<ScrollView>(Rect(Point{}, frame.size))) {
  setBackgroundColor(Color::whiteColor());
  scrollView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  pageView_ = std::make_shared<PageView>(*this);
  pageView_->setFrame(Rect(Point{}, frame.size));
  pageView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  scrollView_->addSubview(pageView_);
  scrollView_->setContentSize(frame.size);
  addSubview(scrollView_);
}

WebView::~WebView() {
  pageView_->detach();
  cancelPerformRequests(this);
}

// --- Loading -----------------------------------------------------------------------------------------------

const URLRequest& WebView::request() const {
  static const URLRequest kNone;
  return history_.empty() ? kNone : history_[current_].request;
}

const std::string& WebView::pageSource() const {
  static const std::string kNone;
  return history_.empty() ? kNone : history_[current_].source;
}

std::string WebView::pageTitle() const { return titleOf(pageSource()); }

void WebView::loadRequest(URLRequest request) {
  navigate(Page{std::move(request), std::nullopt, {}}, WebViewNavigationType::Other, HistoryMove::Add);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
  URLRequest request;
  request.url = baseURL.empty() ? "about:blank" : std::move(baseURL);
  navigate(Page{std::move(request), std::move(html), {}}, WebViewNavigationType::Other, HistoryMove::Add);
}

void WebView::navigateTo(std::string url, WebViewNavigationType type) {
  URLRequest request;
  request.url = std::move(url);
  navigate(Page{std::move(request), std::nullopt, {}}, type, HistoryMove::Add);
}

void WebView::reload() {
  if (history_.empty()) return;
  navigate(history_[current_], WebViewNavigationType::Reload, HistoryMove::Stay);
}

bool WebView::canGoBack() const { return !history_.empty() && current_ > 0; }

bool WebView::canGoForward() const { return !history_.empty() && current_ + 1 < history_.size(); }

void WebView::goBack() {
  if (canGoBack()) navigate(history_[current_ - 1], WebViewNavigationType::BackForward, HistoryMove::Back);
}

void WebView::goForward() {
  if (canGoForward()) navigate(history_[current_ + 1], WebViewNavigationType::BackForward, HistoryMove::Forward);
}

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
  if (delegate && !delegate->shouldStartLoadWithRequest(*this, page.request, type)) return;
  cancelCurrentLoad();
  page.source.clear();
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
  int load = ++load_;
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
  loading_ = false;
  ++load_;
  std::shared_ptr<WebViewDelegate> delegate = delegate_.lock();
  if (delegate) delegate->didFailLoadWithError(*this, WebError{WebError::kCancelled, "The load was cancelled."});
}

void WebView::stopLoading() {
  ++epoch_;
  cancelCurrentLoad();
}

// --- Scripts ---------------------------------------------------------------------------------------------------

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
  evaluatedScripts_.emplace_back(script);
  std::string_view trimmed = trimmedScript(script);
  if (auto found = scriptAnswers_.find(trimmed); found != scriptAnswers_.end()) return found->second;
  if (trimmed == "document.title") return pageTitle();
  return {};
}

void WebView::setScriptAnswer(std::string script, std::string answer) {
  scriptAnswers_[std::string(trimmedScript(script))] = std::move(answer);
}

}  // namespace platform
