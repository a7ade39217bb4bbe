/*
 * Builds the market, medal and launch requests, keeps each one with its arguments until it ends,
 * and turns the outcome into a status and a parsed value for the receiver. Senders run on the main
 * thread and check the network first; without one the result is routed back before the sender
 * returns. A finished request is taken off the in-flight list, evaluated on a worker by free
 * functions that touch no hub state, and finished by a step posted to the main run loop. Failed
 * requests and HTTP errors skip the worker and are routed directly. The request tag carries the
 * type through all of this and selects the checks, the callback or, for the template, the
 * notification.
 */
#include "market/data/hub/medal_network.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/hub/medal_check_value_port.h"
#include "market/data/hub/medal_network_helper.h"
#include "net/config/commom_url.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr const char* kRefreshTimeKey = "refreshTime";
constexpr const char* kTemplatePath = "/corvane/FreeModuleTplConfig.php";
// Medals that take no part in ranking.
constexpr std::array<int, 15> kUnrankedMedals{1, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20};

// Fills in only the receiver, so page and num stay 0, gid stays empty and there is no list model.
// The receiver is stored weakly, so a pending request does not keep it alive.
MedalNetwork::Args receiverArgs(const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  MedalNetwork::Args args;
  args.delegate = delegate;
  return args;
}

bool hubHasNetwork() {
  return platform::Reachability::forInternetConnection()->currentStatus() != platform::NetworkStatus::NotReachable;
}

std::string queryValue(std::string_view text) { return NSString_CvnExtension::urlEncode(text); }

// The query the medal requests open with: version, language, product and push token.
std::vector<Value> medalQueryValues(const std::string& url) {
  // Callers pick these by position, 0 for the address to 4 for the token, so a value inserted in
  // the middle would shift every query built from them. The address goes in unencoded because it
  // is the base of the query, not a part of it.
  const CvnApp& app = CvnApp::currentApp();
  return {Value(url), Value(queryValue(app.appInternalVersion())), Value(queryValue(app.currentLanguage())),
          Value("corvane"), Value(queryValue(common::deviceToken("")))};
}

int jailBreakFlag() { return CvnApp::currentApp().isJailBreakDevice() ? 1 : 0; }

// True for 22 to 29 and for 15. Types 29 and 15 need an extra argument, so callBack tests for them
// first and only 22 to 28 reach the branch that uses this.
bool isDictionaryRoute(int type) {
  return (type >= MedalNetwork::kRequestTimeLimitFree && type <= MedalNetwork::kRequestCategoryAppsList) ||
         type == MedalNetwork::kRequestCustomList;
}

// What a reply comes to, worked out on a worker.
struct HubOutcome {
  // Rejected is the starting value, so an early return from the evaluation reports a rejection
  // with page 0 and no reply.
  int status = MedalNetwork::kStatusRejected;
  int page = 0;
  Value reply;
  int newApps = 0;
};

int statusOfDictionary(const Value& dictionary) {
  return dictionary["errno"].integerValue() != 0 ? MedalNetwork::kStatusFailed : MedalNetwork::kStatusSuccess;
}

// The reply is parsed once; the type's checks and the new-app count read the parsed value.
HubOutcome evaluateReply(int type, const std::optional<std::string>& text, int page) {
  HubOutcome outcome;
  if (!text || text->empty()) return outcome;
  const Value root = MedalNetworkHelper::objectWithJsonString(*text);
  // Only types 6 to 31 have checks of their own. Types 0, 3 and 4 go straight to the dictionary
  // test below, so a body of the wrong kind makes them failed, not rejected.
  if (type >= 6 && type <= 31 && !MedalNetworkHelper::checkReturnValue(root, type)) return outcome;
  if (type == MedalNetwork::kRequestHotRecommendList) {
    if (!root.isArray()) return {MedalNetwork::kStatusFailed, 0, {}, 0};
    outcome.reply = root;
    // An empty list counts as a failure but still travels with its page: "[]" for page 3 gives
    // status 1, page 3 and an empty array, while a value that is no array gives status 1 and page
    // 0.
    outcome.status = root.count() == 0 ? MedalNetwork::kStatusFailed : MedalNetwork::kStatusSuccess;
    outcome.page = page;
    return outcome;
  }
  if (!root.isDictionary()) return {MedalNetwork::kStatusFailed, 0, {}, 0};
  // Counted here, on the worker, so that the main thread only has to post the number.
  if (type == MedalNetwork::kRequestRootAppItems) outcome.newApps = AppItemDataSourceHelper::countOfNewAppInIndex(root);
  outcome.reply = root;
  // For the template any dictionary is a success and its "errno" is not looked at; the other types
  // fail on a nonzero "errno" and still hand the dictionary on.
  outcome.status = type == MedalNetwork::kRequestFreeModuleTemplate ? MedalNetwork::kStatusSuccess
                                                                    : statusOfDictionary(root);
  outcome.page = page;
  return outcome;
}

// Anything but a dictionary, such as the nil value of a failed request, becomes {"code": -1}, so
// observers hear of failures too.
void postTemplateNotification(const Value& reply) {
  Dictionary userInfo = reply.isDictionary() ? reply.dictionaryItems() : Dictionary{{"code", -1}};
  platform::NotificationCenter::defaultCenter().post(medal_network::kCheckWhichViewDisplayNotification, nullptr,
                                                     std::move(userInfo));
}

// The page is passed separately from the arguments because a rejected or unparsed reply reports 0,
// whatever page was asked for.
MedalNetworkReply replyFor(int type, int status, int page, Value value, const MedalNetwork::Args& args) {
  return {status, type, page, args.num, args.gid, std::move(value)};
}

// Hands a result to the receiver by the type's callback.
void callBack(const MedalNetworkDelegate::ReplyWork& work, MedalNetworkDelegate& receiver, MedalNetworkReply reply,
              const MedalNetwork::Args& args) {
  // A receiver with work of its own gets the reply moved into it, and the step it answers runs at
  // once on this same thread. An empty step means there is nothing to finish.
  if (work) {
    if (const std::function<void()> finish = work(std::move(reply))) finish();
    return;
  }
  const int type = reply.type;
  if (type == MedalNetwork::kRequestHotRecommendList) {
    receiver.onRequestReturn_page_resultAry(reply.status, type, reply.page, reply.value, args.dataCollection);
  } else if (type == MedalNetwork::kRequestCategoryAppsList) {
    receiver.onRequestReturn_page_gid_resultDic(reply.status, type, reply.page, args.gid, reply.value,
                                                args.dataCollection);
  } else if (type == MedalNetwork::kRequestCustomList) {
    receiver.onRequestReturn_page_num_resultDic(reply.status, type, reply.page, args.num, reply.value,
                                                args.dataCollection);
  } else if (isDictionaryRoute(type)) {
    receiver.onRequestReturn_page_resultDic(reply.status, type, reply.page, reply.value, args.dataCollection);
  } else {
    receiver.onRequestReturn_resultDic(reply.status, type, reply.value, args.dataCollection);
  }
}

// Hands a result without a worker's part (nothing sent, a failed request) to the receiver, or, for
// type 4, as the notification.
void route(int type, int status, int page, const Value& reply, const MedalNetwork::Args& args) {
  // The template request is sent without a receiver, so it must be handled before the lock below,
  // which would drop it.
  if (type == MedalNetwork::kRequestFreeModuleTemplate) {
    return postTemplateNotification(status == MedalNetwork::kStatusSuccess ? reply : Value());
  }
  // The lock keeps the receiver alive for the whole callback, even if its owner lets go of it
  // meanwhile.
  const std::shared_ptr<MedalNetworkDelegate> receiver = args.delegate.lock();
  if (!receiver) return;
  callBack(receiver->replyWork(args.dataCollection), *receiver, replyFor(type, status, page, reply, args), args);
}

void postNewApps(int type, int newApps) {
  if (type != MedalNetwork::kRequestRootAppItems || newApps <= 0) return;
  platform::NotificationCenter::defaultCenter().post(medal_network::kChangeNotification, nullptr,
                                                     {{"NewFree", newApps}, {"UpDate", 0}});
}

}  // namespace

MedalNetwork& MedalNetwork::sharedSingleton() { return platform::Singleton<MedalNetwork>::get("market.MedalNetwork"); }

// One flag for each type from 0 to 32, which covers the highest request type, 31. Types outside
// that range read as not sending and setting them does nothing.
MedalNetwork::MedalNetwork() : aryRequestSendingStatus_(33, false) {}

MedalNetwork::~MedalNetwork() {
  // Each request holds a plain pointer to the hub as its delegate and may outlive it, so the
  // pointer is cleared here; a late answer would otherwise call a destroyed object.
  for (const InFlight& flight : inFlight_) flight.request->setDelegate(nullptr);
}

bool MedalNetwork::requestIsSending(int type) const {
  return type >= 0 && static_cast<std::size_t>(type) < aryRequestSendingStatus_.size() &&
         aryRequestSendingStatus_[static_cast<std::size_t>(type)];
}

void MedalNetwork::setSending(bool sending, int type) {
  if (type >= 0 && static_cast<std::size_t>(type) < aryRequestSendingStatus_.size()) {
    aryRequestSendingStatus_[static_cast<std::size_t>(type)] = sending;
  }
}

// Ids that are not in the table count as ranked: 2 is asked about, 3 is not, and so is any id the
// table does not know.
bool MedalNetwork::checkMedalIsNeedRank(int medalId) {
  return std::find(kUnrankedMedals.begin(), kUnrankedMedals.end(), medalId) == kUnrankedMedals.end();
}

platform::Value MedalNetwork::stringToDictionary(std::string_view text) { return MedalNetworkHelper::getDataFromString(text); }

void MedalNetwork::removeMedalsNoNeedRankFromArray(std::vector<std::shared_ptr<MedalRankable>>& medals) {
  // Null entries stay in the list, so whoever walks it afterwards still has to skip them.
  std::erase_if(medals, [](const auto& medal) { return medal && !checkMedalIsNeedRank(medal->medalId()); });
}

// --- Sending -------------------------------------------------------------------------------------

void MedalNetwork::start(std::shared_ptr<httpRequestWithASI> request, int type, double timeout, Args args) {
  // The tag is the only record of the type once the reply arrives; the in-flight entry does not
  // hold it.
  request->setTag(type);
  request->setTimeOutSeconds(static_cast<unsigned>(timeout));
  request->setDelegate(this);
  // Recorded before the start, so that the arguments can be found however soon the request ends.
  inFlight_.push_back({request, std::move(args)});
  request->start();
}

void MedalNetwork::sendRequestWithType(int type, const std::string& url, Args args) {
  BC_DCHECK_MAIN_THREAD();
  // Reported inside this call: the receiver may be called back before the sender returns, and
  // nothing is added to the in-flight list.
  if (!hubHasNetwork()) return onRequestReturnWithType(type, kStatusNoNetwork, args);
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  start(std::move(request), type, kMarketTimeoutSeconds, std::move(args));
}

void MedalNetwork::onRequestReturnWithType(int type, int status, const Args& args) {
  // Keeps the page that was asked for: page 3 without a network comes back as status 2, page 3 and
  // a nil value.
  route(type, status, args.page, Value(), args);
}

void MedalNetwork::sendRequestDownloadNewMedalsWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  BC_DCHECK_MAIN_THREAD();
  Args args = receiverArgs(delegate);
  if (!hubHasNetwork()) return onRequestReturnWithType(kRequestDownloadNewMedals, kStatusNoNetwork, args);
  std::vector<Value> values = medalQueryValues(CommomURL::sharedMyURL().get_Download_RemoteMedal_Url());
  const std::string url = platform::format("%@?ver=%@&lang=%@&product=%@&token=%@&v=0&jb=%d",
                                           {values[0], values[1], values[2], values[3], values[4], jailBreakFlag()});
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  start(std::move(request), kRequestDownloadNewMedals, kMedalTimeoutSeconds, std::move(args));
}

void MedalNetwork::sendRequestGetRanksAndBeatsWithUIMedals(std::vector<std::shared_ptr<MedalRankable>>& medals,
                                                           const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  BC_DCHECK_MAIN_THREAD();
  if (!hubHasNetwork()) {
    return onRequestReturnWithType(kRequestRankAndBeat, kStatusNoNetwork, receiverArgs(delegate));
  }
  // Done after the network check, so the caller's list is left untouched when there is no network.
  removeMedalsNoNeedRankFromArray(medals);
  Array ids;
  for (const auto& medal : medals) {
    if (medal) ids.push_back(Value(Dictionary{{"bid", medal->medalId()}, {"id", medal->medalSubId()}}));
  }
  // With only medals 1 and 3 in the list both are dropped, no request goes out and the receiver
  // hears nothing.
  if (ids.empty()) return;
  const CvnApp& app = CvnApp::currentApp();
  std::vector<Value> values = medalQueryValues(CommomURL::sharedMyURL().get_Medal_Rank_Beat_Url());
  const std::string url = platform::format(
      "%@?ver=%@&lang=%@&product=%@&token=%@&dv=%@&idfa=%@&jb=%d",
      {values[0], values[1], values[2], values[3], values[4], queryValue(app.systemVersion()),
       queryValue(app.advertisingIdentifier()), jailBreakFlag()});
  // The system version and advertising identifier are already in the query here, so the form
  // leaves them out.
  sendRankRequest(url, ids, false, delegate);
}

void MedalNetwork::sendRequestGetRankAndBeatWithID(int medalId, int subId,
                                                   const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  BC_DCHECK_MAIN_THREAD();
  if (!hubHasNetwork()) {
    return onRequestReturnWithType(kRequestRankAndBeat, kStatusNoNetwork, receiverArgs(delegate));
  }
  // Comes after the network check: an unranked medal gets the no-network callback when offline,
  // but silence when online.
  if (!checkMedalIsNeedRank(medalId)) return;
  sendRankRequest(CommomURL::sharedMyURL().get_Medal_Rank_Beat_Url(),
                  {Value(Dictionary{{"bid", medalId}, {"id", subId}})}, true, delegate);
}

// The form of a rank request, signed with the medals' check value of the device id; without the
// medals' check value nothing is sent.
void MedalNetwork::sendRankRequest(const std::string& url, const Array& ids, bool withDevice,
                                   const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  const CvnApp& app = CvnApp::currentApp();
  const std::string udid = app.deviceID();
  // The span only borrows the bytes of udid, so the string has to stay alive and unchanged during
  // the call.
  const std::optional<std::string> key = medalCheckValuePort().get()->getDataCheckValue(
      std::span(reinterpret_cast<const std::uint8_t*>(udid.data()), udid.size()));
  if (!key) return;
  auto request = httpRequestWithASI::createWithRequestType("POST");
  request->setURL(url);
  // The list travels as JSON text in one form field, for example [{"bid":2,"id":1}], and as an
  // empty list if it cannot be written.
  request->setPostValue(Value(platform::writeJSON(Value(ids)).value_or("[]")), "ids");
  request->setPostValue(Value(udid), "udid");
  request->setPostValue(Value(*key), "key");
  if (withDevice) {
    request->setPostValue(Value(app.systemVersion()), "dv");
    request->setPostValue(Value(app.advertisingIdentifier()), "idfa");
  }
  start(std::move(request), kRequestRankAndBeat, kMedalTimeoutSeconds, receiverArgs(delegate));
}

void MedalNetwork::sendRequestToCheckWhichViewWillDisplay() {
  BC_DCHECK_MAIN_THREAD();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const double now = platform::nowSince1970();
  const std::optional<double> asked = platform::storedTimeSince1970(defaults.objectForKey(kRefreshTimeKey), now);
  // With a limit of 86401, a request 86400 seconds after the stored time is still held back and
  // one at 86401 goes out. When held back, no notification is posted either.
  if (asked && now - *asked < kTemplateIntervalSeconds) return;
  // Stored before sending, so an attempt that fails or finds no network also uses up the interval.
  defaults.setInteger(static_cast<std::int64_t>(now), kRefreshTimeKey);
  defaults.synchronize();
  sendRequestWithType(kRequestFreeModuleTemplate,
                      platform::ServerHosts::shared().url(server_host::kConfig, kTemplatePath), Args{});
}

// --- Replies -------------------------------------------------------------------------------------

MedalNetwork::Args MedalNetwork::release(kHttpRequest& request) {
  // Takes the request off the hub and returns its arguments. Erasing the entry may drop the last
  // hold on the request, so callers read the tag, status and body before calling this. A request
  // that is not in the list gives empty arguments, which have no receiver.
  request.setDelegate(nullptr);
  Args args;
  const auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                                  [&](const InFlight& flight) { return flight.request.get() == &request; });
  if (found != inFlight_.end()) {
    args = std::move(found->args);
    inFlight_.erase(found);
  }
  return args;
}

void MedalNetwork::requestFailed(kHttpRequest& request) {
  const int type = request.tag();
  const bool tooLarge = request.answerWasTooLarge();
  const Args args = release(request);
  // An answer past the limit is refused as every reply that is none of its kind: page 0, no reply.
  if (tooLarge) return route(type, kStatusRejected, 0, Value(), args);
  onRequestReturnWithType(type, kStatusFailed, args);
}

// The reply is checked and parsed on a worker, where a receiver with reply work of its own also
// works it out; the receiver hears of it on the main thread.
void MedalNetwork::requestFinished(kHttpRequest& request) {
  const int type = request.tag();
  const int httpStatus = request.responseStatusCode();
  std::optional<std::string> text = request.responseStringWithUtf8();
  Args args = release(request);
  // An error page is a reply that fails its checks, whatever its body: one that happened to pass
  // them would read as market data. The request itself worked, so it is no failed request.
  if (httpStatus < 200 || httpStatus > 299) return route(type, kStatusRejected, 0, Value(), args);
  const std::shared_ptr<MedalNetworkDelegate> receiver = args.delegate.lock();
  // Asked for here because receivers expect the question on the main thread. The worker gets the
  // work and the weak receiver, not the strong reference held in this method.
  MedalNetworkDelegate::ReplyWork work = receiver ? receiver->replyWork(args.dataCollection) : nullptr;
  platform::DispatchQueue::global().async(
      [type, text = std::move(text), args = std::move(args), work = std::move(work)]() mutable {
        HubOutcome outcome = evaluateReply(type, text, args.page);
        MedalNetworkReply reply = replyFor(type, outcome.status, outcome.page, std::move(outcome.reply), args);
        // Noted before the work is cleared, as the main thread's step needs to know which way the
        // reply went.
        const bool worked = static_cast<bool>(work);
        // The work keeps the reply; the main thread's step then holds only what the work answered.
        std::function<void()> finish = worked ? work(std::exchange(reply, {})) : nullptr;
        work = nullptr;  // what it holds goes here, while the request's arguments still hold the model
        platform::RunLoop::main().post([type, newApps = outcome.newApps, reply = std::move(reply), args = std::move(args),
                                        worked, finish = std::move(finish)] {
          // Posted before the receiver hears of the reply, and even when the receiver is gone. The
          // type is captured on its own because a reply given to the work leaves an empty one
          // behind.
          postNewApps(type, newApps);
          if (!worked) return route(reply.type, reply.status, reply.page, reply.value, args);
          // Runs without another look at whether the receiver still exists, so the step must
          // itself hold or check what it uses.
          if (finish) finish();
        });
      });
}
