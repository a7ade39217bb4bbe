#pragma once
// One page of the application: a WebKit web view in an offscreen window the size of the
// application's view. It asks the application before every navigation (keeping the engine's
// decision until the answer comes), reports the load's steps, sends a picture of itself whenever it
// was drawn anew, evaluates scripts, and takes taps, drags and typed text.
//
// A navigation the application started itself was asked about already: the first main-frame
// decision after it is taken without asking again.
//
// The application's AwaitRest requests are answered once the page is at rest: no load asked for and
// not started yet, none under way, no decision waiting for the application, and the last load's end
// sent. WebKit's own is-loading is not enough: it falls for a while between a load asked for and its
// start, and before the load's end is told.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web_engine/web_engine_protocol.h"

namespace web_engine {

class Channel;

class EnginePage {
 public:
  // Pixels a point of the pictures sent.
  static constexpr int kPictureScale = 2;

  EnginePage(std::uint32_t number, Channel& channel, WebKitWebContext* context, int width, int height);
  ~EnginePage();
  EnginePage(const EnginePage&) = delete;
  EnginePage& operator=(const EnginePage&) = delete;

  // Handles one message meant for this page.
  void receive(MessageReader& message);

 private:
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static void onWebProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void onLoadingOrAddressChanged(GObject*, GParamSpec*, gpointer self);
  static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onFrameDue(gpointer self);
  static void onSnapshot(GObject* view, GAsyncResult* result, gpointer pending);
  void snapshotTaken(cairo_surface_t* surface, const std::optional<std::string>& finishedURL);
  void sendLoadEnd(const std::string& url, bool drawn);
  void failLoad(const std::string& url);
  static void onEvaluated(GObject* view, GAsyncResult* result, gpointer request);

  bool decideNavigation(WebKitNavigationPolicyDecision* decision, bool newWindow);
  void decide(std::int32_t number, bool use);
  void resize(int width, int height);
  void load(MessageReader& message, bool html);
  void evaluate(std::int32_t request, const std::string& script);
  void tap(double x, double y);
  void scrollBy(double dx, double dy);
  void insertText(const std::string& text);
  void sendFrame(std::optional<std::string> finishedURL);
  void scheduleFrame();
  void sendLoadStep(WebKitLoadEvent event);
  void moveInHistory(Kind kind);
  void stop();
  void expectLoad(std::string addressWithinDocument, bool askedOfApplication);
  void loadNoLongerExpected();
  void awaitRest(std::int32_t request);
  void answerRestIfAtRest();

  std::uint32_t number_;
  Channel& channel_;
  GtkWidget* window_;
  WebKitWebView* view_;
  // Decisions waiting for the application's answer, by their number.
  std::map<std::int32_t, WebKitPolicyDecision*> decisions_;
  std::int32_t nextDecision_ = 1;
  bool ownNavigationPending_ = false;
  bool failed_ = false;
  guint frameSource_ = 0;
  bool snapshotPending_ = false;
  bool frameDirty_ = false;
  // A load asked for (by the application, or a move in the history) that has not started yet.
  bool loadExpected_ = false;
  // Whether the application is asked about the expected load (a move in the history) and may refuse
  // it, so that it never starts.
  bool expectedLoadAsked_ = false;
  // Where the expected load takes the page if it is a move within the document, which starts no
  // load; empty when it cannot be one.
  std::string expectedAddress_;
  // Between a load's start and its end.
  bool loadUnderWay_ = false;
  // Pictures under way whose load's end is sent after them.
  int finishingSnapshots_ = 0;
  // AwaitRest requests not answered yet.
  std::vector<std::int32_t> restRequests_;
  // Snapshots under way hold this; a page gone meanwhile reads false.
  std::shared_ptr<bool> liveness_ = std::make_shared<bool>(true);
  struct PendingSnapshot {
    EnginePage* page;
    std::shared_ptr<bool> liveness;
    std::optional<std::string> finishedURL;
  };
};

}  // namespace web_engine
