#pragma once
// Push notifications for the application delegate: the device's registration with the maker's push
// server (the token with the user's push and weather settings) and the actions of push payloads:
// open a link or an App Store page, or jump to a page and show an album, an app detail or a web
// page there.
//
// A payload's link (an opened link or an in-app web page) is opened only when it passes the one
// link rule for server links (web, store or the application's own scheme), and a store page only
// for an id of digits; other links are logged and dropped. A payload field that is missing or of the wrong kind ends the
// action; nothing is ever shown or sent for an absent value.
//
// What it needs of later subsystems comes through their ports (shell/ports): the registration
// client, the statistics recorder (common/ports/usage_statistics_port.h) and the market's pages.
// Unlinked, registration sends nothing and the market pages open no album or detail. The weather
// part of the form comes from the weather's port (shell/ports/weather_facade_port.h). The tab bar
// is the router's.
//
// The process-wide instance; main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/value.h"

class CvnRemotePush : public UIAlertView2Delegate, public std::enable_shared_from_this<CvnRemotePush> {
 public:
  static constexpr const char* kDeviceTokenKey = "General.DeviceToken";
  static constexpr const char* kMessageIdKey = "remote.msgId";
  static constexpr double kRemotePushJumpSeconds = 8;
  static constexpr double kPageSettleSeconds = 0.5;

  static CvnRemotePush& shared();

  // --- Registration ---
  void didRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token);
  void didFailToRegisterForRemoteNotificationsWithError(int code);
  static void saveDeviceToken(const std::string& token);
  void activeAPNS(const std::string& token);
  // The push server took the registration: the weather's pushes need no new report of the token.
  void activeAPNSuccess();
  // A refused registration is tried again on the next token or setting change.
  void activeAPNFailed() {}
  // Sends the stored token again when the network is reachable.
  void willActiveAPNS();
  // The registration form for the token.
  static platform::Dictionary registrationFields(const std::string& token);
  // Asks the push server to stop sending to the stored token; nothing without one.
  static void deactiveAPNS();
  static platform::Dictionary deactivationFields(const std::string& token);

  // --- Payloads ---
  // A payload arrived: tapped (application not active) or while in use (an alert offers it).
  void remoteNotificationPrecessForApplication(const platform::Dictionary& payload);
  // The application was launched by the payload.
  void launchedWithRemoteNotification(const platform::Dictionary& payload);
  void processsRemoteNotification(const platform::Dictionary& payload);
  void alertReceiveRemoteNotificationClickedButtonAtIndex(UIAlertView2& alert, int buttonIndex);

  // What an action of the type would open: the link of types 1 (opened) and 5 (an in-app web
  // page) when the link rule passes it, the store page of type 2 for an id of digits; nothing for
  // other types or a missing or refused value (a refused one is logged).
  static std::optional<std::string> linkOfAction(int type, const platform::Dictionary& action);

  // True for 8 s after each jump a push caused; the charging page leaves the screen alone meanwhile.
  bool remotePushJump() const { return remotePushJump_; }
  bool clickRemotePush() const { return clickRemotePush_; }

  CvnRemotePush();

 private:
  // The weather part of the form: the wish for weather pushes, the unit and the target city.
  static void putWeatherFields(platform::Dictionary& fields);
  void openRemotePushURL(const std::string& url);
  // Opens a link that passed linkOfAction, on the next turn when the push was tapped.
  void openLink(const std::string& url);
  void prepareJump(const std::string& pageName);
  void ignoreJumpToScreenSafeView();
  void jumpToMarketAlbum(const std::string& albumId);
  void jumpToMarketAppDetail(const std::string& appId);
  void jumpToWebView(const platform::Dictionary& action);
  void recordAppUpgradeMessage(std::int64_t appId);
  void performAction(const platform::Dictionary& action);
  void performJumpAction(int type, const platform::Dictionary& action);
  void afterDelay(double seconds, std::function<void(CvnRemotePush&)> step);
  static void storeMessageId(const platform::Dictionary& payload);

  bool clickRemotePush_ = false;
  bool remotePushJump_ = false;
  int jumpGeneration_ = 0;
};
