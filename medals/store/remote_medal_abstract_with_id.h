#pragma once
// Fetches the texts and image addresses of owned server medals that lack them: a form POST of
// "ids" (the JSON array of server ids) to "/rpc/Medal/getMinfo" on the market host, with the
// common query. The answer must be a JSON dictionary whose "errno" is 0 and whose "medals" is a
// non-empty array; each dictionary item becomes an owned record (id 200). The delegate hears only
// about at least one record; a failed request or any other answer reports nothing (and is logged).
// The fetcher keeps itself alive until its answer or failure.
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class MedalUiAbstract;

class RemoteMedalAbstractWithID final : public kHttpRequestDelegate,
                                        public std::enable_shared_from_this<RemoteMedalAbstractWithID> {
 public:
  using Records = std::vector<std::shared_ptr<MedalUiAbstract>>;
  // RemoteMedalAbstractWithIDDelegate remoteMedalAbstract:.
  using Delegate = std::function<void(const Records&)>;
  // Answers bigger than this are refused unread.
  static constexpr std::size_t kMaximumAnswerBytes = 1024 * 1024;

  explicit RemoteMedalAbstractWithID(Delegate delegate) : delegate_(std::move(delegate)) {}
  ~RemoteMedalAbstractWithID() override;

  // Sends the request; NO when the address cannot be formed.
  bool downloadRemoteMedalByID(const platform::Array& ids);
  // The records of an answer body; empty for any answer that is not a good one.
  static Records recordsOfAnswer(const std::optional<std::string>& body);

  const platform::Array& remoteMedalIDArray() const { return remoteMedalIDArray_; }

 private:
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void finish();

  Delegate delegate_;
  platform::Array remoteMedalIDArray_;
  std::shared_ptr<httpRequestWithASI> request_;
  std::shared_ptr<RemoteMedalAbstractWithID> keepAlive_;
};
