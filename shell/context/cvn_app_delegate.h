#pragma once
// What the runtime context tells its delegate (the application delegate): a live message delivered
// by a resource package, and a newer version of the application. Every operation is optional: it
// answers whether the delegate took the call, and a call nobody takes falls to the context's own
// handling (the live-message alert) or to nothing.

#include <string>

struct CvnLiveMessage {
  std::string title;
  std::string text;
  std::string okButton;
  std::string okUrl;
  std::string cancelButton;
};

class CvnAppDelegate {
 public:
  virtual ~CvnAppDelegate() = default;
  virtual bool CvnAppNewLiveMessage(const CvnLiveMessage& /*message*/, const std::string& /*messageId*/) {
    return false;
  }
  virtual bool CvnAppNewLiveMessage(const CvnLiveMessage& /*message*/) { return false; }
  virtual bool CvnAppNewVersionAvailable(const std::string& /*version*/, const std::string& /*releaseNote*/,
                                         const std::string& /*updateUrl*/) {
    return false;
  }
};
