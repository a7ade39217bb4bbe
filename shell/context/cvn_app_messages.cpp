// The runtime context's live messages, its new-version check and its store links.

#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "common/foundation/cvn_network.h"
#include "common/foundation/server_links.h"
#include "common/foundation/string_extensions.h"
#include "common/foundation/version_string.h"
#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/services/event_analytics.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_url_download.h"
#include "shell/context/server_url.h"

namespace {

// Seconds between asking for a check and making it. Each new request starts this wait again.
constexpr double kLiveMessageDelay = 1.5;
// Shared by the handler's registered name, "alertLiveMessage:clickedButtonAtIndex:", and by the
// alert's selector prefix. The two must stay equal, or the button press finds no handler.
constexpr const char* kLiveMessagePrefix = "alertLiveMessage";

// The live-message package's version with its dots as underscores ("0_0_0_0" without one).
std::string liveMessageId(const std::string& folder) {
  platform::Value info = platform::readPropertyList(folder + "/pkgversion", platform::PropertyListRoot::Dictionary);
  std::string version = info["version"].isNil() ? "0.0.0.0" : info["version"].stringValue();
  for (char& c : version) {
    if (c == '.') c = '_';
  }
  return version;
}

// The new-version file is a property list of a few versions' notes, a few KB: a megabyte is far more
// than any, and bounds what an endless answer holds.
constexpr std::int64_t kNewVersionFileBytes = std::int64_t{1} << 20;

// The new-version file's entry for the language when it offers a version above the running one; nil
// otherwise. Any thread: it waits for the file.
platform::Value newerVersionEntry(const std::string& url, const std::string& running, const std::string& language) {
  // This call blocks until the answer is in, which is why tryCheckNewVersion runs the whole
  // function on its own thread.
  const std::optional<platform::Data> body = CvnUrlDownload::urlToData(url, kNewVersionFileBytes);
  if (!body || body->empty()) return {};
  platform::Value file = platform::readPropertyListData(
      std::string_view(reinterpret_cast<const char*>(body->data()), body->size()), platform::PropertyListRoot::Dictionary);
  if (file.isNil()) return {};
  // A file that names no protocol is accepted like protocol "1". Any other value, such as "2",
  // means a layout this code does not read, so the file is ignored.
  platform::Value protocol = file["protocolversion"];
  if (!protocol.isNil() && protocol.stringValue() != "1") return {};
  // The static lookup takes the language as an argument, so the worker thread needs no application
  // object here.
  platform::Value entry = CvnApp::languageSpecial(file["locale"], language);
  const std::string* version = entry["version"].asText();
  // An equal version counts as not newer. With 4.2.1 running, "99.0" passes while "4.2.1" and
  // "0.1" give nil. A version that is not text is refused before the comparison.
  if (version == nullptr || CompareVersionStrings(*version, running) <= 0) return {};
  return entry;
}

// All five fields must be present as text. The first one that is missing or of another type gives
// nullopt, so the caller never gets a half-filled message.
std::optional<CvnLiveMessage> liveMessageOf(const platform::Value& entry) {
  CvnLiveMessage message;
  // Each key is paired with the address of the member it fills, so a new field needs only a new
  // row. The key "button_ok_cancel" holds the cancel button's title.
  std::pair<const char*, std::string*> fields[] = {{"title", &message.title},
                                                   {"text", &message.text},
                                                   {"button_ok_title", &message.okButton},
                                                   {"button_ok_url", &message.okUrl},
                                                   {"button_ok_cancel", &message.cancelButton}};
  for (auto& [key, field] : fields) {
    const std::string* text = entry[key].asText();
    if (text == nullptr) return std::nullopt;
    *field = *text;
  }
  return message;
}

}  // namespace

// Restarting the one timer folds repeated requests into a single check, made 1.5 s after the last
// of them.
void CvnApp::tryCheckLiveMessage() {
  timerLiveMessage_.stop();
  timerLiveMessage_.start(kLiveMessageDelay, false, [this](platform::Timer&) { doCheckLiveMessage(); });
}

// Also callable directly, without the delay. It then stops a pending timer first, so that the same
// request is not checked a second time.
void CvnApp::doCheckLiveMessage() {
  timerLiveMessage_.stop();
  const std::string folder = documentsPath() + "/" + kLiveMessageFolder;
  const std::string message = folder + "/msg.plist";
  // The mark is a file beside the message. While it exists the message is not shown, and removing
  // it makes the message due again.
  const std::string shown = folder + "/already.show";
  if (!platform::files::exists(message) || platform::files::exists(shown)) return;
  platform::Value entry = getLanguageSpecial(platform::readPropertyList(message, platform::PropertyListRoot::Dictionary));
  std::optional<CvnLiveMessage> live = liveMessageOf(entry);
  if (!live) return;
  CvnAppNewLiveMessage(*live, liveMessageId(folder));
  // Marked only once the whole message went out: a package whose message cannot be read or shown
  // is looked at again, never silently used up.
  if (!platform::files::copy(message, shown)) platform::log("cvnapp", "cannot mark the live message as shown");
}

// The delegate is asked first, with the id and then without it, and a true from either call means
// it has dealt with the message. The built-in alert appears only when both return false or the
// delegate is gone.
void CvnApp::CvnAppNewLiveMessage(const CvnLiveMessage& message, const std::string& messageId) {
  if (std::shared_ptr<CvnAppDelegate> delegate = delegate_.lock()) {
    if (delegate->CvnAppNewLiveMessage(message, messageId) || delegate->CvnAppNewLiveMessage(message)) return;
  }
  // The alert gets only a weak pointer to its handlers, so the application must own them. They are
  // made for the first message and reused for later ones.
  if (!liveMessageAlertHandlers_) {
    liveMessageAlertHandlers_ = std::make_shared<UIAlertView2Delegate>();
    liveMessageAlertHandlers_->alertHandlers().setButtonHandler(
        std::string(kLiveMessagePrefix) + ":clickedButtonAtIndex:",
        [this](UIAlertView2& alert, int index) { alertLiveMessage(alert, index); });
  }
  // The cancel button is passed apart from the list of other buttons. alertLiveMessage relies on
  // the OK button having index 1.
  auto alert = std::make_shared<UIAlertView2>(message.title, message.text, nullptr, message.cancelButton,
                                              std::vector<std::string>{message.okButton});
  alert->setDelegate(std::weak_ptr<platform::AlertViewDelegate>(liveMessageAlertHandlers_));
  alert->setSelectorPrefix(kLiveMessagePrefix);
  // The id and link travel with the alert, because the message reference is no longer usable when
  // a button is pressed later.
  alert->setUserContext(platform::Value::dictionary({{"messageid", messageId}, {"okurl", message.okUrl}}));
  alert->queue();
}

void CvnApp::alertLiveMessage(UIAlertView2& alert, int buttonIndex) {
  platform::Value context = alert.userContext();
  if (context.isNil()) return;
  // Clearing the context makes the handling one-time: a second call for the same alert stops at
  // the nil check above, so it neither logs nor opens anything.
  alert.setUserContext(platform::Value());
  // The choice is logged before the index is tested, so a cancelled message is counted as well.
  logEvent("livemessage." + context["messageid"].stringValue(),
           platform::Value::dictionary({{"choice", std::to_string(buttonIndex)}}));
  if (buttonIndex != 1) return;
  const std::string link = context["okurl"].stringValue();
  if (!server_links::isOpenableServerLink(link)) {
    platform::log("cvnapp", "live message link dropped: its scheme is not one a message may open: \"" + platform::loggableUrl(link) + "\"");
    return;
  }
  platform::UrlOpener::shared().openURL(link);
}

void CvnApp::tryCheckNewVersion() {
  if (!CvnNetwork::isNetEnable()) return;
  // No thread for a server that is not configured: it could only fail, and a worker still waiting
  // on it would outlive whoever asked.
  const std::string url = resolveServerUrl(infoValue("checknewversion").stringValue());
  if (url.empty() || platform::ServerHosts::isUnsetHostUrl(url)) return;
  // The worker is given all it reads and holds the application weakly, so it never keeps it.
  std::weak_ptr<CvnApp> weak = weak_from_this();
  // The version and language are read here, on the calling thread, and copied into the closure.
  // The worker therefore never touches the application's state.
  platform::detachThread([weak, url, running = appVersion(), language = currentLanguage()] {
    platform::Value entry = newerVersionEntry(url, running, language);
    if (entry.isNil()) return;
    // The result goes back through the main loop, so the delegate is called there and not on the
    // worker. If the application has gone by then, the entry is dropped.
    platform::RunLoop::main().post([weak, entry] {
      if (auto self = weak.lock()) self->checkNewVersion_CallDelegate(entry);
    });
  });
}

void CvnApp::checkNewVersion_CallDelegate(const platform::Value& entry) {
  // An entry without its own update link leads to this application's store page.
  std::string updateUrl = entry["updateurl"].isNil() ? iTunesUrlForAppId(appId()) : entry["updateurl"].stringValue();
  CvnAppNewVersionAvailable(entry["version"].stringValue(), entry["releasenote"].stringValue(), updateUrl);
}

void CvnApp::CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                       const std::string& updateUrl) {
  // The delegate is held weakly. Without one the new version goes unannounced, as there is no
  // built-in alert for it.
  if (std::shared_ptr<CvnAppDelegate> delegate = delegate_.lock()) {
    delegate->CvnAppNewVersionAvailable(version, releaseNote, updateUrl);
  }
}

// Builds the text from its arguments alone, so it can be tested without a crash. At most 40
// addresses are listed: a stack of 57 gives 40 lines, then "..." and "<too deep: 57>".
std::string CvnApp::uncaughtExceptionReport(std::string_view machine, std::string_view systemVersion,
                                            const std::vector<std::uintptr_t>& callStack) {
  constexpr std::size_t kReportedAddresses = 40;
  std::string report = "\n====Environment====\nDevice: " + std::string(machine) + "\niOS:    " +
                       std::string(systemVersion) + "\n\n====Stack====\n";
  for (std::size_t index = 0; index < callStack.size() && index < kReportedAddresses; ++index) {
    // The longest line is "0x", 16 digits, a comma, a line break and the closing zero, 21 bytes in
    // all, so 32 are enough. Short addresses are padded to four digits: 5 becomes "0x0005".
    char line[32];
    std::snprintf(line, sizeof line, "0x%04lX,\n", static_cast<unsigned long>(callStack[index]));
    report += line;
  }
  if (callStack.size() > kReportedAddresses) {
    report += "...\n<too deep: " + std::to_string(callStack.size()) + ">\n";
  }
  return report;
}

void CvnApp::uncaughtException(std::string_view description, const std::vector<std::uintptr_t>& callStack) {
  platform::EventAnalytics::shared().logError("UncaughtException",
                                              uncaughtExceptionReport(deviceModel(), systemVersion(), callStack),
                                              description);
}

void CvnApp::installUncaughtExceptionHandler() {
  // The handler is set for the whole process. It must not return, so it ends in abort once the
  // report is handed over.
  std::set_terminate([] {
    // std::terminate can also run with no exception in flight, and then this text stays.
    std::string description = "terminate without an exception";
    if (std::exception_ptr current = std::current_exception()) {
      try {
        // Throwing the exception again inside the try block is the way to learn its type. One not
        // derived from std::exception has no text to read.
        std::rethrow_exception(current);
      } catch (const std::exception& error) {
        description = error.what();
      } catch (...) {
        description = "an exception of an unknown type";
      }
    }
    // The stack is cut at 128 frames here, so the depth given in the report is never above 128.
    void* frames[128];
    const int depth = ::backtrace(frames, 128);
    std::vector<std::uintptr_t> stack;
    for (int index = 0; index < depth; ++index) stack.push_back(reinterpret_cast<std::uintptr_t>(frames[index]));
    CvnApp::currentApp().uncaughtException(description, stack);
    std::abort();
  });
}

std::string CvnApp::iTunesUrlForAppId(std::uint32_t id) const {
  return "http://itunes.apple.com/cn/app/id" + std::to_string(id) + "?ls=1&mt=8";
}

std::string CvnApp::urlForWriteAReview() const {
  return "itms-apps://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" +
         std::to_string(appId());
}

// A number has only digits, which URL encoding leaves as they are, so both forms give the same
// link.
void CvnApp::openAppStoreWithAppId(std::uint32_t id) const { openAppStoreWithAppIdString(std::to_string(id)); }

void CvnApp::openAppStoreWithAppIdString(std::string_view id) const {
  // Encoding keeps characters such as "?" and "/" in the id from starting a query or a new path
  // segment.
  platform::UrlOpener::shared().openURL("itms-apps://itunes.apple.com/cn/app/id" + NSString_CvnExtension::urlEncode(id) + "?mt=8");
}
