#pragma once
// Opening URLs in other applications. What can be opened is decided by scheme: the system's own
// ("http", "https", "mailto", "tel", "sms", "itms", "itms-apps") and those of the applications the
// device profile says are installed.
//
// Nothing here leaves the process unless the person runs the interactive window: there, on a
// desktop with a display, web and mail links ("http", "https", "mailto", no other scheme) go to the
// desktop's opener, started with the link as an argument. When the opener answers that nothing on
// the desktop opens the link (its exit status 3), the person is told so in an alert that names the
// link as the log does; an opener that started a browser is no failure, however long it took to
// end, and an answer that comes once the window has stopped handing links over is dropped. Every
// other opened URL is recorded in openedURLs(), where tests and the host find it; a store link also
// shows the store's page of its item over the application (store_sheet.h), as the phone does.
// Headless and in tests nothing is started (unless a test turns the handing over on, with a
// stand-in opener). Every call is logged under "url", the link as loggableUrl() gives it. All
// operations are thread-safe.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
 public:
  static UrlOpener& shared();

  // Set by the interactive window while it runs; off otherwise and after each test.
  void setHandsToDesktop(bool hands);
  bool handsToDesktop() const;
  // The desktop's opener and its first arguments, the link coming last: "xdg-open" unless set
  // (tests start stand-ins); empty puts it back, as does the reset after each test.
  void setDesktopOpener(std::vector<std::string> command);

  // The schemes of the installed applications (case does not matter); none until the device
  // profile sets them.
  void setInstalledSchemes(std::set<std::string> schemes);
  std::set<std::string> installedSchemes() const;

  bool canOpenURL(std::string_view url) const;
  // False when no application takes the URL's scheme.
  bool openURL(std::string_view url);
  // The URLs opened and not handed to the desktop, oldest first.
  std::vector<std::string> openedURLs() const;

  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

 private:
  UrlOpener() = default;
};

// The URL's scheme in lower case, or empty when the text does not begin with a valid one.
std::string urlScheme(std::string_view url);

}  // namespace platform
