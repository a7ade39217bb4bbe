#include "platform/web_engine/engine_page.h"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/web_engine/engine_channel.h"
#include "platform/web_engine/web_engine_protocol.h"

namespace web_engine {

namespace {

// What an evaluation needs to answer once the engine is done.
struct PendingEvaluation {
  Channel* channel;
  std::uint32_t page;
  std::int32_t request;
};

// The phone's error codes for the engine's errors; the texts are the web view's own, never the
// engine's (which may carry the address).
int phoneErrorCode(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED: return kErrorCancelled;
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return kErrorFileDoesNotExist;
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return kErrorUnsupportedURL;
      default: return kErrorCannotConnectToHost;
    }
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    if (error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) return kErrorUnsupportedURL;
    return kErrorFrameLoadInterrupted;
  }
  if (error->domain == G_IO_ERROR) {
    if (error->code == G_IO_ERROR_CANCELLED) return kErrorCancelled;
    if (error->code == G_IO_ERROR_NOT_FOUND) return kErrorFileDoesNotExist;
    if (error->code == G_IO_ERROR_TIMED_OUT) return kErrorTimedOut;
    if (error->code == G_IO_ERROR_HOST_NOT_FOUND) return kErrorCannotFindHost;
    return kErrorCannotConnectToHost;
  }
  return kErrorUnknown;
}

std::string answerText(JSCValue* value) {
  if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  gchar* text = jsc_value_to_string(value);
  std::string answer = text ? text : "";
  g_free(text);
  return answer;
}

// The text as a script's string literal; its UTF-8 stays as it is.
std::string scriptQuoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      g_snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Whether loading `to` from `from` is a move within the document (to an anchor): such a load is
// not started, the address changes.
bool isMoveWithinDocument(const char* from, std::string_view to) {
  const std::size_t anchor = to.find('#');
  if (!from || anchor == std::string_view::npos) return false;
  const std::string_view current(from);
  return current.substr(0, current.find('#')) == to.substr(0, anchor);
}

// How long after a change (a tap, a drag, a script, the engine's own damage) the picture is taken.
constexpr guint kFrameDelayMilliseconds = 50;

// Writes the snapshot's pixels to `out` as the protocol sends them: width × height, rows of 0xAARRGGBB.
void writePixels(cairo_surface_t* surface, int width, int height, char* out) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    // The snapshot's size in its own units, stretched to the picture's pixels.
    const double drawnWidth = cairo_image_surface_get_width(surface) / scaleX;
    if (drawnWidth > 0) cairo_scale(cr, width / drawnWidth, width / drawnWidth);
  }
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    std::memcpy(out + static_cast<std::ptrdiff_t>(row) * static_cast<std::ptrdiff_t>(rowBytes),
                data + static_cast<std::ptrdiff_t>(row) * stride, rowBytes);
  }
  cairo_surface_destroy(picture);
}

}  // namespace

EnginePage::EnginePage(std::uint32_t number, Channel& channel, WebKitWebContext* context, int width, int height)
    : number_(number), channel_(channel), window_(gtk_offscreen_window_new()) {
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  resize(width, height);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&onDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&onLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&onLoadFailed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&onWebProcessEnded), this);
  g_signal_connect(view_, "notify::is-loading", G_CALLBACK(&onLoadingOrAddressChanged), this);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(&onLoadingOrAddressChanged), this);
  g_signal_connect(window_, "damage-event", G_CALLBACK(&onDamage), this);
  gtk_widget_show_all(window_);
}

EnginePage::~EnginePage() {
  *liveness_ = false;
  if (frameSource_) g_source_remove(frameSource_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  for (auto& [number, decision] : decisions_) {
    webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
  }
  gtk_widget_destroy(window_);
}

void EnginePage::receive(MessageReader& message) {
  switch (message.kind()) {
    case Kind::ResizePage: {
      int width = message.integer();
      resize(width, message.integer());
      break;
    }
    case Kind::LoadURL: load(message, false); break;
    case Kind::LoadHTML: load(message, true); break;
    case Kind::Stop: stop(); break;
    case Kind::Reload:
    case Kind::GoBack:
    case Kind::GoForward: moveInHistory(message.kind()); break;
    case Kind::Evaluate: {
      std::int32_t request = message.integer();
      evaluate(request, message.text());
      scheduleFrame();
      break;
    }
    case Kind::Decide: {
      std::int32_t decision = message.integer();
      decide(decision, message.integer() != 0);
      break;
    }
    case Kind::Tap: {
      double x = message.number();
      tap(x, message.number());
      scheduleFrame();
      break;
    }
    case Kind::ScrollBy: {
      double dx = message.number();
      scrollBy(dx, message.number());
      scheduleFrame();
      break;
    }
    case Kind::InsertText:
      insertText(message.text());
      scheduleFrame();
      break;
    case Kind::AwaitRest: awaitRest(message.integer()); break;
    default: break;
  }
}

void EnginePage::resize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
}

void EnginePage::load(MessageReader& message, bool html) {
  std::string first = message.text();
  std::string base = html ? message.text() : std::string();
  if (message.isBad()) return;
  ownNavigationPending_ = true;
  failed_ = false;
  if (html) {
    expectLoad({}, false);
    webkit_web_view_load_html(view_, first.c_str(), base.empty() ? nullptr : base.c_str());
  } else {
    expectLoad(isMoveWithinDocument(webkit_web_view_get_uri(view_), first) ? first : std::string(), false);
    webkit_web_view_load_uri(view_, first.c_str());
  }
}

// The page's history moves are asked of the application when they start; one that cannot be made
// is no load.
void EnginePage::moveInHistory(Kind kind) {
  if (kind == Kind::Reload) {
    if (!webkit_web_view_get_uri(view_)) return;
    expectLoad({}, true);
    webkit_web_view_reload(view_);
    return;
  }
  WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(view_);
  WebKitBackForwardListItem* item = kind == Kind::GoBack ? webkit_back_forward_list_get_back_item(history)
                                                         : webkit_back_forward_list_get_forward_item(history);
  if (!item) return;
  expectLoad(webkit_back_forward_list_item_get_uri(item), true);
  webkit_web_view_go_to_back_forward_list_item(view_, item);
}

// A stop ends the load under way (which fails as cancelled) and the one asked for, started or not.
void EnginePage::stop() {
  loadNoLongerExpected();
  webkit_web_view_stop_loading(view_);
}

// --- Navigation decisions ---------------------------------------------------------------------------------

gboolean EnginePage::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  auto* page = static_cast<EnginePage*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      return page->decideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                                    type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // What cannot be shown (a download) is not taken; the load fails as interrupted.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

bool EnginePage::decideNavigation(WebKitNavigationPolicyDecision* decision, bool newWindow) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const bool mainFrame = webkit_navigation_action_get_frame_name(action) == nullptr;
  const auto type = static_cast<std::int32_t>(webkit_navigation_action_get_navigation_type(action));
  if (mainFrame && !newWindow && ownNavigationPending_ && type == WEBKIT_NAVIGATION_TYPE_OTHER) {
    ownNavigationPending_ = false;
    return FALSE;
  }
  // Windows the page opens are shown in this page, as the phone's web view does.
  if (newWindow) {
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    webkit_web_view_load_uri(view_, uri);
    return TRUE;
  }
  std::int32_t number = nextDecision_++;
  decisions_[number] = WEBKIT_POLICY_DECISION(g_object_ref(decision));
  MessageWriter ask(Kind::DecidePolicy, number_);
  ask.integer(number).text(uri ? uri : "").integer(type).integer(mainFrame ? 1 : 0);
  channel_.send(ask);
  return TRUE;
}

void EnginePage::decide(std::int32_t number, bool use) {
  auto found = decisions_.find(number);
  if (found == decisions_.end()) return;
  WebKitPolicyDecision* decision = found->second;
  decisions_.erase(found);
  if (use) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
    if (expectedLoadAsked_) loadNoLongerExpected();
  }
  g_object_unref(decision);
  answerRestIfAtRest();
}

// --- Load steps --------------------------------------------------------------------------------------------

void EnginePage::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  static_cast<EnginePage*>(self)->sendLoadStep(event);
}

void EnginePage::sendLoadStep(WebKitLoadEvent event) {
  const char* uri = webkit_web_view_get_uri(view_);
  std::string url = uri ? uri : "";
  if (event == WEBKIT_LOAD_STARTED) {
    failed_ = false;
    loadNoLongerExpected();
    loadUnderWay_ = true;
    MessageWriter step(Kind::LoadStarted, number_);
    channel_.send(step.text(url));
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    MessageWriter step(Kind::LoadCommitted, number_);
    step.text(url).integer(webkit_web_view_can_go_back(view_)).integer(webkit_web_view_can_go_forward(view_));
    channel_.send(step);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    loadUnderWay_ = false;
    // The finished page's picture goes first, so that the application shows it when it hears.
    if (!failed_) sendFrame(url);
    answerRestIfAtRest();
  }
}

gboolean EnginePage::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  auto* page = static_cast<EnginePage*>(self);
  page->failed_ = true;
  // Before any start, the load asked for is the one that failed.
  if (!page->loadUnderWay_) page->loadNoLongerExpected();
  MessageWriter step(Kind::LoadFailed, page->number_);
  page->channel_.send(step.text(uri ? uri : "").integer(phoneErrorCode(error)));
  // The application shows the failure; the engine's own error page (with the address) is not shown.
  return TRUE;
}

// --- Rest ------------------------------------------------------------------------------------------------------

void EnginePage::expectLoad(std::string addressWithinDocument, bool askedOfApplication) {
  loadExpected_ = true;
  expectedLoadAsked_ = askedOfApplication;
  expectedAddress_ = std::move(addressWithinDocument);
}

void EnginePage::loadNoLongerExpected() {
  loadExpected_ = false;
  expectedAddress_.clear();
}

// The load under way ends with the page's process, told or not; a load still under way fails, as
// one that cannot be loaded.
void EnginePage::onWebProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  auto* page = static_cast<EnginePage*>(self);
  const bool loading = page->loadExpected_ || page->loadUnderWay_;
  page->loadNoLongerExpected();
  page->loadUnderWay_ = false;
  if (loading && !page->failed_) {
    const char* uri = webkit_web_view_get_uri(page->view_);
    page->failLoad(uri ? uri : "");
  }
  page->answerRestIfAtRest();
}

void EnginePage::failLoad(const std::string& url) {
  failed_ = true;
  MessageWriter step(Kind::LoadFailed, number_);
  channel_.send(step.text(url).integer(kErrorUnknown));
}

// A move within the document is done once the page shows its address and WebKit loads nothing.
void EnginePage::onLoadingOrAddressChanged(GObject*, GParamSpec*, gpointer self) {
  auto* page = static_cast<EnginePage*>(self);
  const char* address = webkit_web_view_get_uri(page->view_);
  if (page->loadExpected_ && !page->expectedAddress_.empty() && !page->loadUnderWay_ &&
      !webkit_web_view_is_loading(page->view_) && address && page->expectedAddress_ == address) {
    // The application's own load ends there, as a load would; a move in the history was never one.
    if (!page->expectedLoadAsked_) page->sendFrame(page->expectedAddress_);
    page->loadNoLongerExpected();
  }
  page->answerRestIfAtRest();
}

void EnginePage::awaitRest(std::int32_t request) {
  restRequests_.push_back(request);
  answerRestIfAtRest();
}

void EnginePage::answerRestIfAtRest() {
  if (restRequests_.empty() || loadExpected_ || loadUnderWay_ || webkit_web_view_is_loading(view_) ||
      finishingSnapshots_ > 0 || !decisions_.empty()) {
    return;
  }
  for (std::int32_t request : restRequests_) {
    MessageWriter answer(Kind::AtRest, number_);
    channel_.send(answer.integer(request));
  }
  restRequests_.clear();
}

// --- Pictures ------------------------------------------------------------------------------------------------

gboolean EnginePage::onDamage(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<EnginePage*>(self)->scheduleFrame();
  return FALSE;
}

// A little after the change, so that the web process has drawn it.
void EnginePage::scheduleFrame() {
  if (frameSource_) return;
  frameSource_ = g_timeout_add(kFrameDelayMilliseconds, &onFrameDue, this);
}

gboolean EnginePage::onFrameDue(gpointer self) {
  auto* page = static_cast<EnginePage*>(self);
  page->frameSource_ = 0;
  page->sendFrame(std::nullopt);
  return G_SOURCE_REMOVE;
}

// The picture is the engine's own snapshot of what shows: what the web process drew last, which the
// offscreen window may not hold yet. One is asked for at a time; changes meanwhile ask for another.
// `finishedURL` sends the load's end after its picture.
void EnginePage::sendFrame(std::optional<std::string> finishedURL) {
  if (snapshotPending_ && !finishedURL) {
    frameDirty_ = true;
    return;
  }
  snapshotPending_ = true;
  frameDirty_ = false;
  if (finishedURL) ++finishingSnapshots_;
  auto* pending = new PendingSnapshot{this, liveness_, std::move(finishedURL)};
  webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               &onSnapshot, pending);
}

void EnginePage::onSnapshot(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingSnapshot> pending(static_cast<PendingSnapshot*>(data));
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (*pending->liveness) pending->page->snapshotTaken(surface, pending->finishedURL);
  if (surface) cairo_surface_destroy(surface);
}

// A load whose picture could not be taken fails: its process ended as it drew the page (where a
// page's pictures are decoded), as one past its memory bound does, and the web process-ended signal
// comes only after the picture's failure.
void EnginePage::sendLoadEnd(const std::string& url, bool drawn) {
  if (!drawn) {
    if (!failed_) failLoad(url);
    return;
  }
  const char* title = webkit_web_view_get_title(view_);
  MessageWriter step(Kind::LoadFinished, number_);
  channel_.send(step.text(url).text(title ? title : ""));
}

void EnginePage::snapshotTaken(cairo_surface_t* surface, const std::optional<std::string>& finishedURL) {
  snapshotPending_ = false;
  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(view_)) * kPictureScale;
  const int height = gtk_widget_get_allocated_height(GTK_WIDGET(view_)) * kPictureScale;
  if (surface && width > 0 && height > 0 && width <= 2048 && height <= 2048) {
    MessageWriter frame(Kind::Frame, number_);
    frame.integer(width).integer(height);
    writePixels(surface, width, height,
                frame.textToFill(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height)));
    channel_.sendFrame(number_, frame);
  }
  if (finishedURL) {
    --finishingSnapshots_;
    sendLoadEnd(*finishedURL, surface != nullptr);
  }
  if (frameDirty_) sendFrame(std::nullopt);
  answerRestIfAtRest();
}

// --- Scripts and input ---------------------------------------------------------------------------------------

void EnginePage::evaluate(std::int32_t request, const std::string& script) {
  auto* pending = new PendingEvaluation{&channel_, number_, request};
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, &onEvaluated, pending);
}

void EnginePage::onEvaluated(GObject* view, GAsyncResult* result, gpointer request) {
  std::unique_ptr<PendingEvaluation> pending(static_cast<PendingEvaluation*>(request));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  MessageWriter answer(Kind::EvaluateResult, pending->page);
  answer.integer(pending->request).integer(value ? 1 : 0).text(value ? answerText(value) : std::string());
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  pending->channel->send(answer);
}

// A tap reaches the element under it as the phone's does: pressed, released, focused when it takes
// text, then clicked (links follow, boxes check, buttons submit). The engine's own pointer events
// do not reach a window that is never shown, hence the page's events.
void EnginePage::tap(double x, double y) {
  std::string script =
      "(function(x,y){var e=document.elementFromPoint(x,y);if(!e)return;"
      "var o={bubbles:true,cancelable:true,clientX:x,clientY:y,view:window};"
      "e.dispatchEvent(new MouseEvent('mousedown',o));e.dispatchEvent(new MouseEvent('mouseup',o));"
      "var f=e.closest('input,textarea,select,[contenteditable]');if(f)f.focus();"
      "e.click();})(" + std::to_string(x) + "," + std::to_string(y) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void EnginePage::scrollBy(double dx, double dy) {
  std::string script = "window.scrollBy(" + std::to_string(dx) + "," + std::to_string(dy) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void EnginePage::insertText(const std::string& text) {
  // Typed text goes where the page's focus is, as the keyboard's would.
  std::string script = text == "\b" ? "document.execCommand('delete', false);"
                                    : "document.execCommand('insertText', false, " + scriptQuoted(text) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace web_engine
