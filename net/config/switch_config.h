#pragma once
// What the remote and real-time switch sets share: a config object that wraps the server's JSON
// object unchanged and reads single keys of it as booleans, and a manager base that fetches a new
// set through the request wrapper and keeps it in a property-list file in Documents.
//
// An answer counts only when it is a JSON object that came with a success status: a failed
// request, an error page, a body that is not JSON or JSON of another kind leave the current set, in
// memory and in its file, as it was.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class SwitchConfig {
 public:
  // A value that is no dictionary gives an empty config.
  explicit SwitchConfig(platform::Value dictionary);
  virtual ~SwitchConfig() = default;

  const platform::Value& dictionary() const { return config_; }
  // No dictionary, or one without keys.
  bool isEmpty() const;
  // Writes the dictionary as a property list, atomically.
  bool saveToFile(const std::string& path) const;

 protected:
  // A JSON boolean, a number or a numeric text; NO when the key is missing.
  bool boolForKey(std::string_view key) const;

 private:
  platform::Value config_;
};

class SwitchConfigManagerBase : protected kHttpRequestDelegate {
 public:
  bool isCheckUpdateIng() const { return isCheckUpdateIng_; }
  // A plain GET through the request wrapper with this manager as delegate and the wrapper's
  // default time-out.
  void downloadUrl(const std::string& url, std::int32_t tag, const platform::Value& userInfo);

 protected:
  explicit SwitchConfigManagerBase(std::int32_t answerTag);
  ~SwitchConfigManagerBase() override;

  // The file of the set, as a property-list dictionary; nil when missing or unreadable.
  static platform::Value readConfigFile(const std::string& path);
  // Called with an accepted answer.
  virtual void acceptAnswer(platform::Value dictionary) = 0;

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;

  bool isCheckUpdateIng_ = false;

 private:
  void endRequest(kHttpRequest& request);

  const std::int32_t answerTag_;
  std::shared_ptr<httpRequestWithASI> request_;
};
